#include "ui/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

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
struct RenderPass {
    std::vector<Deferred> deferred;
    double alpha{1};
};
thread_local RenderPass* currentPass = nullptr;
thread_local Renderer::Undrawn undrawnSoFar;
thread_local bool leavesCoveredUndrawn = true;

// Whether `v` lies on whole device pixels, within rounding.
bool onWholePixels(double v) {
    return std::abs(v - std::round(v)) < 1e-6;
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

// What of `view` its opaque subviews hide: its background, when they cover all of its bounds, and
// the subviews before `firstShown`, under one subview covering all of them. Nothing is hidden
// unless the view's rectangle and the clip lie on whole device pixels: a pixel covered in part
// takes something of what lies under it, so only what is wholly covered can be left undrawn and
// the picture stay exactly the same.
struct Hidden {
    bool background{false};
    size_t firstShown{0};
};
Hidden hiddenUnderSubviews(const View& view, const std::vector<std::shared_ptr<View>>& subs, const gfx::Rect& b,
                           cairo_t* cr) {
    Hidden hidden;
    if (subs.empty() || !leavesCoveredUndrawn) return hidden;
    // The last subview covering the whole bounds, and the opaque subviews spanning their width.
    size_t cover = subs.size();
    std::vector<gfx::Rect> strips;
    for (size_t i = 0; i < subs.size(); ++i) {
        const View& s = *subs[i];
        if (paintsOpaque(s, b)) {
            cover = i;
            continue;
        }
        const gfx::Rect f = s.presentationFrame();
        if (f.x() > b.x() || f.maxX() < b.maxX() || view.backgroundColor.isClear()) continue;
        if (paintsOpaque(s, {b.x(), f.y(), b.width(), f.height()}, 2)) strips.push_back(f);
    }
    if (cover == subs.size() && strips.empty()) return hidden;

    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return hidden;
    const auto deviceX = [&](double x) { return m.x0 + m.xx * (x - b.x()); };
    const auto deviceY = [&](double y) { return m.y0 + m.yy * (y - b.y()); };
    if (!onWholePixels(deviceX(b.x())) || !onWholePixels(deviceX(b.maxX())) || !onWholePixels(deviceY(b.y())) ||
        !onWholePixels(deviceY(b.maxY())) || !clipOnWholePixels(cr))
        return hidden;

    if (cover < subs.size()) {
        hidden.background = true;
        // Subviews under the cover are hidden when all they draw stays within the bounds.
        if (view.layer.masksToBounds && view.layer.cornerRadius <= 0) {
            hidden.firstShown = cover;
            for (size_t i = 0; i < cover; ++i)
                if (drawsAboveAllWithin(*subs[i])) {
                    hidden.firstShown = i;
                    break;
                }
        }
        return hidden;
    }
    // Strips (table rows) covering the height between them, meeting on whole pixels.
    std::sort(strips.begin(), strips.end(), [](const gfx::Rect& l, const gfx::Rect& r) { return l.y() < r.y(); });
    double reached = b.y();
    for (const gfx::Rect& f : strips) {
        if (f.maxY() <= reached) continue;
        if (f.y() > reached) return hidden;
        if (f.maxY() < b.maxY() && !onWholePixels(deviceY(f.maxY()))) return hidden;
        reached = f.maxY();
        if (reached >= b.maxY()) break;
    }
    hidden.background = reached >= b.maxY();
    return hidden;
}

void drawBody(View& view, gfx::Canvas& canvas, const gfx::Rect& frame, double alpha) {
    const Layer& layer = view.layer;
    const double outerAlpha = currentPass ? currentPass->alpha : 1;
    if (currentPass) currentPass->alpha = outerAlpha * alpha;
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
    gfx::Rect b = view.bounds();
    auto subs = view.subviews();
    // Nothing is drawn where opaque subviews paint over it all (a window under its screen, a list's
    // background under its rows).
    const Hidden hidden = hiddenUnderSubviews(view, subs, b, canvas.cairo());
    if (hidden.background && !view.backgroundColor.isClear()) ++undrawnSoFar.backgrounds;
    undrawnSoFar.subviews += hidden.firstShown;
    if (!view.backgroundColor.isClear() && !hidden.background) {
        if (layer.cornerRadius > 0)
            canvas.fillRoundedRect(local, layer.cornerRadius, view.backgroundColor);
        else
            canvas.fillRect(local, view.backgroundColor);
    }
    canvas.save();
    canvas.translate(-b.x(), -b.y());
    view.draw(canvas, b);
    for (const auto& sl : layer.sublayers)
        sl->draw(canvas);
    for (size_t i = hidden.firstShown; i < subs.size(); ++i) {
        const auto& s = subs[i];
        // Subviews entirely outside a clipping view draw nothing; skip them.
        if (layer.masksToBounds && s->transform().isIdentity() && !s->presentationFrame().intersects(b))
            continue;
        if (s->drawsAboveAll && currentPass) {
            Deferred later{s, {}, currentPass->alpha};
            cairo_get_matrix(canvas.cairo(), &later.matrix);
            currentPass->deferred.push_back(std::move(later));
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
    if (currentPass) currentPass->alpha = outerAlpha;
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

void Renderer::drawContents(View& view, gfx::Canvas& canvas) {
    gfx::Rect f = view.presentationFrame();
    drawBody(view, canvas, f, 1.0);
}

std::shared_ptr<gfx::Image> Renderer::render(View& root, double scale) {
    root.layoutIfNeeded();
    gfx::Rect b = root.bounds();
    int w = std::max(1, int(std::lround(b.width() * scale)));
    int h = std::max(1, int(std::lround(b.height() * scale)));
    auto img = std::make_shared<gfx::Image>(w, h, scale);
    gfx::Canvas canvas(*img);
    if (root.hidden) return img;
    RenderPass pass;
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
    return img;
}

void Renderer::renderInto(View& root, std::shared_ptr<gfx::Image>& picture, double scale) {
    root.layoutIfNeeded();
    gfx::Rect b = root.bounds();
    int w = std::max(1, int(std::lround(b.width() * scale)));
    int h = std::max(1, int(std::lround(b.height() * scale)));
    if (!picture || picture.use_count() > 1 || picture->width() != w || picture->height() != h ||
        picture->scale != scale) {
        picture = std::make_shared<gfx::Image>(w, h, scale);
    } else {
        // render() draws onto transparent pixels. A root that paints all of them opaque leaves
        // nothing of the last frame; any other starts from transparent again.
        const bool paintsEverything = !root.hidden && root.presentationAlpha() >= 1 &&
                                      root.backgroundColor.a >= 1 && root.layer.cornerRadius <= 0;
        if (!paintsEverything) std::memset(picture->data(), 0, size_t(picture->stride()) * size_t(h));
    }
    gfx::Canvas canvas(*picture);
    if (!root.hidden) drawBody(root, canvas, {0, 0, b.width(), b.height()}, root.presentationAlpha());
}

Renderer::Undrawn Renderer::undrawn() {
    return undrawnSoFar;
}

void Renderer::setLeavesCoveredUndrawn(bool leaves) {
    leavesCoveredUndrawn = leaves;
}

bool Renderer::renderToPng(View& root, const std::string& path, double scale) {
    return render(root, scale)->writePng(path);
}

} // namespace ui
