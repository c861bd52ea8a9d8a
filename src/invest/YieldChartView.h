#pragma once
// The demand product's seven-day yield chart: a line over fixed points with the area below it
// filled, faint background lines with the y axis's labels at their left, the x axis's labels
// below, and each point's label above its dot in the point-value font. It draws what it is given
// and takes no touches.
#include <string>
#include <vector>

#include "Theme.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/View.h"

class YieldChartView : public ui::View {
public:
    explicit YieldChartView(const gfx::Rect& frame);

    // Axis labels and background lines.
    gfx::Font axisFont{gfx::Font::named(theme::kChartFace, 10)};
    gfx::Color axisColor{0.48, 0.48, 0.49, 0.4};
    // The labels' margin at the side of the y axis.
    double yAxisLabelMargin{20};
    // The y axis runs from 0 to this value; its labels carry the suffix.
    double yAxisRange{98};
    std::string yAxisSuffix{"%"};
    // Positions 1, 2, … along the x axis and their labels.
    std::vector<std::string> xAxisLabels;
    // The plot: one value per x position.
    std::vector<double> values;
    gfx::Color fillColor{gfx::Color::rgb(188, 219, 245)};
    gfx::Color strokeColor{gfx::Color::rgb(124, 181, 236)};
    double strokeWidth{2};
    gfx::Color pointColor{0.18, 0.36, 0.41, 1};
    double dotSize{10};
    // One label per point ("1", "2", …), drawn above its dot in this font.
    std::vector<std::string> pointLabels;
    gfx::Font pointValueFont{gfx::Font::named(theme::kChartFace, 18)};

    // Where the point of x position `index` (from 0) stands, in the view's coordinates.
    gfx::Point pointAt(size_t index) const;

    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

private:
    gfx::Rect plotArea() const;
};
