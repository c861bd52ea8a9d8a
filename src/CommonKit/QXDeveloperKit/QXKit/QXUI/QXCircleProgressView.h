#pragma once
// A ring-shaped progress indicator: a full track ring and, over it, an arc that fills clockwise
// from the top by the share `progress` (0 to 1). Both strokes are `progressWidth` wide (5 at
// first). Paths are rebuilt from the view's size whenever a setter runs.
#include <memory>

#include "gfx/Color.h"
#include "gfx/Path.h"
#include "ui/Layer.h"
#include "ui/View.h"

class QXCircleProgressView : public ui::View {
public:
    explicit QXCircleProgressView(const gfx::Rect& frame);

    gfx::Color trackColor() const { return trackColor_; }
    void setTrackColor(gfx::Color color);
    gfx::Color progressColor() const { return progressColor_; }
    void setProgressColor(gfx::Color color);
    double progress() const { return progress_; }
    void setProgress(double progress);
    // Animated: the whole new arc is drawn from its start over 0.8 s (key "strokeEnd" on the
    // progress layer), whatever the earlier progress was.
    void setProgress(double progress, bool animated);
    double progressWidth() const { return progressWidth_; }
    void setProgressWidth(double width);

    const std::shared_ptr<ui::ShapeLayer>& trackLayer() const { return trackLayer_; }
    const std::shared_ptr<ui::ShapeLayer>& progressLayer() const { return progressLayer_; }

private:
    void setTrack();
    void setProgress();
    double radius() const;

    std::shared_ptr<ui::ShapeLayer> trackLayer_;
    std::shared_ptr<ui::ShapeLayer> progressLayer_;
    gfx::Path trackPath_;
    gfx::Path progressPath_;
    gfx::Color trackColor_{gfx::Color::clear()};
    gfx::Color progressColor_{gfx::Color::clear()};
    double progress_{0};
    double progressWidth_{0};
};
