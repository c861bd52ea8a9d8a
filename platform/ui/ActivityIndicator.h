#pragma once
// The spinning "busy" indicator: twelve spokes whose brightness turns with the run loop's clock.
#include "ui/View.h"

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

class ActivityIndicator : public View {
public:
    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle s);
    Drawn<gfx::Color> color{this};
    bool hidesWhenStopped{true};
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    gfx::Size sizeThatFits(gfx::Size) const override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

private:
    ActivityIndicatorStyle style_;
    Drawn<bool> animating_{this, false};
    double startedAt_{0};
};

} // namespace ui
