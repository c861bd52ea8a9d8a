/*
 * Draws a line chart into a plot area that leaves a margin at the left for the y labels and a
 * strip below for the x labels. pointAt maps each position to view coordinates for the x labels,
 * the line, the fill and the dots, so they line up. draw paints back to front: background lines
 * and y labels, x labels, fill, line, then dots with their labels.
 */
#include "YieldChartView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gfx/Canvas.h"
#include "gfx/Path.h"

namespace {
// Height kept under the plot for the x axis's labels.
constexpr double kXAxisHeight = 18;
// Background lines, the base line included.
constexpr int kLines = 5;

// %g keeps labels short: 24.5 becomes "24.5%" and 0 becomes "0%".
std::string yLabel(double value, const std::string& suffix) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text + suffix;
}
} // namespace

YieldChartView::YieldChartView(const gfx::Rect& frame) : ui::View(frame) {
    userInteractionEnabled = false;
}

gfx::Rect YieldChartView::plotArea() const {
    // The y axis's labels stand in the margin at the left; half a dot of room at the top and right.
    const double left = yAxisLabelMargin + 22;
    // With the default dot size of 10, the plot starts 9 below the top. Its width and height never
    // go below zero.
    const double top = dotSize / 2 + 4;
    return {left, top, std::max(0.0, width() - left - dotSize / 2 - 4),
            std::max(0.0, height() - top - kXAxisHeight)};
}

gfx::Point YieldChartView::pointAt(size_t index) const {
    const gfx::Rect area = plotArea();
    const size_t count = std::max<size_t>(xAxisLabels.size(), values.size());
    // Positions spread evenly from the plot's left edge to its right: 8 positions over 300 give a
    // step of 300 / 7 ≈ 42.9. A single position sits at the left.
    const double step = count > 1 ? area.width() / double(count - 1) : 0;
    // Figures from the server are drawn inside the plot: clamped to the axis, a figure that is
    // not a number (or an axis that is not a finite range) on the base line.
    const bool range = std::isfinite(yAxisRange) && yAxisRange > 0;
    const double raw = index < values.size() ? values[index] : 0;
    // With the range 98, a value of 120 is drawn at 98 (the top) and −3 at 0 (the base line).
    const double value = range && !std::isnan(raw) ? std::clamp(raw, 0.0, yAxisRange) : 0;
    const double fraction = range ? value / yAxisRange : 0;
    return {area.x() + step * double(index), area.maxY() - fraction * area.height()};
}

void YieldChartView::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    ui::View::draw(canvas, rect);
    const gfx::Rect area = plotArea();
    gfx::TextStyle label;
    label.font = axisFont;
    label.color = axisColor;
    label.alignment = gfx::TextAlignment::Right;
    for (int i = 0; i < kLines; ++i) {
        // i = 0 is the base line and i = 4 the top. With the range 98, the labels read 0, 24.5,
        // 49, 73.5 and 98.
        const double y = area.maxY() - area.height() * i / (kLines - 1);
        gfx::StrokeStyle line;
        line.color = axisColor;
        line.width = 0.5;
        canvas.drawLine({area.x(), y}, {area.maxX(), y}, line);
        canvas.drawText(yLabel(yAxisRange * i / (kLines - 1), yAxisSuffix), {0, y - 7, area.x() - 4, 14},
                        label);
    }
    label.alignment = gfx::TextAlignment::Center;
    for (size_t i = 0; i < xAxisLabels.size(); ++i) {
        const gfx::Point p = pointAt(i);
        canvas.drawText(xAxisLabels[i], {p.x - 25, area.maxY() + 3, 50, 14}, label);
    }
    if (values.empty()) return;

    gfx::Path stroke;
    gfx::Path fill;
    // The fill starts on the base line under the first point, follows the points, drops under the
    // last point and closes, so it covers only the area below the line.
    fill.moveTo({pointAt(0).x, area.maxY()});
    for (size_t i = 0; i < values.size(); ++i) {
        const gfx::Point p = pointAt(i);
        if (i == 0)
            stroke.moveTo(p);
        else
            stroke.lineTo(p);
        fill.lineTo(p);
    }
    fill.lineTo({pointAt(values.size() - 1).x, area.maxY()});
    fill.close();
    canvas.fillPath(fill, fillColor);
    gfx::StrokeStyle style;
    style.color = strokeColor;
    style.width = strokeWidth;
    style.join = gfx::LineJoin::Round;
    canvas.strokePath(stroke, style);
    gfx::TextStyle pointLabel;
    pointLabel.font = pointValueFont;
    pointLabel.color = pointColor;
    pointLabel.alignment = gfx::TextAlignment::Center;
    const double labelHeight = pointValueFont.lineHeight();
    for (size_t i = 0; i < values.size(); ++i) {
        const gfx::Point p = pointAt(i);
        // A coloured disc 2 smaller on each side sits on a white disc, which leaves a white ring.
        // For dotSize 10, the coloured part is 6 across.
        canvas.fillEllipse({p.x - dotSize / 2, p.y - dotSize / 2, dotSize, dotSize}, gfx::Color::white());
        canvas.fillEllipse({p.x - dotSize / 2 + 2, p.y - dotSize / 2 + 2, dotSize - 4, dotSize - 4},
                           pointColor);
        if (i < pointLabels.size())
            canvas.drawText(pointLabels[i], {p.x - 30, p.y - dotSize / 2 - 2 - labelHeight, 60, labelHeight},
                            pointLabel);
    }
}
