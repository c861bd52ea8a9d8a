/*
 * Two shape layers over the view's bounds, track below and progress above, whose paths are rebuilt
 * from the view's current width, the stored stroke width and the progress; the colour setters only
 * restroke.
 */
#include "QXUI/QXCircleProgressView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/LayerAnimation.h"

namespace {
// Angle of the ring's top point, where the progress arc starts.
constexpr double kTop = -std::numbers::pi / 2;
}

QXCircleProgressView::QXCircleProgressView(const gfx::Rect& frame) : ui::View(frame) {
    trackLayer_ = std::make_shared<ui::ShapeLayer>();
    trackLayer_->frame = bounds();
    layer.addSublayer(trackLayer_);
    progressLayer_ = std::make_shared<ui::ShapeLayer>();
    progressLayer_->frame = bounds();
    progressLayer_->lineCap = gfx::LineCap::Square;
    layer.addSublayer(progressLayer_);
    // Runs after both layers exist, since it sets their widths and builds both paths.
    setProgressWidth(5);
}

double QXCircleProgressView::radius() const {
    // Half the stroke lies outside the path, so this keeps the stroke inside the width: 100 wide
    // with stroke 5 gives 47.5.
    return (width() - progressWidth_) / 2;
}

void QXCircleProgressView::setProgressWidth(double width) {
    progressWidth_ = width;
    trackLayer_->lineWidth = width;
    progressLayer_->lineWidth = width;
    setTrack();
    setProgress();
}

void QXCircleProgressView::setTrack() {
    trackPath_ = gfx::Path::arc({width() / 2, height() / 2}, radius(), 0, 2 * std::numbers::pi, true);
    trackLayer_->path = trackPath_;
}

void QXCircleProgressView::setProgress() {
    // Drawn clamped to the ring: a figure past 1 would wind the arc round and round (a million
    // turns for a server's "1000000"); one that is not a number draws nothing.
    if (std::isnan(progress_)) {
        progressPath_ = gfx::Path();
    } else {
        // Example: progress 0.25 draws a quarter turn from the top, ending at kTop + π/2 = 0.
        const double shown = std::clamp(progress_, 0.0, 1.0);
        progressPath_ = gfx::Path::arc({width() / 2, height() / 2}, radius(), kTop,
                                       kTop + shown * 2 * std::numbers::pi, true);
    }
    progressLayer_->path = progressPath_;
}

void QXCircleProgressView::setTrackColor(gfx::Color color) {
    trackColor_ = color;
    trackLayer_->strokeColor = color;
}

void QXCircleProgressView::setProgressColor(gfx::Color color) {
    progressColor_ = color;
    progressLayer_->strokeColor = color;
}

void QXCircleProgressView::setProgress(double progress) {
    progress_ = progress;
    setProgress();
}

void QXCircleProgressView::setProgress(double progress, bool animated) {
    if (animated)
        progressLayer_->addAnimation(ui::LayerAnimation::basic("strokeEnd", 0, 1, 0.8), "strokeEnd");
    setProgress(progress);
}
