#pragma once
// A straight bar progress indicator with rounded ends: the full track and, over it, a stroke as
// long as the share `progress` (0 to 1), hidden at exactly 0. Both strokes are half the view's
// height wide. The view clips to its bounds, so the rounded end of a full bar stays inside it.
#include <memory>

#include "gfx/Color.h"
#include "gfx/Path.h"
#include "ui/Layer.h"
#include "ui/View.h"

class QXProgressView : public ui::View {
public:
    explicit QXProgressView(const gfx::Rect& frame);

    gfx::Color trackColor() const { return trackColor_; }
    void setTrackColor(gfx::Color color);
    gfx::Color progressColor() const { return progressColor_; }
    void setProgressColor(gfx::Color color);
    double progress() const { return progress_; }
    void setProgress(double progress);
    // Animated: the whole new stroke is drawn from its start over 0.8 s (key "strokeEnd").
    void setProgress(double progress, bool animated);

    const std::shared_ptr<ui::ShapeLayer>& trackLayer() const { return trackLayer_; }
    const std::shared_ptr<ui::ShapeLayer>& progressLayer() const { return progressLayer_; }

private:
    void setTrack();
    void setProgress();

    std::shared_ptr<ui::ShapeLayer> trackLayer_;
    std::shared_ptr<ui::ShapeLayer> progressLayer_;
    gfx::Path trackPath_;
    gfx::Path progressPath_;
    gfx::Color trackColor_{gfx::Color::clear()};
    gfx::Color progressColor_{gfx::Color::clear()};
    double progress_{0};
};
