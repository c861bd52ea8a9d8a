/*
 * Holds the switch's on/off state and draws it at a fixed 51 by 31 size. A tap that lifts inside
 * flips the state and sends ValueChanged, while setOn only stores the value.
 */
#include "ui/Switch.h"

namespace ui {

Switch::Switch() : Control(gfx::Rect{0, 0, 51, 31}) {}

Switch::Switch(const gfx::Rect& frame) : Control(gfx::Rect{frame.x(), frame.y(), 51, 31}) {}

// A switch keeps its own size whatever frame it is given.
void Switch::setFrame(const gfx::Rect& frame) {
    Control::setFrame({frame.x(), frame.y(), 51, 31});
}

// Stores the state without sending ValueChanged, so only a tap notifies the control's targets.
void Switch::setOn(bool on, bool) {
    on_ = on;
}

// A touch that lifts outside the switch leaves it unchanged and sends nothing.
void Switch::endTracking(const Touch&, bool inside) {
    if (!inside) return;
    on_ = !on_;
    sendActionsForControlEvents(ValueChanged);
}

void Switch::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    // Drawn at the origin of `rect` with the fixed size, whatever the rect's own width and height.
    gfx::Rect b{rect.x(), rect.y(), 51, 31};
    double alpha = enabled() ? 1.0 : 0.5;
    if (on_) {
        canvas.fillRoundedRect(b, 15.5, onTintColor.withAlpha(onTintColor.a * alpha));
    } else {
        canvas.fillRoundedRect(b, 15.5, tintColor.withAlpha(alpha));
        canvas.fillRoundedRect(b.insetBy(1.5, 1.5), 14, gfx::Color::white().withAlpha(alpha));
    }
    // The 27-point knob sits 2 points in from either end: when on, x = 51 − 29 = 22, so it ends at
    // 49.
    gfx::Rect knob{on_ ? b.maxX() - 29 : b.x() + 2, b.y() + 2, 27, 27};
    canvas.drawShadow(knob, 13.5, gfx::Color::black().withAlpha(0.25), {0, 2}, 2);
    canvas.fillEllipse(knob, thumbTintColor);
    canvas.strokeEllipse(knob, 0.5, gfx::Color::black().withAlpha(0.08));
}

} // namespace ui
