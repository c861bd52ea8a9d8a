#include "Path.h"

#include <cmath>
#include <numbers>

namespace gfx {

Path Path::rect(const Rect& r) {
    Path p;
    p.moveTo(r.origin);
    p.lineTo({r.maxX(), r.minY()});
    p.lineTo({r.maxX(), r.maxY()});
    p.lineTo({r.minX(), r.maxY()});
    p.close();
    return p;
}

Path Path::roundedRect(const Rect& r, double radius) {
    radius = std::max(0.0, std::min(radius, std::min(r.width(), r.height()) / 2));
    if (radius <= 0) return rect(r);
    constexpr double pi = std::numbers::pi;
    Path p;
    p.moveTo({r.minX() + radius, r.minY()});
    p.addArc({r.maxX() - radius, r.minY() + radius}, radius, -pi / 2, 0, true);
    p.addArc({r.maxX() - radius, r.maxY() - radius}, radius, 0, pi / 2, true);
    p.addArc({r.minX() + radius, r.maxY() - radius}, radius, pi / 2, pi, true);
    p.addArc({r.minX() + radius, r.minY() + radius}, radius, pi, 3 * pi / 2, true);
    p.close();
    return p;
}

Path Path::oval(const Rect& r) {
    // Four Bézier quarters (kappa) so ovals need no scaling of the drawing state.
    constexpr double k = 0.5522847498;
    double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    Path p;
    p.moveTo({cx + rx, cy});
    p.curveTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    p.curveTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    p.curveTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    p.curveTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    p.close();
    return p;
}

Path Path::arc(Point center, double radius, double start, double end, bool clockwise) {
    Path p;
    p.addArc(center, radius, start, end, clockwise);
    return p;
}

void Path::moveTo(Point p) {
    elements_.push_back({Op::Move, p, {}, {}, 0, 0, 0, true});
}
void Path::lineTo(Point p) {
    elements_.push_back({Op::Line, p, {}, {}, 0, 0, 0, true});
}
void Path::curveTo(Point c1, Point c2, Point end) {
    elements_.push_back({Op::Curve, c1, c2, end, 0, 0, 0, true});
}
void Path::addArc(Point center, double radius, double start, double end, bool clockwise) {
    // Cairo draws an arc of N turns as N turns of segments: a sweep from a wild figure would take
    // minutes and gigabytes. More than one turn draws the same ring, so one turn is kept; angles
    // that are not finite draw nothing.
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(radius)) return;
    constexpr double kTurn = 2 * std::numbers::pi;
    const double sweep = end - start;
    if (std::abs(sweep) > kTurn) {
        const bool forward = clockwise ? sweep > 0 : sweep < 0;
        // Forward: the whole ring. Backward, cairo goes the other way round by what is left of
        // whole turns, which fmod gives at once.
        end = forward ? start + (sweep > 0 ? kTurn : -kTurn) : start + std::fmod(sweep, kTurn);
    }
    elements_.push_back({Op::Arc, center, {}, {}, radius, start, end, clockwise});
}
void Path::close() {
    elements_.push_back({Op::Close, {}, {}, {}, 0, 0, 0, true});
}
void Path::append(const Path& other) {
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
}

} // namespace gfx
