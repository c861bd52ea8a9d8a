#pragma once
// An on/off switch; a tap flips it and sends ValueChanged.
#include "ui/Control.h"

namespace ui {

class Switch : public Control {
public:
    Switch();
    explicit Switch(const gfx::Rect& frame);

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    gfx::Color onTintColor{gfx::Color::systemGreen()};
    gfx::Color tintColor{gfx::Color::rgb(229, 229, 234)};
    gfx::Color thumbTintColor{gfx::Color::white()};

    void setFrame(const gfx::Rect& frame) override;
    gfx::Size sizeThatFits(gfx::Size) const override { return {51, 31}; }
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

protected:
    void endTracking(const Touch& touch, bool inside) override;

private:
    bool on_{false};
};

} // namespace ui
