/*
 * Tests UI behaviour that runs on time under a manual clock: a two-wheel picker selected from code
 * and by touch, view animations in block and begin/commit form, basic and keyframe layer
 * animations, and animated, paged scrolling. Each test builds its views under the fixture's root
 * and moves time only through the driver's advance, so checks made between advances see in-between
 * states.
 */
#include <gtest/gtest.h>

#include "base/RunLoop.h"
#include "ui/LayerAnimation.h"
#include "ui/PickerView.h"
#include "ui/ScrollView.h"
#include "ui/UiDriver.h"

using namespace ui;
using testsupport::UiDriver;

namespace {

// Wheel is both the data source and the delegate: 5 rows in component 0 and 3 in component 1,
// titles "component:row", and each didSelectRow recorded as a (row, component) pair.
class Wheel : public PickerViewDataSource, public PickerViewDelegate {
public:
    std::vector<std::pair<int, int>> picked;
    int numberOfComponentsInPickerView(PickerView&) override { return 2; }
    int numberOfRowsInComponent(PickerView&, int c) override { return c == 0 ? 5 : 3; }
    std::string titleForRow(PickerView&, int r, int c) override {
        return std::to_string(c) + ":" + std::to_string(r);
    }
    void didSelectRow(PickerView&, int r, int c) override { picked.emplace_back(r, c); }
};

// Members are built in declaration order, so the clock scope exists before root and driver are
// made and is destroyed after them.
class UiTimeTest : public ::testing::Test {
protected:
    testsupport::ManualClockScope clock;
    std::shared_ptr<View> root = std::make_shared<View>(gfx::Rect{0, 0, 375, 667});
    UiDriver driver{root};
};

} // namespace

TEST_F(UiTimeTest, PickerSelectFromCodeDoesNotCallDelegateButAPickDoes) {
    auto picker = std::make_shared<PickerView>(gfx::Rect{0, 400, 375, 216});
    auto wheel = std::make_shared<Wheel>();
    picker->dataSource = wheel;
    picker->delegate = wheel;
    root->addSubview(picker);
    picker->selectRow(3, 0, true);
    picker->selectRow(9, 1, false); // clamped to the last row
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    // Component 1 has 3 rows, so the requested row 9 clamps to 2.
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    // Neither selectRow call, animated or not, reaches didSelectRow.
    EXPECT_TRUE(wheel->picked.empty());

    driver.pickRow(*picker, 1, 0);
    EXPECT_EQ(wheel->picked, (std::vector<std::pair<int, int>>{{1, 0}}));
    // A tap one row below the middle of the first wheel turns it by one.
    gfx::Rect col = picker->componentRect(0);
    // 108 is half the picker's 216-point height, the wheel's middle; 32 more lands below it,
    // turning the wheel from row 1 to row 2.
    driver.tapAt(picker->convertPointToView({col.midX(), 108 + 32}, root.get()));
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    EXPECT_EQ(wheel->picked.back(), (std::pair<int, int>{2, 0}));
}

TEST_F(UiTimeTest, AnimationsReachTheirFinalStateAndAlwaysComplete) {
    auto v = std::make_shared<View>(gfx::Rect{0, 0, 100, 100});
    root->addSubview(v);
    std::vector<bool> done;
    View::animate(
        0.3,
        [&] {
            v->setFrame({50, 60, 200, 100});
            v->setAlpha(0);
            v->setTransform(Transform::scale(0.01, 0.01));
        },
        [&](bool finished) { done.push_back(finished); });
    // Model values are final at once; the drawing moves over the duration.
    EXPECT_EQ(v->frame(), (gfx::Rect{50, 60, 200, 100}));
    driver.advance(0.15);
    EXPECT_TRUE(v->isAnimating());
    // Halfway through the 0.3 s, the drawn values lie between start and end: alpha still above 0.1
    // and x still short of 50.
    EXPECT_GT(v->presentationAlpha(), 0.1);
    EXPECT_LT(v->presentationFrame().x(), 50);
    EXPECT_TRUE(done.empty());
    driver.advance(0.15);
    EXPECT_FALSE(v->isAnimating());
    EXPECT_EQ(v->presentationFrame(), (gfx::Rect{50, 60, 200, 100}));
    EXPECT_EQ(v->presentationAlpha(), 0);
    EXPECT_EQ(done, (std::vector<bool>{true}));

    // An animation of nothing still completes; one replaced by a later one reports unfinished.
    View::animate(
        0.2, [] {}, [&](bool f) { done.push_back(f); });
    // This center animation is replaced by the next one on the same property, so its completion
    // gets false.
    View::animate(
        0.5,
        [&] {
            v->setCenter({10, 10});
        },
        [&](bool f) { done.push_back(f); });
    View::animate(
        0.5,
        [&] {
            v->setCenter({20, 20});
        },
        [&](bool f) { done.push_back(f); });
    // The vector now holds the earlier true, the empty animation's true, the replaced animation's
    // false and the last one's true.
    driver.advance(1);
    EXPECT_EQ(done, (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(v->center(), (gfx::Point{20, 20}));
}

TEST_F(UiTimeTest, OldStyleAnimationContextTakesDurationSetLate) {
    auto v = std::make_shared<View>(gfx::Rect{0, 0, 10, 10});
    root->addSubview(v);
    std::string stopped;
    View::beginAnimations("slide");
    v->setCenter({100, 100});
    // The duration is set after the change but before the commit and still applies: half a second
    // in, the view is still animating.
    View::setAnimationDuration(1.0);
    View::setAnimationDidStop([&](const std::string& name, bool) { stopped = name; });
    View::commitAnimations();
    driver.advance(0.5);
    EXPECT_TRUE(v->isAnimating());
    EXPECT_TRUE(stopped.empty());
    driver.advance(0.5);
    EXPECT_EQ(stopped, "slide");
    EXPECT_FALSE(v->isAnimating());
}

TEST_F(UiTimeTest, LayerAnimationsDriveStrokeEndAndKeepTheirLastValue) {
    auto v = std::make_shared<View>(gfx::Rect{0, 0, 100, 100});
    auto ring = std::make_shared<ShapeLayer>();
    ring->path = gfx::Path::arc({50, 50}, 40, -1.5708, 4.7124, true);
    ring->strokeColor = gfx::Color::red();
    v->layer.addSublayer(ring);
    auto grow = LayerAnimation::basic("strokeEnd", 0, 1, 0.8);
    int stops = 0;
    // Adds 1 for a finished stop and 100 otherwise, so a count of exactly 1 means one finished
    // stop and no unfinished one.
    grow->didStop = [&](LayerAnimation&, bool finished) { stops += finished ? 1 : 100; };
    ring->addAnimation(grow, "strokeEnd");
    EXPECT_EQ(ring->presentationValue("strokeEnd", 1), 0);
    driver.advance(0.4);
    EXPECT_NEAR(ring->presentationValue("strokeEnd", 1), 0.5, 0.01);
    driver.advance(0.4);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(ring->animationForKey("strokeEnd"), nullptr); // removed on completion

    // A keyframe scale kept at its end (fill forwards, not removed).
    auto pop = LayerAnimation::keyframe("transform", {0.5, 1.2, 1.0}, 0.3);
    pop->removedOnCompletion = false;
    pop->fillMode = FillMode::Forwards;
    v->layer.addAnimation(pop, "pop");
    // The keyframe starts at 0.5 and reaches 1.2 at half its 0.3 s. With Forwards fill and removal
    // turned off, it then holds 1.0 and stays attached under "pop".
    EXPECT_EQ(v->presentationTransform().a, 0.5);
    driver.advance(0.15);
    EXPECT_NEAR(v->presentationTransform().a, 1.2, 0.01);
    driver.advance(1);
    EXPECT_EQ(v->presentationTransform().a, 1.0);
    EXPECT_TRUE(v->layer.animationForKey("pop"));

    // Removing a running animation stops it unfinished, once.
    auto fade = LayerAnimation::basic("opacity", 1, 0, 1);
    int unfinished = 0;
    // The weights are reversed from the earlier test: 1 per unfinished stop, 100 per finished one.
    fade->didStop = [&](LayerAnimation&, bool f) { unfinished += f ? 100 : 1; };
    v->layer.addAnimation(fade, "fade");
    v->layer.removeAnimation("fade");
    driver.advance(2);
    EXPECT_EQ(unfinished, 1);
}

TEST_F(UiTimeTest, AnimatedScrollAndPagingSettleOnTheClock) {
    class Pages : public ScrollViewDelegate {
    public:
        int ended{0};
        void scrollViewDidEndDecelerating(ScrollView&) override { ++ended; }
    };
    auto sv = std::make_shared<ScrollView>(gfx::Rect{0, 0, 300, 200});
    sv->setContentSize({900, 200});
    sv->pagingEnabled = true;
    auto pages = std::make_shared<Pages>();
    sv->setDelegate(pages);
    root->addSubview(sv);
    bool done = false;
    sv->setContentOffset({300, 0}, true, [&] { done = true; });
    // An animated offset change leaves the offset at 0 until the clock moves.
    EXPECT_EQ(sv->contentOffset().x, 0);
    driver.advance(0.5);
    EXPECT_TRUE(done);
    EXPECT_EQ(sv->contentOffset().x, 300);

    // A 100-point drag from page 1 at offset 300 settles on page 2 at 600, giving one
    // didEndDecelerating.
    driver.swipe({250, 100}, {150, 100}); // a short drag to the left turns one page
    driver.advance(0.5);
    EXPECT_EQ(sv->contentOffset().x, 600);
    EXPECT_EQ(pages->ended, 1);
}
