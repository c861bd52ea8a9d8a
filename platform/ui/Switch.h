/*
 * Declares a control with a fixed 51 by 31 size that stays the same whatever frame or fit size it
 * is asked for, and three colours for its track, border and knob.
 */
#pragma once
// An on/off switch; a tap flips it and sends ValueChanged.
#include "ui/Control.h"

namespace ui {

class Switch : public Control {
public:
    Switch();
    explicit Switch(const gfx::Rect& frame);

    bool isOn() const { return on_; }
    // Sets the state without sending ValueChanged.
    void setOn(bool on, bool animated = false);
    Drawn<gfx::Color> onTintColor{this, gfx::Color::systemGreen()};
    Drawn<gfx::Color> tintColor{this, gfx::Color::rgb(229, 229, 234)};
    Drawn<gfx::Color> thumbTintColor{this, gfx::Color::white()};

    void setFrame(const gfx::Rect& frame) override;
    // The proposed size is ignored, matching the size that setFrame always forces.
    gfx::Size sizeThatFits(gfx::Size) const override { return {51, 31}; }
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

protected:
    void endTracking(const Touch& touch, bool inside) override;

private:
    // Flipped by endTracking and set by setOn; draw picks the track colour and knob side from it.
    Drawn<bool> on_{this, false};
};

} // namespace ui
