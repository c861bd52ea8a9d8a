/*
 * Draws a rounded bar from two shape layers: the track, then the progress stroke added after it so
 * it lies on top. Both paths are rebuilt from the view's current height and width: setTrack once
 * in the constructor, and the private setProgress on each public setProgress. The colour setters
 * keep the stored colour and the layer's stroke colour in step. The animated setter attaches its
 * animation first, then redraws.
 */
#include "QXUI/QXProgressView.h"

#include <algorithm>
#include <cmath>

#include "ui/LayerAnimation.h"

QXProgressView::QXProgressView(const gfx::Rect& frame) : ui::View(frame) {
    setClipsToBounds(true);
    for (auto* shape : {&trackLayer_, &progressLayer_}) {
        *shape = std::make_shared<ui::ShapeLayer>();
        (*shape)->frame = bounds();
        (*shape)->lineCap = gfx::LineCap::Round;
        (*shape)->lineWidth = height() / 2;
        layer.addSublayer(*shape);
    }
    setTrack();
}

void QXProgressView::setTrack() {
    double h = height();
    trackPath_ = gfx::Path();
    // The start at h / 4 lets the round cap, which reaches h / 4 back, touch x 0. The end, h / 2
    // past the width, is trimmed by the clip. Example with h 20 and width 200: the line runs from
    // (5, 10) to (210, 10) and the stroke from x 0 to 215, clipped at 200.
    trackPath_.moveTo({h / 4, h / 2});
    trackPath_.lineTo({h / 2 + width(), h / 2});
    trackLayer_->path = trackPath_;
}

void QXProgressView::setProgress() {
    // Drawn clamped to the bar; a figure that is not a number draws nothing.
    const double shown = std::isnan(progress_) ? 0.0 : std::clamp(progress_, 0.0, 1.0);
    double h = height();
    progressPath_ = gfx::Path();
    progressPath_.moveTo({h / 4, h / 2});
    // Progress 0.5 on a 200 by 20 view ends the line at 10 + 100 = 110.
    progressPath_.lineTo({h / 2 + width() * shown, h / 2});
    progressLayer_->path = progressPath_;
    // Only a shown share of exactly 0, including NaN or negative input, hides the stroke.
    progressLayer_->hidden = shown == 0;
}

void QXProgressView::setTrackColor(gfx::Color color) {
    trackColor_ = color;
    trackLayer_->strokeColor = color;
}

void QXProgressView::setProgressColor(gfx::Color color) {
    progressColor_ = color;
    progressLayer_->strokeColor = color;
}

void QXProgressView::setProgress(double progress) {
    progress_ = progress;
    setProgress();
}

void QXProgressView::setProgress(double progress, bool animated) {
    // The animation is attached before the path changes, so it plays over the new path.
    if (animated)
        progressLayer_->addAnimation(ui::LayerAnimation::basic("strokeEnd", 0, 1, 0.8), "strokeEnd");
    setProgress(progress);
}
