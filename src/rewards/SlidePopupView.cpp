/*
 * Shows and hides the shared frame of the reward popups. `show` puts a dim layer on the key window
 * and the popup on the first window, rebuilds the content through `initViews`, and animates the
 * popup up from half a window below. `dismiss` animates the content to `dismissedFrame` and
 * removes both views when the animation stops. Each show asks `showings_` for a new showing, and a
 * slide-out's end acts only while its showing is still the newest.
 */
#include "SlidePopupView.h"

#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

// Takes the application's front window, or the key window when the window list is empty.
std::shared_ptr<ui::Window> firstWindow() {
    auto windows = ui::Application::shared().windows();
    return windows.empty() ? ui::Application::shared().keyWindow() : windows.front();
}

} // namespace

SlidePopupView::SlidePopupView() : ui::View(gfx::Rect{}) {}

SlidePopupView::~SlidePopupView() {
    if (bgView) bgView->removeFromSuperview();
}

void SlidePopupView::configViews() {
    if (bgView) return;
    bgView = std::make_shared<ui::View>(ui::Screen::main().bounds());
    bgView->backgroundColor = gfx::Color::black();
    bgView->setAlpha(0.3);
    bgView->setHidden(true);
    std::weak_ptr<SlidePopupView> weak = sharedAs<SlidePopupView>();
    // Captures the popup weakly because the popup owns `bgView`, so a strong capture would keep
    // both alive.
    bgView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->dismiss();
    }));
    if (auto window = ui::Application::shared().keyWindow()) window->addOverlay(bgView);
}

void SlidePopupView::show() {
    auto window = firstWindow();
    if (!window) return;
    configViews();
    showings_.ask();
    showing_ = true;
    userInteractionEnabled = true;

    // The dim layer (back) on the key window, under the popup.
    bgView->removeFromSuperview();
    if (auto key = ui::Application::shared().keyWindow()) {
        bgView->setFrame(key->bounds());
        key->addOverlay(bgView);
    }
    removeFromSuperview();
    window->addOverlay(sharedAs<ui::View>());
    const gfx::Rect full = window->frame();
    setFrame(full);
    // With the window at the origin, a center y of 2 × center.y puts the popup's top half a window
    // down. For a height of 667, the center goes to 667 and the top to 333.5.
    setCenter({window->center().x, 2 * window->center().y});

    // The content afresh, never a second copy.
    for (const auto& subview : std::vector<std::shared_ptr<ui::View>>(subviews()))
        subview->removeFromSuperview();
    whiteView.reset();
    initViews();

    ui::View::beginAnimations("animan");
    ui::View::setAnimationDuration(10.0);
    setFrame(full);
    bgView->setHidden(false);
    ui::View::commitAnimations();
}

void SlidePopupView::dismiss() {
    if (!showing_) return;
    showing_ = false;
    // What lies below takes the touches while the popup slides away.
    userInteractionEnabled = false;
    std::weak_ptr<SlidePopupView> weak = sharedAs<SlidePopupView>();
    ui::View::beginAnimations("animaim1");
    ui::View::setAnimationDuration(2.0);
    ui::View::setAnimationDidStop([weak, showing = showings_.current()](const std::string&, bool) {
        auto self = weak.lock();
        // A popup already freed, or a token from an earlier showing after a later show, stops the
        // removal.
        if (!self || !showing.isNewest()) return;
        self->removeFromSuperview();
        self->bgView->removeFromSuperview();
    });
    if (whiteView) whiteView->setFrame(dismissedFrame());
    bgView->setHidden(true);
    ui::View::commitAnimations();
}

void SlidePopupView::touchesBegan(const ui::TouchSet&, const ui::Event&) {
    dismiss();
}
