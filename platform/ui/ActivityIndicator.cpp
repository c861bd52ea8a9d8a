/*
 * Draws a spinner of twelve spokes, brightest at a head spoke that advances one step each twelfth
 * of a second from startedAt_; draw itself asks the display for the next redraw, so no timer is
 * needed.
 */
#include "ui/ActivityIndicator.h"

#include <cmath>
#include <numbers>

#include "base/RunLoop.h"
#include "ui/Display.h"

namespace ui {

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style) : style_{style} {
    userInteractionEnabled = false;
    setStyle(style);
    gfx::Size s = sizeThatFits({});
    setFrame({0, 0, s.width, s.height});
    hidden = true;
}

void ActivityIndicator::setStyle(ActivityIndicatorStyle s) {
    style_ = s;
    color = s == ActivityIndicatorStyle::Gray ? gfx::Color::grey(128) : gfx::Color::white();
}

gfx::Size ActivityIndicator::sizeThatFits(gfx::Size) const {
    return style_ == ActivityIndicatorStyle::WhiteLarge ? gfx::Size{37, 37} : gfx::Size{20, 20};
}

void ActivityIndicator::startAnimating() {
    // Only the first start sets the clock, so repeated calls keep spinning without a jump.
    if (!animating_) startedAt_ = base::RunLoop::main().now();
    animating_ = true;
    hidden = false;
}

void ActivityIndicator::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped) hidden = true;
}

void ActivityIndicator::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    double size = std::min(bounds().width(), bounds().height());
    double cx = rect.x() + bounds().width() / 2, cy = rect.y() + bounds().height() / 2;
    double outer = size / 2, inner = outer * 0.45;
    // One turn a second, in twelve steps; the next frame at the next step.
    int head = 0;
    if (animating_) {
        // At 1.3 seconds, steps is 15, the head is spoke 3, and the next redraw falls 16/12
        // seconds after the start. When stopped, the head stays at spoke 0.
        const double steps = std::floor((base::RunLoop::main().now() - startedAt_) * 12);
        head = int(std::fmod(steps, 12));
        Display::redrawAt(startedAt_ + (steps + 1) / 12);
    }
    gfx::StrokeStyle s;
    s.cap = gfx::LineCap::Round;
    s.width = std::max(2.0, size / 10);
    for (int i = 0; i < 12; ++i) {
        double a = -std::numbers::pi / 2 + i * std::numbers::pi / 6;
        // Spokes behind the head fade: age 0 is fully opaque, and age 11 keeps 3/14 of the alpha.
        int age = (head - i + 12) % 12;
        s.color = color.withAlpha(color.a * (1.0 - age / 14.0));
        canvas.drawLine({cx + inner * std::cos(a), cy + inner * std::sin(a)},
                        {cx + (outer - s.width / 2) * std::cos(a), cy + (outer - s.width / 2) * std::sin(a)},
                        s);
    }
}

} // namespace ui
