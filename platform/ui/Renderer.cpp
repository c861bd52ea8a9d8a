#include "ui/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "gfx/TextBounds.h"
#include "ui/Display.h"
#include "ui/View.h"

namespace ui {

namespace {

// Views that draw above all, met while a render walks its tree: each with the canvas' transform
// and the opacity of its ancestors where it stands, drawn once the tree is done.
struct Deferred {
    std::shared_ptr<View> view;
    cairo_matrix_t matrix;
    double alpha;
};

// Whole device pixels [x0, x1) × [y0, y1).
struct PixelBox {
    long x0{0}, y0{0}, x1{0}, y1{0};
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
    PixelBox intersection(const PixelBox& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    bool intersects(const PixelBox& o) const { return !intersection(o).empty(); }
};

constexpr double kWhole = 1e-6;
constexpr double kFar = 1e9;

// The pixels wholly inside the device rectangle [x0, x1] × [y0, y1] (empty when it is not finite).
PixelBox inside(double x0, double y0, double x1, double y1) {
    if (!(x0 > -kFar && y0 > -kFar && x1 < kFar && y1 < kFar)) return {};
    return {long(std::ceil(x0 - kWhole)), long(std::ceil(y0 - kWhole)), long(std::floor(x1 + kWhole)),
            long(std::floor(y1 + kWhole))};
}

// The pixels the device rectangle touches at all.
PixelBox touched(double x0, double y0, double x1, double y1) {
    if (!(x0 > -kFar && y0 > -kFar && x1 < kFar && y1 < kFar)) return {};
    return {long(std::floor(x0 + kWhole)), long(std::floor(y0 + kWhole)), long(std::ceil(x1 - kWhole)),
            long(std::ceil(y1 - kWhole))};
}

// Where a view's coordinates fall on the device when nothing turns, skews or mirrors them:
// device = origin + scale × point.
struct DevicePlacement {
    double sx{1}, sy{1}, tx{0}, ty{0};
    bool valid{false};
};

DevicePlacement devicePlacementOf(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    DevicePlacement p{m.xx, m.yy, m.x0, m.y0, false};
    p.valid = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0 && std::isfinite(m.xx) && std::isfinite(m.yy) &&
              std::abs(m.x0) < kFar && std::abs(m.y0) < kFar;
    return p;
}

struct RenderPass {
    std::vector<Deferred> deferred;
    double alpha{1};
    // The device pixels of the picture, and those wholly inside the canvas's clip where the walk
    // is now (unknown under a transform that turns, skews or mirrors).
    PixelBox picture;
    PixelBox clip;
    bool clipKnown{false};
    // Scratch for the opaque boxes over a background, kept between views.
    std::vector<PixelBox> cover;
    std::vector<PixelBox> pieces;
};
thread_local RenderPass* currentPass = nullptr;

// What the caller of the render under way asked for and where it wants the figures, for the
// length of that call (views that draw above all included); outside one, covered drawing is left
// out and nothing is counted.
struct RenderCall {
    RenderOptions options;
    RenderStats* stats{nullptr};
};
thread_local const RenderCall* currentCall = nullptr;

bool leavesCoveredUndrawn() {
    return !currentCall || currentCall->options.leaveCoveredUndrawn;
}

RenderStats* statsOfCall() {
    return currentCall ? currentCall->stats : nullptr;
}

// Whether `v` lies on whole device pixels, within rounding.
bool onWholePixels(double v) {
    return std::abs(v - std::round(v)) < kWhole;
}

// Whether `view` or a view under it draws above all (and so must be met even where it is hidden).
bool drawsAboveAllWithin(const View& view) {
    if (view.drawsAboveAll) return true;
    for (const auto& s : view.subviews())
        if (drawsAboveAllWithin(*s)) return true;
    return false;
}

// Whether the canvas's clip is made of rectangles on whole device pixels (none at all included):
// then what a clip edge lets through is either all or nothing of a pixel.
bool clipOnWholePixels(cairo_t* cr) {
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    bool whole = list->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; whole && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        double x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
        cairo_user_to_device(cr, &x0, &y0);
        cairo_user_to_device(cr, &x1, &y1);
        whole = onWholePixels(x0) && onWholePixels(y0) && onWholePixels(x1) && onWholePixels(y1);
    }
    cairo_rectangle_list_destroy(list);
    return whole;
}

// Whether subview `s` paints all of `r` (in its superview's bounds) opaque, whatever it draws over
// that: drawn in its place (not deferred above all), unmoved by a transform and without
// transparency, either its background fills its frame without corners, or a subview of its own
// (a screen inside its container) paints all of `r` so, a few levels down at most.
bool paintsOpaque(const View& s, const gfx::Rect& r, int levels = 4) {
    if (s.hidden || s.drawsAboveAll || s.presentationAlpha() < 1 || !s.presentationTransform().isIdentity())
        return false;
    const gfx::Rect f = s.presentationFrame();
    const bool within = f.x() <= r.x() && f.y() <= r.y() && f.maxX() >= r.maxX() && f.maxY() >= r.maxY();
    if (s.backgroundColor.a >= 1 && s.layer.cornerRadius <= 0) return within;
    if (levels <= 1 || (s.layer.masksToBounds && (!within || s.layer.cornerRadius > 0))) return false;
    const gfx::Rect b = s.bounds();
    const gfx::Rect inner{r.x() - f.x() + b.x(), r.y() - f.y() + b.y(), r.width(), r.height()};
    for (const auto& sub : s.subviews())
        if (paintsOpaque(*sub, inner, levels - 1)) return true;
    return false;
}

// The subviews of `view` before `firstShown` are hidden under one subview that paints all of its
// bounds opaque, when all they draw stays within the bounds (the view clips without corners) and
// those bounds and the clip lie on whole device pixels: a pixel covered in part takes something of
// what lies under it, so only what is wholly covered can be left undrawn and the picture stay
// exactly the same.
size_t firstShownSubview(const View& view, const std::vector<std::shared_ptr<View>>& subs, const gfx::Rect& b,
                         cairo_t* cr) {
    if (subs.size() < 2 || !leavesCoveredUndrawn() || !view.layer.masksToBounds ||
        view.layer.cornerRadius > 0)
        return 0;
    size_t cover = subs.size();
    for (size_t i = subs.size(); i-- > 1;) {
        if (paintsOpaque(*subs[i], b)) {
            cover = i;
            break;
        }
    }
    if (cover == subs.size()) return 0;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return 0;
    const auto deviceX = [&](double x) { return m.x0 + m.xx * (x - b.x()); };
    const auto deviceY = [&](double y) { return m.y0 + m.yy * (y - b.y()); };
    if (!onWholePixels(deviceX(b.x())) || !onWholePixels(deviceX(b.maxX())) ||
        !onWholePixels(deviceY(b.y())) || !onWholePixels(deviceY(b.maxY())) || !clipOnWholePixels(cr))
        return 0;
    for (size_t i = 0; i < cover; ++i)
        if (drawsAboveAllWithin(*subs[i])) return i;
    return cover;
}

// How deep under a view opaque subviews are looked for.
constexpr int kCoverDepth = 8;
// Boxes of cover and pieces of background kept at most; past them the rest is drawn as before.
constexpr size_t kMostCover = 48;
constexpr size_t kMostPieces = 32;

// Adds to `out` the device pixels within `target` that subview `s` — placed by `place` (its
// superview's bounds coordinates to the device), drawn within the pixels `clip` — and what it holds
// paint wholly opaque, whatever is under them: a background of full opacity filling its frame, or
// what the view's own drawing paints opaque (View::opaqueDrawingRect), unturned, with nothing
// around it that makes it translucent. What moves while a frame is drawn (an animation on the real
// clock) paints nothing here, nor what it holds.
void addCover(const View& s, const DevicePlacement& place, PixelBox clip, const PixelBox& target,
              std::vector<PixelBox>& out, int depth) {
    if (s.hidden || s.drawsAboveAll || s.alpha() < 1 || !s.transform().isIdentity() || s.isAnimating() ||
        s.layer.hasAnimations())
        return;
    const gfx::Rect f = s.frame();
    const double x0 = place.tx + place.sx * f.x(), y0 = place.ty + place.sy * f.y();
    const double x1 = place.tx + place.sx * f.maxX(), y1 = place.ty + place.sy * f.maxY();
    const double radius = s.layer.cornerRadius;
    if (s.layer.masksToBounds) {
        // What it holds is cut to its frame (to the band between the corners when rounded).
        const double band = radius > 0 ? radius * place.sy : 0;
        clip = clip.intersection(inside(x0, y0 + band, x1, y1 - band));
        if (clip.empty() || !touched(x0, y0, x1, y1).intersects(target)) return;
    }
    if (s.backgroundColor.a >= 1 && radius <= 0) {
        const PixelBox box = inside(x0, y0, x1, y1).intersection(clip).intersection(target);
        if (!box.empty() && out.size() < kMostCover) out.push_back(box);
        // What it holds lies in its frame, painted over already.
        if (s.layer.masksToBounds) return;
    }
    const gfx::Rect b = s.bounds();
    const DevicePlacement inner{place.sx, place.sy, place.tx + place.sx * (f.x() - b.x()),
                                place.ty + place.sy * (f.y() - b.y()), true};
    if (const gfx::Rect o = s.opaqueDrawingRect(); !o.isEmpty()) {
        const PixelBox box = inside(inner.tx + inner.sx * o.x(), inner.ty + inner.sy * o.y(),
                                    inner.tx + inner.sx * o.maxX(), inner.ty + inner.sy * o.maxY())
                                 .intersection(clip)
                                 .intersection(target);
        if (!box.empty() && out.size() < kMostCover) out.push_back(box);
    }
    if (depth >= kCoverDepth) return;
    for (const auto& sub : s.subviews())
        addCover(*sub, inner, clip, target, out, depth + 1);
}

// `pieces` becomes `whole` less the boxes of `cover` (at most kMostPieces pieces: a box that would
// split them further is left out, so what it covers is drawn anyway).
void subtract(const PixelBox& whole, std::vector<PixelBox>& cover, std::vector<PixelBox>& pieces) {
    pieces.clear();
    pieces.push_back(whole);
    std::sort(cover.begin(), cover.end(),
              [](const PixelBox& a, const PixelBox& b) { return a.area() > b.area(); });
    std::vector<PixelBox> next;
    for (const PixelBox& c : cover) {
        next.clear();
        for (const PixelBox& p : pieces) {
            const PixelBox i = p.intersection(c);
            if (i.empty()) {
                next.push_back(p);
                continue;
            }
            if (p.y0 < i.y0) next.push_back({p.x0, p.y0, p.x1, i.y0});
            if (i.y1 < p.y1) next.push_back({p.x0, i.y1, p.x1, p.y1});
            if (p.x0 < i.x0) next.push_back({p.x0, i.y0, i.x0, i.y1});
            if (i.x1 < p.x1) next.push_back({i.x1, i.y0, p.x1, i.y1});
        }
        if (next.size() > kMostPieces) continue;
        pieces.swap(next);
        if (pieces.empty()) return;
    }
}

// Fills the view's background, leaving undrawn the pixels its subviews paint over wholly opaque.
// The fill is the same; only a clip of whole pixels keeps it from where it would be painted over,
// so every pixel it still lays down is exactly what it was.
void fillBackground(View& view, gfx::Canvas& canvas, const gfx::Rect& local,
                    const std::vector<std::shared_ptr<View>>& subs, size_t firstShown) {
    const Layer& layer = view.layer;
    const auto fill = [&] {
        if (layer.cornerRadius > 0)
            canvas.fillRoundedRect(local, layer.cornerRadius, view.backgroundColor);
        else
            canvas.fillRect(local, view.backgroundColor);
    };
    RenderPass* pass = currentPass;
    if (!pass || !pass->clipKnown || !leavesCoveredUndrawn() || subs.size() <= firstShown) return fill();
    cairo_t* cr = canvas.cairo();
    const DevicePlacement place = devicePlacementOf(cr);
    if (!place.valid) return fill();
    // Every pixel the fill may touch; the boxes painted over are within the clip's.
    const PixelBox target = touched(place.tx + place.sx * local.x(), place.ty + place.sy * local.y(),
                                    place.tx + place.sx * local.maxX(), place.ty + place.sy * local.maxY())
                                .intersection(pass->picture);
    if (target.empty()) return fill();
    const gfx::Rect b = view.bounds();
    const DevicePlacement inner{place.sx, place.sy, place.tx - place.sx * b.x(), place.ty - place.sy * b.y(),
                                true};
    std::vector<PixelBox>& cover = pass->cover;
    cover.clear();
    for (size_t i = firstShown; i < subs.size(); ++i)
        addCover(*subs[i], inner, pass->clip, target, cover, 1);
    if (cover.empty()) return fill();
    std::vector<PixelBox>& pieces = pass->pieces;
    subtract(target, cover, pieces);
    long long shown = 0;
    for (const PixelBox& p : pieces)
        shown += p.area();
    RenderStats* stats = statsOfCall();
    if (stats) stats->backgroundPixels += size_t(target.area() - shown);
    if (pieces.empty()) {
        if (stats) ++stats->backgrounds;
        return;
    }
    if (shown == target.area()) return fill();
    canvas.save();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    const double x0 = place.tx, y0 = place.ty, x1 = place.tx + place.sx * local.width(),
                 y1 = place.ty + place.sy * local.height();
    if (layer.cornerRadius <= 0 && onWholePixels(x0) && onWholePixels(y0) && onWholePixels(x1) &&
        onWholePixels(y1)) {
        // A rectangle on whole pixels: its pieces, on whole pixels too, are filled as they are.
        for (const PixelBox& p : pieces)
            canvas.fillRect({double(p.x0), double(p.y0), double(p.x1 - p.x0), double(p.y1 - p.y0)},
                            view.backgroundColor);
    } else {
        // Any other: the same fill, cut to the pieces.
        cairo_new_path(cr);
        for (const PixelBox& p : pieces)
            cairo_rectangle(cr, double(p.x0), double(p.y0), double(p.x1 - p.x0), double(p.y1 - p.y0));
        cairo_clip(cr);
        cairo_set_matrix(cr, &m);
        fill();
    }
    canvas.restore();
}

void drawBody(View& view, gfx::Canvas& canvas, const gfx::Rect& frame, double alpha) {
    const Layer& layer = view.layer;
    RenderPass* pass = currentPass;
    const double outerAlpha = pass ? pass->alpha : 1;
    const PixelBox outerClip = pass ? pass->clip : PixelBox{};
    const bool outerClipKnown = pass && pass->clipKnown;
    if (pass) pass->alpha = outerAlpha * alpha;
    gfx::Rect local{0, 0, frame.width(), frame.height()};
    bool group = alpha < 1;
    if (group) canvas.beginLayer(alpha);
    if (layer.shadowOpacity > 0 && !layer.masksToBounds) {
        gfx::Color sc = layer.shadowColor;
        sc.a *= layer.shadowOpacity;
        canvas.drawShadow(local, layer.cornerRadius, sc, layer.shadowOffset, layer.shadowRadius);
    }
    canvas.save();
    if (layer.masksToBounds) {
        if (layer.cornerRadius > 0)
            canvas.clipRounded(local, layer.cornerRadius);
        else
            canvas.clip(local);
    }
    if (pass && pass->clipKnown) {
        // Where the walk's clip stands now, in whole pixels.
        const DevicePlacement place = devicePlacementOf(canvas.cairo());
        if (!place.valid) {
            pass->clipKnown = false;
        } else if (layer.masksToBounds) {
            const double band = layer.cornerRadius > 0 ? layer.cornerRadius * place.sy : 0;
            pass->clip =
                pass->clip.intersection(inside(place.tx, place.ty + band, place.tx + place.sx * local.width(),
                                               place.ty + place.sy * local.height() - band));
        }
    }
    gfx::Rect b = view.bounds();
    auto subs = view.subviews();
    // Subviews wholly under one that covers them all are not drawn.
    const size_t firstShown = firstShownSubview(view, subs, b, canvas.cairo());
    if (RenderStats* stats = statsOfCall()) stats->subviews += firstShown;
    // The background is not laid where opaque subviews paint over it (a window under its screen, a
    // list under its rows).
    if (!view.backgroundColor.isClear()) fillBackground(view, canvas, local, subs, firstShown);
    canvas.save();
    canvas.translate(-b.x(), -b.y());
    // What the view draws of its own leaves the canvas as it found it for what comes after.
    canvas.save();
    view.draw(canvas, b);
    for (const auto& sl : layer.sublayers)
        sl->draw(canvas);
    canvas.restore();
    for (size_t i = firstShown; i < subs.size(); ++i) {
        const auto& s = subs[i];
        // Subviews entirely outside a clipping view draw nothing; skip them.
        if (layer.masksToBounds && s->transform().isIdentity() && !s->presentationFrame().intersects(b))
            continue;
        if (s->drawsAboveAll && pass) {
            Deferred later{s, {}, pass->alpha};
            cairo_get_matrix(canvas.cairo(), &later.matrix);
            pass->deferred.push_back(std::move(later));
            continue;
        }
        Renderer::drawView(*s, canvas);
    }
    view.drawAfterSubviews(canvas, b);
    canvas.restore();
    canvas.restore();
    if (layer.borderWidth > 0 && !layer.borderColor.isClear())
        canvas.strokeRoundedRect(local, layer.cornerRadius, layer.borderWidth, layer.borderColor);
    if (group) canvas.endLayer();
    if (pass) {
        pass->alpha = outerAlpha;
        pass->clip = outerClip;
        pass->clipKnown = outerClipKnown;
    }
}

// Draws the root's tree onto a canvas of `width` × `height` pixels, then what draws above all.
void drawTree(View& root, gfx::Canvas& canvas, int width, int height) {
    const gfx::Rect b = root.bounds();
    RenderPass pass;
    pass.picture = {0, 0, width, height};
    pass.clip = pass.picture;
    pass.clipKnown = true;
    RenderPass* outer = std::exchange(currentPass, &pass);
    drawBody(root, canvas, {0, 0, b.width(), b.height()}, root.presentationAlpha());
    // What draws above all, in the order met, each where it stands. Those met inside it draw with it.
    currentPass = nullptr;
    for (const auto& later : pass.deferred) {
        canvas.save();
        cairo_set_matrix(canvas.cairo(), &later.matrix);
        const bool group = later.alpha < 1;
        if (group) canvas.beginLayer(later.alpha);
        Renderer::drawView(*later.view, canvas);
        if (group) canvas.endLayer();
        canvas.restore();
    }
    currentPass = outer;
}

} // namespace

void Renderer::drawView(View& view, gfx::Canvas& canvas) {
    if (view.hidden) return;
    double alpha = view.presentationAlpha();
    if (alpha <= 0.001) return;
    gfx::Rect f = view.presentationFrame();
    Transform t = view.presentationTransform();
    gfx::Point anchor = view.anchorPoint();
    canvas.save();
    if (t.isIdentity()) {
        canvas.translate(f.x(), f.y());
    } else {
        double px = f.x() + anchor.x * f.width(), py = f.y() + anchor.y * f.height();
        canvas.translate(px, py);
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        if (std::abs(t.a * t.d - t.b * t.c) < 1e-9) {
            canvas.restore();
            return;
        }
        cairo_transform(canvas.cairo(), &m);
        canvas.translate(-anchor.x * f.width(), -anchor.y * f.height());
    }
    drawBody(view, canvas, f, alpha);
    canvas.restore();
}

std::shared_ptr<gfx::Image> Renderer::render(View& root, double scale, const RenderOptions& options,
                                             RenderStats* stats) {
    std::shared_ptr<gfx::Image> picture;
    renderInto(root, picture, scale, options, stats);
    return picture;
}

void Renderer::renderInto(View& root, std::shared_ptr<gfx::Image>& picture, double scale,
                          const RenderOptions& options, RenderStats* stats) {
    // The frame's text, laid out and measured, within its budget: a text squeezed past it is laid
    // out again in the next frame, which it asks for.
    const gfx::TextFrame text;
    root.layoutIfNeeded();
    gfx::Rect b = root.bounds();
    const int w = pixelsFor(b.width(), scale);
    const int h = pixelsFor(b.height(), scale);
    if (!picture || picture.use_count() > 1 || picture->width() != w || picture->height() != h ||
        picture->scale != scale) {
        picture = std::make_shared<gfx::Image>(w, h, scale);
    } else {
        // A new picture starts transparent. A root that paints all of it opaque leaves nothing of
        // the last frame; any other starts from transparent again.
        const bool paintsEverything = !root.hidden && root.presentationAlpha() >= 1 &&
                                      root.backgroundColor.a >= 1 && root.layer.cornerRadius <= 0;
        if (!paintsEverything) std::memset(picture->data(), 0, size_t(picture->stride()) * size_t(h));
    }
    gfx::Canvas canvas(*picture);
    const RenderCall call{options, stats};
    const RenderCall* outer = std::exchange(currentCall, &call);
    if (!root.hidden) drawTree(root, canvas, w, h);
    currentCall = outer;
    if (text.squeezed()) Display::redrawAt(0);
}

int Renderer::pixelsFor(double points, double scale) {
    const double pixels = points * scale;
    if (!(pixels < 1e9)) return 1;
    return std::max(1, int(std::floor(pixels + kWhole)));
}

bool Renderer::renderToPng(View& root, const std::string& path, double scale) {
    return render(root, scale)->writePng(path);
}

} // namespace ui
