/*
 * Builds one shared screen, reading its size and scale from the settings.
 */
#include "ui/Screen.h"

#include "base/Settings.h"

namespace ui {

Screen& Screen::main() {
    static Screen s;
    return s;
}

Screen::Screen() {
    reload();
}

void Screen::reload() {
    auto& s = base::Settings::shared();
    double w = s.number("screenWidth"), h = s.number("screenHeight"), sc = s.number("screenScale");
    // Zero or less keeps the default: a screenWidth of 0 gives 375.
    width = w > 0 ? w : 375;
    height = h > 0 ? h : 667;
    scale = sc > 0 ? sc : 2;
}

} // namespace ui
