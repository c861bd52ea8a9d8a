/*
 * Hosts a root controller's view at the bottom of its subviews and presented views just under any
 * overlays, and sends the root, or the screen presented over it, the appearance calls when the
 * window is shown or hidden. It keeps its root view sized to its bounds and, while it is the key
 * window, draws a status bar with the time and a battery over its subviews. Becoming key or shown
 * registers the window with the application.
 */
#include "ui/Window.h"

#include <algorithm>
#include <cmath>

#include "ui/Application.h"
#include "ui/Display.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

namespace ui {

Window::Window() : Window(Screen::main().bounds()) {}

Window::Window(const gfx::Rect& frame) : View(frame) {
    // A window starts hidden and shows black where nothing covers it, as the phone's does.
    hidden = true;
    backgroundColor = gfx::Color::black();
}

Window::~Window() = default;

void Window::registerWithApplication() {
    Application::shared().addWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == root_) return;
    auto old = root_;
    bool visible = !isHidden();
    // The old root disappears and the new one appears only while the window is shown, each with an
    // unanimated transition.
    if (old && visible) old->beginAppearanceTransition(false, false);
    // The old view is only removed if it sits directly in this window.
    if (old && old->isViewLoaded() && old->view()->superviewPtr() == this) old->view()->removeFromSuperview();
    root_ = std::move(controller);
    if (root_) {
        const auto& v = root_->view();
        v->setFrame(bounds());
        // Index 0 keeps the root under presented views and overlays.
        insertSubview(v, 0);
        root_->layoutChildViews();
    }
    if (old && visible) old->endAppearanceTransition();
    if (root_ && visible) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
}

void Window::makeKeyWindow() {
    registerWithApplication();
    Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

void Window::setHidden(bool h) {
    bool was = isHidden();
    View::setHidden(h);
    // Hiding an already hidden window, or showing a shown one, sends no appearance calls.
    if (was == h) return;
    if (!h) registerWithApplication();
    if (!root_) return;
    // The root screen appears when the window shows and disappears when it hides (a presented
    // screen on top of it is what appears then).
    std::shared_ptr<ViewController> shown = root_;
    // Walks to the topmost presented screen; the equality check ends the walk if a controller
    // reports itself as presented.
    while (auto p = shown->presentedViewController()) {
        if (p == shown) break;
        shown = p;
    }
    shown->beginAppearanceTransition(!h, false);
    shown->endAppearanceTransition();
}

void Window::addOverlay(const std::shared_ptr<View>& view) {
    if (!view) return;
    addSubview(view);
    // Overlays are stored as raw pointers and are removed from the list when they leave the
    // window, in willRemoveSubview.
    overlays_.push_back(view.get());
}

void Window::insertPresentedView(const std::shared_ptr<View>& view) {
    if (!view) return;
    const auto& subs = subviews();
    for (size_t i = 0; i < subs.size(); ++i) {
        // Inserts at the index of the first overlay, so a presented view lands just below every
        // overlay; when there is no overlay, it goes on top.
        if (std::find(overlays_.begin(), overlays_.end(), subs[i].get()) != overlays_.end()) {
            if (subs[i] == view) return;
            insertSubview(view, i);
            return;
        }
    }
    addSubview(view);
}

void Window::willRemoveSubview(View* subview) {
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), subview), overlays_.end());
}

void Window::drawAfterSubviews(gfx::Canvas& canvas, const gfx::Rect&) {
    const auto& app = Application::shared();
    // Only the key window draws the status bar, and none is drawn while the application hides it.
    if (app.statusBarHidden || !isKeyWindow()) return;
    gfx::Color ink =
        app.statusBarStyle() == StatusBarStyle::LightContent ? gfx::Color::white() : gfx::Color::black();
    double w = width(), h = Screen::statusBarHeight;
    gfx::TextStyle style;
    style.font = gfx::Font::boldSystemFont(12);
    style.color = ink;
    style.alignment = gfx::TextAlignment::Center;
    canvas.drawText(app.statusBarTime(), {0, 0, w, h}, style, &clockText_);
    // The local time's next minute is the next frame's.
    if (double at = app.statusBarTimeChangesAt(); std::isfinite(at)) Display::redrawAt(at);
    // The battery: an outline, its tip and a full charge.
    gfx::Rect body{w - 33, 6, 22, 9.5};
    canvas.strokeRoundedRect(body, 2, 1, ink);
    canvas.fillRect({body.maxX() + 1, 9, 1.5, 3.5}, ink);
    canvas.fillRoundedRect(body.insetBy(1.8, 1.8), 1, ink);
}

void Window::layoutSubviews() {
    // A root view that has been taken out of the window, for example by a presentation, is not
    // resized here.
    if (root_ && root_->isViewLoaded() && root_->view()->superviewPtr() == this) {
        // The root view is resized and its children laid out only when its frame actually differs
        // from the bounds.
        if (root_->view()->frame() != bounds()) {
            root_->view()->setFrame(bounds());
            root_->layoutChildViews();
        }
    }
}

} // namespace ui
