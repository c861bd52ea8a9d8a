/*
 * Keeps one start rectangle for the whole process in a function-local static: showImage writes it,
 * and hideImage and startFrame read it. The zoomed copy is the backdrop's first subview, which is
 * how hideImage finds it again from the tap.
 */
#include "QXUI/DetailImageViewer.h"

#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

gfx::Rect& keptFrame() {
    static gfx::Rect frame;
    return frame;
}

} // namespace

gfx::Rect DetailImageViewer::startFrame() {
    return keptFrame();
}

std::shared_ptr<ui::ImageView> DetailImageViewer::zoomedView(const ui::View& backdrop) {
    const auto& inside = backdrop.subviews();
    return inside.empty() ? nullptr : std::dynamic_pointer_cast<ui::ImageView>(inside.front());
}

void DetailImageViewer::showImage(const std::shared_ptr<ui::ImageView>& imageView) {
    if (!imageView || !imageView->image) return;
    auto picture = imageView->image;
    const gfx::Size size = picture->size();
    if (!(size.width > 0)) return;
    auto window = ui::Application::shared().keyWindow();
    if (!window) return;

    const double sw = ui::Screen::main().width;
    const double sh = ui::Screen::main().height;
    auto backdrop = std::make_shared<ui::View>(gfx::Rect{0, 0, sw, sh});
    backdrop->backgroundColor = gfx::Color::black();
    backdrop->setAlpha(0);
    // The source's bounds in window coordinates, so the copy starts exactly over the source and
    // returns there.
    keptFrame() = imageView->convertRectToView(imageView->bounds(), window.get());

    auto zoomed = std::make_shared<ui::ImageView>(keptFrame());
    zoomed->setImage(picture);
    backdrop->addSubview(zoomed);
    window->addOverlay(backdrop);
    backdrop->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer& tap) { hideImage(tap); }));

    // Keeps the picture's aspect at the screen's width: a 400 by 300 picture on a 375-point screen
    // gets 281.25 points, centred vertically. The width check above keeps this from dividing by
    // zero.
    const double fittedHeight = size.height * sw / size.width;
    ui::View::animate(0.3, [&] {
        zoomed->setFrame({0, (sh - fittedHeight) / 2, sw, fittedHeight});
        backdrop->setAlpha(1);
    });
}

void DetailImageViewer::hideImage(ui::GestureRecognizer& tap) {
    auto backdrop = tap.view();
    if (!backdrop) return;
    auto zoomed = zoomedView(*backdrop);
    ui::View::animate(
        0.3,
        [&] {
            if (zoomed) zoomed->setFrame(keptFrame());
            backdrop->setAlpha(0);
        },
        [backdrop](bool) { backdrop->removeFromSuperview(); });
}
