#pragma once
// An RGBA colour with components in 0–1; made from the 0–255 values the screens use. Everything is
// constexpr, so named colours can be compile-time constants.
#include <cstdint>

namespace gfx {

struct Color {
    double r{0};
    double g{0};
    double b{0};
    double a{0};

    // Components 0–255, alpha 0–1.
    static constexpr Color rgb(int r, int g, int b, double alpha = 1.0) {
        return {r / 255.0, g / 255.0, b / 255.0, alpha};
    }
    static constexpr Color rgba(int r, int g, int b, int a) {
        return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
    }
    // 0xRRGGBB.
    static constexpr Color hex(uint32_t rgb, double alpha = 1.0) {
        return Color::rgb(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff), alpha);
    }
    // A grey of the given 0–255 level ("grey 51").
    static constexpr Color grey(int level, double alpha = 1.0) { return rgb(level, level, level, alpha); }
    static constexpr Color white(double w, double alpha) { return {w, w, w, alpha}; }

    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static constexpr Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color orange() { return {1, 0.5, 0, 1}; }
    // The light grey behind grouped tables.
    static constexpr Color groupTableViewBackground() { return rgb(239, 239, 244); }
    // The platform's default tint (buttons of system type, switches' "on" colour is separate).
    static constexpr Color systemBlue() { return rgb(0, 122, 255); }
    static constexpr Color systemGreen() { return rgb(76, 217, 100); }
    static constexpr Color separator() { return rgb(200, 199, 204); }
    static constexpr Color placeholder() { return rgb(199, 199, 205); }
    // The default background of navigation and tab bars.
    static constexpr Color barBackground() { return rgb(247, 247, 247); }
    // The box of alerts and action sheets, and the hairlines between their buttons (and a picker's
    // selection lines).
    static constexpr Color sheetBackground() { return rgb(248, 248, 248); }
    static constexpr Color sheetLine() { return grey(200); }

    constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    constexpr bool isClear() const { return a <= 0; }
    bool operator==(const Color&) const = default;
};

} // namespace gfx
