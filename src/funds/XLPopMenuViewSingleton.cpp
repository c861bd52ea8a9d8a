/*
 * Keeps at most one menu, in popmenuView. Showing a new menu hides the old one first, and each
 * choice runs the caller's action before hiding. A shown menu is added as an overlay of the
 * application's first window, or of the key window when there are none, and its list grows from
 * 0.01 to full scale in 0.3 s. Hiding shrinks the list back and removes both views when the
 * animation ends.
 */
#include "XLPopMenuViewSingleton.h"

#include "ui/Application.h"
#include "ui/Window.h"

namespace {
constexpr double kAnimation = 0.3;
} // namespace

XLPopMenuViewSingleton& XLPopMenuViewSingleton::shareManager() {
    // A function-local static, built on first use.
    static XLPopMenuViewSingleton holder;
    return holder;
}

void XLPopMenuViewSingleton::creatPopMenuWithFrame(gfx::Point frame, double popMenuWidth,
                                                   const base::Value& popMenuItems,
                                                   std::function<void(int64_t)> action) {
    if (popmenuView) menuHide();
    auto windows = ui::Application::shared().windows();
    std::shared_ptr<ui::Window> window =
        windows.empty() ? ui::Application::shared().keyWindow() : windows.front();
    // With no window nothing is shown, and popmenuView stays empty.
    if (!window) return;
    auto menu = XLPopMenuView::initWithFrame(window->bounds(), frame, popMenuWidth, popMenuItems,
                                             [action = std::move(action)](int64_t row) {
                                                 if (action) action(row);
                                                 XLPopMenuViewSingleton::shareManager().menuHide();
                                             });
    popmenuView = menu;
    menu->setBackgroundColor(gfx::Color::rgb(0, 0, 0, 0.2));
    window->addOverlay(menu);
    auto table = menu->popMenuTableView;
    // Set again here, so the animation always starts from 0.01.
    table->setTransform(ui::Transform::scale(0.01, 0.01));
    ui::View::animate(kAnimation, [table] { table->setTransform(ui::Transform::scale(1.0, 1.0)); });
}

void XLPopMenuViewSingleton::menuHide() {
    auto menu = popmenuView;
    if (!menu) return;
    // The holder is free for the next menu at once; this one goes when it has shrunk.
    popmenuView.reset();
    auto table = menu->popMenuTableView;
    if (!table) {
        menu->removeFromSuperview();
        return;
    }
    ui::View::animate(
        kAnimation, [table] { table->setTransform(ui::Transform::scale(0.01, 0.01)); },
        [menu](bool) {
            if (menu->popMenuTableView) menu->popMenuTableView->removeFromSuperview();
            menu->removeFromSuperview();
            // Releases the list once both views are off screen.
            menu->popMenuTableView.reset();
        });
}
