#pragma once
// Where the desktop window opens and at what scale: the largest of 2, 1.5, 1.25, 1, 0.75 and 0.5
// pixels per point at which the whole window — the phone's screen and the frame the window
// manager puts around it, its title bar included — fits in the display's usable area (the display
// less its panels and docks), unless a scale is asked for: the whole phone screen, tab bar
// included, is on the display down to 800 × 600, and a 1920 × 1080 display with a panel shows it
// at 1.25. The window is centred in that area, never above or left of it, so its top bar shows
// even on a display too small for it.
namespace sim {

// A rectangle of display pixels.
struct PixelRect {
    int x{0}, y{0}, width{0}, height{0};
};

// What a window manager adds around a window's content. Its real size is known only once a window
// is shown; the usual title bar and borders are assumed instead.
struct WindowFrame {
    int top{40}, left{2}, right{2}, bottom{2};
};

struct WindowPlacement {
    // Pixels per point.
    double scale{1};
    // The window's content (the phone's screen) in display pixels.
    PixelRect content;
};

// The scales a window chooses from, largest first.
inline constexpr double kWindowScales[] = {2, 1.5, 1.25, 1, 0.75, 0.5};

// The window for a screen of `pointsWidth` × `pointsHeight` points on a display whose usable area
// is `usable`: at `requestedScale` when it is above 0, else at the largest scale that fits (the
// smallest when none does).
WindowPlacement placeWindow(double pointsWidth, double pointsHeight, const PixelRect& usable,
                            const WindowFrame& frame, double requestedScale);

} // namespace sim
