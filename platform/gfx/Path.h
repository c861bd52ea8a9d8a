#pragma once
// A vector path (lines, arcs, curves, rectangles) in points, kept as a list of commands so it can
// be drawn at any scale and measured.
#include <vector>

#include "Geometry.h"

namespace gfx {

class Path {
public:
    enum class Op { Move, Line, Curve, Arc, Close };
    struct Element {
        Op op;
        Point p0; // Move/Line target; Curve control 1; Arc centre
        Point p1; // Curve control 2
        Point p2; // Curve end
        double radius{0};
        double start{0};
        double end{0};
        bool clockwise{true};
        bool operator==(const Element&) const = default;
    };

    static Path rect(const Rect& r);
    static Path roundedRect(const Rect& r, double radius);
    static Path oval(const Rect& r);
    // An arc around `center` from `start` to `end` (radians, 0 = +x, growing clockwise on screen).
    static Path arc(Point center, double radius, double start, double end, bool clockwise);

    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point c1, Point c2, Point end);
    void addArc(Point center, double radius, double start, double end, bool clockwise);
    void close();
    void append(const Path& other);
    void removeAll() { elements_.clear(); }
    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    bool operator==(const Path&) const = default;

private:
    std::vector<Element> elements_;
};

} // namespace gfx
