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
    if (!view.backgroundColor.isClear()) {
        if (layer.cornerRadius > 0)
            canvas.fillRoundedRect(local, layer.cornerRadius, view.backgroundColor);
        else
            canvas.fillRect(local, view.backgroundColor);
    }
    gfx::Rect b = view.bounds();
    canvas.save();
    canvas.translate(-b.x(), -b.y());
    view.draw(canvas, b);
    for (const auto& sl : layer.sublayers)
        sl->draw(canvas);
    auto subs = view.subviews();
    for (const auto& s : subs) {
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

bool Renderer::renderToPng(View& root, const std::string& path, double scale) {
    return render(root, scale)->writePng(path);
}

} // namespace ui
