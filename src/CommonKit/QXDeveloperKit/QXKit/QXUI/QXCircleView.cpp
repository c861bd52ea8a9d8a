/*
 * A single shape layer, filled with the centre colour and stroked with the outer colour, draws a
 * circle centred in the bounds with a radius taken from the width.
 */
#include "QXUI/QXCircleView.h"

#include <numbers>

namespace {

gfx::Path ring(const gfx::Rect& bounds, double radius) {
    gfx::Point middle{bounds.width() / 2, bounds.height() / 2};
    return gfx::Path::arc(middle, radius, 0, 2 * std::numbers::pi, true);
}

} // namespace

QXCircleView::QXCircleView(const gfx::Rect& frame) : ui::View(frame) {
    trackLayer_ = std::make_shared<ui::ShapeLayer>();
    trackLayer_->frame = bounds();
    layer.addSublayer(trackLayer_);
    // Starts 10 points in from the edge; setOuterWidth instead sets the radius so the stroke's
    // outer edge meets the width: 100 wide with width 4 gives 48.
    bezierPath_ = ring(bounds(), width() / 2 - 10);
    trackLayer_->path = bezierPath_;
    trackLayer_->fillColor = centerColor_;
    trackLayer_->strokeColor = outerColor_;
    trackLayer_->lineWidth = outerWidth_;
}

void QXCircleView::setCenterColor(gfx::Color color) {
    centerColor_ = color;
    trackLayer_->fillColor = color;
}

void QXCircleView::setOuterColor(gfx::Color color) {
    outerColor_ = color;
    trackLayer_->strokeColor = color;
}

void QXCircleView::setOuterWidth(double width) {
    outerWidth_ = width;
    trackLayer_->lineWidth = width;
    bezierPath_ = ring(bounds(), this->width() / 2 - width / 2);
    trackLayer_->path = bezierPath_;
}
