#pragma once
// The small progress ring of the product and investment rows: a pale track, a red arc drawn
// clockwise from the top over the sold fraction (it draws itself in 0.8 s), and a centre label
// with a percentage or a status word.
#include <memory>
#include <string>

#include "Theme.h"
#include "gfx/Path.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/LayerAnimation.h"
#include "ui/View.h"

class WCRedCicle : public ui::View {
public:
    explicit WCRedCicle(const gfx::Rect& frame);

    double radius{0};
    gfx::Point centerPoint;
    std::shared_ptr<ui::Label> centerLabel;
    // A second label under the centre; nothing gives it a text.
    std::shared_ptr<ui::Label> centerPeopleLabel;
    std::shared_ptr<ui::ShapeLayer> redLayer;
    gfx::Path redPath;
    std::shared_ptr<ui::LayerAnimation> animation;

    // Draws the arc over `percent` (a fraction, drawn clamped to 0…1) of the circle and shows
    // `centerLabelText`, or "%.0f%%" of the clamped percent × 100 when the text is empty; a percent
    // that is not a number draws no arc and no percentage. A text turns the centre label to
    // RGB(240,81,75) in 13 points for good.
    void showRedCircleWithPercent(double percent, const std::string& centerLabelText);

    static gfx::Color trackColor() { return gfx::Color::rgb(240, 159, 159); }
    static gfx::Color arcColor() { return gfx::Color::rgb(240, 81, 75); }
    static gfx::Color digitsColor() { return theme::kFigureRed; }

private:
    void drawBaseLayer();
};
