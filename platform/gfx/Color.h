#pragma once
// An RGBA colour with components in 0–1; made from the 0–255 values the screens use.
#include <cstdint>

namespace gfx {

struct Color {
    double r{0};
    double g{0};
    double b{0};
    double a{0};

    // Components 0–255, alpha 0–1.
    static Color rgb(int r, int g, int b, double alpha = 1.0) {
        return {r / 255.0, g / 255.0, b / 255.0, alpha};
    }
    static Color rgba(int r, int g, int b, int a) { return {r / 255.0, g / 255.0, b / 255.0, a / 255.0}; }
    // 0xRRGGBB.
    static Color hex(uint32_t rgb, double alpha = 1.0) {
        return Color::rgb(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff), alpha);
    }
    // A grey of the given 0–255 level ("grey 51").
    static Color grey(int level, double alpha = 1.0) { return rgb(level, level, level, alpha); }
    static Color white(double w, double alpha) { return {w, w, w, alpha}; }

    static Color clear() { return {0, 0, 0, 0}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color blue() { return {0, 0, 1, 1}; }
    static Color orange() { return {1, 0.5, 0, 1}; }
    static Color yellow() { return {1, 1, 0, 1}; }
    // The light grey behind grouped tables.
    static Color groupTableViewBackground() { return rgb(239, 239, 244); }
    // The platform's default tint (buttons of system type, switches' "on" colour is separate).
    static Color systemBlue() { return rgb(0, 122, 255); }
    static Color systemGreen() { return rgb(76, 217, 100); }
    static Color separator() { return rgb(200, 199, 204); }
    static Color placeholder() { return rgb(199, 199, 205); }

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    bool isClear() const { return a <= 0; }
    bool operator==(const Color&) const = default;
};

} // namespace gfx
