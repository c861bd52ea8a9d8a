#pragma once
// A plain ring with a fill inside it, drawn by one shape layer as large as the view. A new view
// shows a red ring 20 points wide with its outer edge on the view's edge, filled blue.
#include <memory>

#include "gfx/Color.h"
#include "gfx/Path.h"
#include "ui/Layer.h"
#include "ui/View.h"

class QXCircleView : public ui::View {
public:
    explicit QXCircleView(const gfx::Rect& frame);

    gfx::Color centerColor() const { return centerColor_; }
    void setCenterColor(gfx::Color color);
    gfx::Color outerColor() const { return outerColor_; }
    void setOuterColor(gfx::Color color);
    double outerWidth() const { return outerWidth_; }
    // The ring's width; the ring is redrawn so that its outer edge stays on the view's edge.
    void setOuterWidth(double width);

    const std::shared_ptr<ui::ShapeLayer>& trackLayer() const { return trackLayer_; }
    const gfx::Path& bezierPath() const { return bezierPath_; }

private:
    std::shared_ptr<ui::ShapeLayer> trackLayer_;
    gfx::Path bezierPath_;
    gfx::Color centerColor_{gfx::Color::blue()};
    gfx::Color outerColor_{gfx::Color::red()};
    double outerWidth_{20};
};
