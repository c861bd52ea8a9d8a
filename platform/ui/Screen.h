#pragma once
// The phone's screen: its size in points and its scale, from the settings "screenWidth",
// "screenHeight" and "screenScale" (375 × 667 at scale 2 by default).
#include "gfx/Geometry.h"

namespace ui {

class Screen {
public:
    static Screen& main();

    double width{375};
    double height{667};
    double scale{2};
    gfx::Rect bounds() const { return {0, 0, width, height}; }
    // Reads the settings again (hosts after parsing flags; tests).
    void reload();

    // Heights of the bars the controllers lay out, in points.
    static constexpr double statusBarHeight = 20;
    static constexpr double navigationBarHeight = 44;
    static constexpr double tabBarHeight = 49;

private:
    Screen();
};

} // namespace ui
