#include "FirstLevelViewController.h"

#include "ui/Screen.h"
#include "ui/View.h"

void FirstLevelViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    const auto& screen = ui::Screen::main();
    // 64 for the status and navigation bars, 49 for the tab bar.
    view()->setFrame(gfx::Rect{0, 0, screen.width, screen.height - 113});
}
