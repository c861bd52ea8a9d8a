/*
 * Sizes each pushed screen's view after the base load: full screen width, and screen height less
 * 64 points.
 */
#include "SecondLevelViewController.h"

#include "ui/Screen.h"
#include "ui/View.h"

void SecondLevelViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    const auto& screen = ui::Screen::main();
    view()->setFrame(gfx::Rect{0, 0, screen.width, screen.height - 64});
}
