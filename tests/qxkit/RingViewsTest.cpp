/*
 * Checks the ring and bar progress views through the shape layers they build: stroke colours and
 * widths, arc centre, radius and angles, and the bar's line ends. A rendered screenshot of all of
 * them is taken as well. Each radius is half the view size minus half the stroke width, so the
 * stroke stays inside the view. Animated changes are checked by advancing the main run loop's
 * manual clock.
 */
#include <cmath>
#include <memory>
#include <numbers>

#include <gtest/gtest.h>

#include "KitViewTestSupport.h"
#include "QXUI/QXCircleProgressView.h"
#include "QXUI/QXCircleView.h"
#include "QXUI/QXProgressView.h"
#include "ui/LayerAnimation.h"

namespace {

using RingViewsTest = KitViewTest;
using Op = gfx::Path::Op;

// Returns the first Arc element of the path. If there is none, it records a failure and returns a
// static Close element, so callers can still read its fields.
const gfx::Path::Element& onlyArc(const gfx::Path& path) {
    static const gfx::Path::Element none{Op::Close, {}, {}, {}, 0, 0, 0, true};
    for (const auto& e : path.elements())
        if (e.op == Op::Arc) return e;
    ADD_FAILURE() << "no arc in the path";
    return none;
}

TEST_F(RingViewsTest, CircleViewIsARedRingOnTheEdgeFilledBlue) {
    auto ring = std::make_shared<QXCircleView>(gfx::Rect{20, 100, 100, 100});
    const auto& layer = *ring->trackLayer();
    EXPECT_EQ(layer.frame, (gfx::Rect{0, 0, 100, 100}));
    EXPECT_EQ(layer.strokeColor, gfx::Color::red());
    EXPECT_EQ(layer.fillColor, gfx::Color::blue());
    EXPECT_EQ(layer.lineWidth, 20);
    auto arc = onlyArc(layer.path);
    EXPECT_EQ(arc.p0, (gfx::Point{50, 50}));
    EXPECT_EQ(arc.radius, 40); // outer edge 40 + 20 / 2 on the view's edge
    EXPECT_NEAR(arc.end - arc.start, 2 * std::numbers::pi, 1e-12);
    screen->addSubview(ring);

    auto thin = std::make_shared<QXCircleView>(gfx::Rect{140, 100, 100, 100});
    thin->setOuterWidth(4);
    thin->setOuterColor(gfx::Color::rgb(19, 184, 245));
    thin->setCenterColor(gfx::Color::white());
    EXPECT_EQ(thin->trackLayer()->lineWidth, 4);
    // With width 4 the radius becomes 50 - 4 / 2 = 48.
    EXPECT_EQ(onlyArc(thin->trackLayer()->path).radius, 48);
    EXPECT_EQ(thin->trackLayer()->strokeColor, gfx::Color::rgb(19, 184, 245));
    EXPECT_EQ(thin->outerWidth(), 4);
    screen->addSubview(thin);

    auto progress = std::make_shared<QXCircleProgressView>(gfx::Rect{260, 100, 100, 100});
    progress->setTrackColor(gfx::Color::grey(225));
    progress->setProgressColor(gfx::Color::rgb(255, 102, 0));
    progress->setProgress(0.25);
    screen->addSubview(progress);

    auto bar = std::make_shared<QXProgressView>(gfx::Rect{20, 240, 335, 12});
    bar->setTrackColor(gfx::Color::grey(225));
    bar->setProgressColor(gfx::Color::rgb(19, 184, 245));
    bar->setProgress(0.6);
    screen->addSubview(bar);
    auto full = std::make_shared<QXProgressView>(gfx::Rect{20, 270, 335, 12});
    full->setTrackColor(gfx::Color::grey(225));
    full->setProgressColor(gfx::Color::rgb(19, 184, 245));
    full->setProgress(1);
    screen->addSubview(full);
    shot("kit-ring-and-bar-views");

    // The full bar's rounded end stays inside the view: nothing is drawn right of it.
    auto image = driver.render();
    // The render has two pixels per point, so point (354, 276) is pixel (708, 552). y 276 is the
    // middle of the full bar (270 to 282), and x 357 lies right of its end at 355.
    const int y = int(276 * 2);
    EXPECT_NE(image->pixel(int(354 * 2), y), gfx::Color::white());
    EXPECT_EQ(image->pixel(int(357 * 2), y), gfx::Color::white());
}

TEST_F(RingViewsTest, CircleProgressArcRunsClockwiseFromTheTop) {
    QXCircleProgressView view(gfx::Rect{0, 0, 100, 100});
    EXPECT_EQ(view.progressWidth(), 5);
    view.setProgress(0.25);
    auto arc = onlyArc(view.progressLayer()->path);
    // The default width 5 gives radius 50 - 5 / 2 = 47.5, and a quarter turn runs from the top at
    // -pi/2 to 0.
    EXPECT_EQ(arc.radius, 47.5);
    EXPECT_DOUBLE_EQ(arc.start, -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(arc.end, 0);
    EXPECT_TRUE(arc.clockwise);
    EXPECT_EQ(view.progressLayer()->lineWidth, 5);
    EXPECT_EQ(view.progressLayer()->lineCap, gfx::LineCap::Square);
    EXPECT_EQ(onlyArc(view.trackLayer()->path).radius, 47.5);

    view.setProgressWidth(10);
    // A new width rebuilds both paths with radius 50 - 10 / 2 = 45 and keeps the progress at 0.25.
    EXPECT_EQ(onlyArc(view.trackLayer()->path).radius, 45);
    EXPECT_EQ(onlyArc(view.progressLayer()->path).radius, 45);
    EXPECT_DOUBLE_EQ(onlyArc(view.progressLayer()->path).end, 0);
    EXPECT_EQ(view.trackLayer()->lineWidth, 10);
}

TEST_F(RingViewsTest, BarHidesItsStrokeOnlyAtZero) {
    QXProgressView bar(gfx::Rect{0, 0, 200, 8});
    EXPECT_TRUE(bar.clipsToBounds());
    EXPECT_TRUE(bar.progressLayer()->path.isEmpty());
    EXPECT_EQ(bar.trackLayer()->lineWidth, 4);
    EXPECT_EQ(bar.trackLayer()->lineCap, gfx::LineCap::Round);
    const auto& track = bar.trackLayer()->path.elements();
    ASSERT_EQ(track.size(), 2u);
    // The track runs along the vertical middle (8 / 2 = 4) from x 2 to 204.
    EXPECT_EQ(track[0].p0, (gfx::Point{2, 4}));
    EXPECT_EQ(track[1].p0, (gfx::Point{204, 4}));

    struct Case {
        double progress;
        bool hidden;
        double endX;
    };
    // Progress p ends the path at x = 4 + 200 * p, so 0.001 gives 4.2. At 0 the path remains but
    // the layer is hidden, and the last case checks that it is hidden again after other values.
    for (const Case c : {Case{0, true, 4}, Case{0.001, false, 4.2}, Case{0.5, false, 104},
                         Case{1, false, 204}, Case{0, true, 4}}) {
        bar.setProgress(c.progress);
        EXPECT_EQ(bar.progressLayer()->hidden, c.hidden) << c.progress;
        ASSERT_EQ(bar.progressLayer()->path.elements().size(), 2u);
        EXPECT_DOUBLE_EQ(bar.progressLayer()->path.elements()[1].p0.x, c.endX) << c.progress;
    }
}

TEST_F(RingViewsTest, AnimatedProgressReplaysTheStrokeFromItsStart) {
    QXCircleProgressView ring(gfx::Rect{0, 0, 100, 100});
    QXProgressView bar(gfx::Rect{0, 0, 200, 8});
    ring.setProgress(0.5);
    bar.setProgress(0.5);
    EXPECT_FALSE(ring.progressLayer()->hasAnimations());

    ring.setProgress(0.8, true);
    bar.setProgress(0.3, true);
    const ui::ShapeLayer* layers[] = {ring.progressLayer().get(), bar.progressLayer().get()};
    for (const auto* layer : layers) {
        auto anim = layer->animationForKey("strokeEnd");
        ASSERT_TRUE(anim);
        EXPECT_EQ(anim->duration, 0.8);
        // The animation replays the whole stroke from 0 to 1 over 0.8 seconds, whichever way the
        // progress moved, so it starts at 0 even for the bar going down to 0.3.
        EXPECT_NEAR(layer->presentationValue("strokeEnd", 1), 0, 1e-9);
    }
    base::RunLoop::main().advance(0.4);
    for (const auto* layer : layers) {
        EXPECT_GT(layer->presentationValue("strokeEnd", 1), 0.1);
        EXPECT_LT(layer->presentationValue("strokeEnd", 1), 0.9);
    }
    base::RunLoop::main().advance(0.5);
    for (const auto* layer : layers)
        EXPECT_EQ(layer->presentationValue("strokeEnd", 1), 1);
    // The path takes the final value at once: the arc ends 0.8 of a turn clockwise from the top.
    EXPECT_DOUBLE_EQ(onlyArc(ring.progressLayer()->path).end,
                     -std::numbers::pi / 2 + 0.8 * 2 * std::numbers::pi);
    EXPECT_EQ(ring.progress(), 0.8);
    EXPECT_EQ(bar.progress(), 0.3);

    // Without animation the new value is drawn at once.
    ring.setProgress(0.1, false);
    EXPECT_FALSE(ring.progressLayer()->animationForKey("strokeEnd"));
    // No animation is added, so the presented strokeEnd is already the full 1.
    EXPECT_EQ(ring.progressLayer()->presentationValue("strokeEnd", 1), 1);
}

} // namespace
