/*
 * Exercises touch delivery in the ui library: hit testing past hidden, transparent, disabled,
 * transformed and scrolled views, the responder chain, buttons, gesture recognizers,
 * first-responder resignation and wheel routing. Each test builds a small tree under the fixture's
 * full-screen Recorder root and drives it through UiDriver or TouchRouter, so an event goes from
 * hit test to the touch callbacks and then up the next responders. Recorder and Controller log
 * what reaches them so tests can compare exact call sequences. The fixture holds a manual clock
 * scope for its whole lifetime.
 */
#include <gtest/gtest.h>

#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/PickerView.h"
#include "ui/ScrollView.h"
#include "ui/TouchRouter.h"
#include "ui/UiDriver.h"
#include "ui/View.h"

using namespace ui;
using testsupport::UiDriver;

namespace {

// Records the touches that reach it, then passes them on as a plain view does.
class Recorder : public View {
public:
    using View::View;
    // Phase names in arrival order; tests compare it against exact sequences such as began, ended.
    std::vector<std::string> log;
    void touchesBegan(const TouchSet& t, const Event& e) override {
        log.push_back("began");
        // Only the first touch of the set is read, in this view's own coordinates: a tap at root
        // point (60, 70) on a view framed at (50, 50) records (10, 20).
        lastLocation = t.front()->locationInView(this);
        // Calling the base after logging hands the touch to the next responder; without it nothing
        // above a Recorder would see the touch.
        View::touchesBegan(t, e);
    }
    void touchesEnded(const TouchSet& t, const Event& e) override {
        log.push_back("ended");
        View::touchesEnded(t, e);
    }
    void touchesCancelled(const TouchSet& t, const Event& e) override {
        log.push_back("cancelled");
        View::touchesCancelled(t, e);
    }
    gfx::Point lastLocation;
};

// Stands in for a view controller: the next responder of its root view.
class Controller : public Responder {
public:
    // Weak, so the controller does not own the view it serves.
    std::weak_ptr<View> view;
    int touches{0};
    std::shared_ptr<Responder> nextResponder() const override {
        auto v = view.lock();
        // Hands on to the view's superview, or ends the chain with null when the view is gone or
        // has no superview.
        return v && v->superview() ? v->superview() : nullptr;
    }
    void touchesBegan(const TouchSet& t, const Event& e) override {
        ++touches;
        // The base call continues the climb through nextResponder above, which is how the root
        // ends up logging the tap.
        Responder::touchesBegan(t, e);
    }
};

class TouchTest : public ::testing::Test {
protected:
    testsupport::ManualClockScope clock;
    // Fills a 375 by 667 screen, so any point that no subview claims hits the root itself.
    std::shared_ptr<Recorder> root = std::make_shared<Recorder>(gfx::Rect{0, 0, 375, 667});
    UiDriver driver{root};
};

} // namespace

TEST_F(TouchTest, HitTestingSkipsHiddenTransparentAndNonInteractiveViews) {
    auto base = std::make_shared<View>(gfx::Rect{0, 0, 100, 100});
    root->addSubview(base);
    struct Case {
        const char* name;
        std::function<void(View&)> change;
        bool reachesTop;
    };
    // Each case alters a fresh top view and says whether a hit at (20, 20), inside both base and
    // top, still lands on it; the alpha pair marks the threshold, with 0.009 excluded and 0.01
    // included.
    std::vector<Case> cases = {
        {"plain", [](View&) {}, true},
        {"hidden", [](View& v) { v.hidden = true; }, false},
        {"alpha below 0.01", [](View& v) { v.setAlpha(0.009); }, false},
        {"alpha 0.01", [](View& v) { v.setAlpha(0.01); }, true},
        {"interaction off", [](View& v) { v.userInteractionEnabled = false; }, false},
    };
    for (auto& c : cases) {
        auto top = std::make_shared<View>(gfx::Rect{10, 10, 50, 50});
        base->addSubview(top);
        c.change(*top);
        EXPECT_EQ(root->hitTest({20, 20}, nullptr) == top, c.reachesTop) << c.name;
        // Removed after each case so the next case's top view is the only subview of base.
        top->removeFromSuperview();
    }
    // A view outside its superview's bounds cannot be touched there, clipped or not.
    auto outside = std::make_shared<View>(gfx::Rect{90, 90, 50, 50});
    base->addSubview(outside);
    // (120, 120) lies inside outside's frame (90..140) but beyond base's 100 by 100 bounds, so the
    // search never enters base and the root takes the point.
    EXPECT_EQ(root->hitTest({120, 120}, nullptr), root);
    // (95, 95) is inside both base and outside, so outside is found.
    EXPECT_EQ(root->hitTest({95, 95}, nullptr), outside);
}

TEST_F(TouchTest, DisabledControlAndSubtreeOfHiddenViewTakeNoTouch) {
    auto parent = std::make_shared<View>(gfx::Rect{0, 0, 200, 200});
    auto button = Button::create({10, 10, 80, 40});
    parent->addSubview(button);
    root->addSubview(parent);
    EXPECT_EQ(driver.hitView({50, 30}), button);
    button->setEnabled(false);
    // A disabled control is passed over, but its superview still takes the point.
    EXPECT_EQ(driver.hitView({50, 30}), parent);
    button->setEnabled(true);
    parent->hidden = true;
    // Hiding the parent removes its whole subtree, button included, so the root answers.
    EXPECT_EQ(driver.hitView({50, 30}), root);
}

TEST_F(TouchTest, HitTestingFollowsTransformsAndScrolledBounds) {
    auto v = std::make_shared<View>(gfx::Rect{100, 100, 100, 100});
    root->addSubview(v);
    v->setTransform(Transform::scale(0.5, 0.5)); // now covers 125..175
    // Scaling about the center leaves 100..125 uncovered, so (110, 110) falls through to the root.
    EXPECT_EQ(root->hitTest({110, 110}, nullptr), root);
    EXPECT_EQ(root->hitTest({130, 130}, nullptr), v);
    v->setTransform(Transform::identity());
    auto child = std::make_shared<View>(gfx::Rect{0, 50, 100, 20});
    v->addSubview(child);
    // The bounds origin y of 40 shifts content up: child at y 50 shows at v's y 10, root y
    // 110..130.
    v->setBounds({0, 40, 100, 100}); // content scrolled up by 40
    // (150, 115) is (50, 15) in v's frame; adding the bounds origin gives (50, 55), inside child's
    // rows 50..70.
    EXPECT_EQ(root->hitTest({150, 115}, nullptr), child);
    // v's origin (100, 100) plus child's y of 50 minus the scroll of 40 gives (100, 110).
    EXPECT_EQ(child->convertPointToView({0, 0}, root.get()), (gfx::Point{100, 110}));

    // A view taken off the tree (a screen left, a tap on it by a late caller) is reached through
    // window space both ways, never by going round between the two trees.
    auto apart = std::make_shared<View>(gfx::Rect{20, 30, 100, 100});
    auto inside = std::make_shared<View>(gfx::Rect{5, 5, 10, 10});
    apart->addSubview(inside);
    // apart has no superview and its frame offset is not added, so inside's origin is (5, 5) in
    // window space while child's is (100, 110): 5 - 100 and 5 - 110 give (-95, -105).
    EXPECT_EQ(inside->convertPointToView({0, 0}, child.get()), (gfx::Point{-95, -105}));
    // The reverse conversion is the exact negation, (95, 105).
    EXPECT_EQ(child->convertPointToView({0, 0}, inside.get()), (gfx::Point{95, 105}));
}

TEST_F(TouchTest, UnhandledTouchesClimbTheResponderChainThroughTheController) {
    auto screenView = std::make_shared<Recorder>(gfx::Rect{0, 0, 375, 667});
    auto controller = std::make_shared<Controller>();
    controller->view = screenView;
    // The controller becomes screenView's next responder, sitting between it and root in the
    // chain.
    screenView->nextResponderOverride = controller;
    root->addSubview(screenView);
    auto leaf = std::make_shared<Recorder>(gfx::Rect{50, 50, 40, 40});
    screenView->addSubview(leaf);

    // (60, 70) lands in leaf, which spans 50..90 on both axes.
    ASSERT_TRUE(driver.tapAt({60, 70}));
    EXPECT_EQ(leaf->log, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(screenView->log, (std::vector<std::string>{"began", "ended"}));
    // Controller counts only began, so one tap gives 1 though both phases pass through it.
    EXPECT_EQ(controller->touches, 1);
    // The controller hands on to the superview of its view.
    EXPECT_EQ(root->log, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(leaf->lastLocation, (gfx::Point{10, 20}));
}

TEST_F(TouchTest, ButtonFiresOnTouchUpInsideOnly) {
    auto button = Button::create({100, 100, 100, 44});
    button->setTitle("确定");
    int fired = 0;
    // Registered for TouchUpInside alone, so only a release inside the button counts.
    button->addAction([&](Control&) { ++fired; }, TouchUpInside);
    root->addSubview(button);

    EXPECT_TRUE(driver.tapText("确定"));
    EXPECT_EQ(fired, 1);
    // Down on the button, up far away: no action.
    int id = driver.touchDown({150, 120});
    EXPECT_TRUE(button->isHighlighted());
    // Moving to (150, 500), far below the button's 100..144 band, drops the highlight while the
    // finger is still down.
    driver.touchMove(id, {150, 500});
    EXPECT_FALSE(button->isHighlighted());
    driver.touchUp(id, {150, 500});
    EXPECT_EQ(fired, 1);
    // Not while disabled.
    button->setEnabled(false);
    driver.tap(button);
    EXPECT_EQ(fired, 1);
}

TEST_F(TouchTest, ExclusiveTouchButtonIgnoresSecondTouchWhileHeld) {
    auto a = Button::create({0, 0, 100, 44});
    auto b = Button::create({200, 0, 100, 44});
    // Only a is exclusive; b is a normal button, yet b's tap is still refused while a is held.
    a->exclusiveTouch = true;
    int aFired = 0, bFired = 0;
    a->addAction([&](Control&) { ++aFired; }, TouchUpInside);
    b->addAction([&](Control&) { ++bFired; }, TouchUpInside);
    root->addSubview(a);
    root->addSubview(b);

    int held = driver.touchDown(driver.centerOf(*a));
    // A non-negative id is taken to mean the touch started.
    ASSERT_GE(held, 0);
    EXPECT_FALSE(driver.tap(b)); // ignored while `a` is held
    driver.touchUp(held, driver.centerOf(*a));
    EXPECT_EQ(aFired, 1);
    EXPECT_EQ(bFired, 0);
    EXPECT_TRUE(driver.tap(b));
    EXPECT_EQ(bFired, 1);

    // An exclusive button cannot be touched while another finger is down elsewhere.
    int other = driver.touchDown(driver.centerOf(*b));
    // Exclusivity holds the other way too: a refuses to begin while b's touch is down.
    EXPECT_FALSE(driver.tap(a));
    driver.touchUp(other, driver.centerOf(*b));
    EXPECT_EQ(aFired, 1);
}

TEST_F(TouchTest, CreationHookReachesEveryButton) {
    auto& hook = Button::onCreate();
    // onCreate returns a reference to one shared hook; assigning it affects buttons built by
    // either route below.
    hook = [](Button& b) { b.exclusiveTouch = true; };
    auto made = Button::create();
    // Built with make_shared rather than Button::create, yet the hook still runs.
    auto shared = std::make_shared<Button>();
    root->addSubview(shared);
    // Reset so later tests build buttons without the hook; both flags were already set at
    // construction.
    hook = nullptr;
    EXPECT_TRUE(made->exclusiveTouch);
    EXPECT_TRUE(shared->exclusiveTouch);
}

TEST_F(TouchTest, TapRecognizerCancelsTheViewsTouchButLeavesButtonsTheirTaps) {
    auto area = std::make_shared<Recorder>(gfx::Rect{0, 0, 375, 300});
    root->addSubview(area);
    int taps = 0;
    // The recognizer sits on area, so it sees touches on area and on its subviews.
    area->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; }));
    auto button = Button::create({10, 10, 100, 40});
    int pressed = 0;
    button->addAction([&](Control&) { ++pressed; }, TouchUpInside);
    area->addSubview(button);

    driver.tapAt({200, 200});
    EXPECT_EQ(taps, 1);
    // The view gets began, then cancelled instead of ended, once the recognizer claims the tap.
    EXPECT_EQ(area->log, (std::vector<std::string>{"began", "cancelled"}));
    driver.tap(button);
    EXPECT_EQ(pressed, 1);
    // The button's tap fires its action and leaves the tap count unchanged.
    EXPECT_EQ(taps, 1);
}

TEST_F(TouchTest, SwipeRecognizerFiresInItsDirectionOnly) {
    int left = 0;
    auto g = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++left; });
    // Only leftward swipes should count.
    g->direction = SwipeLeft;
    root->addGestureRecognizer(g);
    // From x 300 to 100 at the same y: leftward.
    driver.swipe({300, 300}, {100, 300});
    EXPECT_EQ(left, 1);
    // Rightward here and downward on the next line both leave the count at 1.
    driver.swipe({100, 300}, {300, 300});
    driver.swipe({200, 100}, {200, 400});
    EXPECT_EQ(left, 1);
}

TEST_F(TouchTest, EndEditingResignsOnlyInsideTheTree) {
    // A view that may become first responder and that, while refuse is set, declines to resign.
    class Field : public View {
    public:
        using View::View;
        bool refuse{false};
        bool canBecomeFirstResponder() const override { return true; }
        bool canResignFirstResponder() const override { return !refuse; }
    };
    auto inside = std::make_shared<Field>(gfx::Rect{0, 0, 10, 10});
    auto box = std::make_shared<View>(gfx::Rect{0, 0, 100, 100});
    box->addSubview(inside);
    root->addSubview(box);
    auto elsewhere = std::make_shared<View>(gfx::Rect{200, 0, 100, 100});
    root->addSubview(elsewhere);

    ASSERT_TRUE(inside->becomeFirstResponder());
    // elsewhere's subtree does not hold the first responder, so ending editing there succeeds and
    // inside keeps its status.
    EXPECT_TRUE(elsewhere->endEditing(false));
    EXPECT_TRUE(inside->isFirstResponder());
    inside->refuse = true;
    // Without the flag, a refusing responder stays first responder and endEditing reports false.
    EXPECT_FALSE(box->endEditing(false));
    EXPECT_TRUE(inside->isFirstResponder());
    // Passing true resigns it despite the refusal.
    EXPECT_TRUE(box->endEditing(true));
    EXPECT_FALSE(inside->isFirstResponder());
}

namespace {

// Serves as both data source and delegate: two components of four rows titled by index, logging
// each selection as (row, component).
class PickerRows : public PickerViewDataSource, public PickerViewDelegate {
public:
    std::vector<std::pair<int, int>> picked;
    int numberOfComponentsInPickerView(PickerView&) override { return 2; }
    int numberOfRowsInComponent(PickerView&, int) override { return 4; }
    std::string titleForRow(PickerView&, int r, int) override { return std::to_string(r); }
    void didSelectRow(PickerView&, int r, int c) override { picked.emplace_back(r, c); }
};

} // namespace

TEST_F(TouchTest, TheWheelGoesToTheNearestScrollerThatMovesItsWayAndTurnsPickers) {
    // A list with a banner at its top that only scrolls sideways, and a picker further down.
    auto list = std::make_shared<ScrollView>(gfx::Rect{0, 0, 375, 667});
    list->setContentSize({375, 2000});
    root->addSubview(list);
    auto banner = std::make_shared<ScrollView>(gfx::Rect{0, 0, 375, 180});
    banner->pagingEnabled = true;
    banner->setContentSize({375 * 3, 180});
    list->addSubview(banner);
    auto picker = std::make_shared<PickerView>(gfx::Rect{0, 1000, 375, 216});
    auto rows = std::make_shared<PickerRows>();
    picker->dataSource = rows;
    picker->delegate = rows;
    list->addSubview(picker);
    auto& router = TouchRouter::shared();
    // overBanner lies within the banner's 180-point height; overList is below it, on the list
    // alone.
    const gfx::Point overBanner{100, 90}, overList{100, 250};

    struct Case {
        const char* name;
        gfx::Point at, notches;
        bool taken;
        gfx::Point listOffset, bannerOffset;
    };
    // Cases run in order and share state, each offset following from the one before; a notch moves
    // 40 points, so 3 down gives 120, 1 up gives 80, 2 sideways on the banner gives 80, and 5 up
    // from 80 stops at 0.
    const Case cases[] = {
        {"down over the banner: the list", overBanner, {0, 3}, true, {0, 120}, {0, 0}},
        {"up over the list", overList, {0, -1}, true, {0, 80}, {0, 0}},
        {"sideways over the banner: the banner", overBanner, {2, 0}, true, {0, 80}, {80, 0}},
        {"sideways over the list: nothing moves that way", overList, {1, 0}, false, {0, 80}, {80, 0}},
        {"up past the top stops there", overBanner, {0, -5}, true, {0, 0}, {80, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // wheel reports whether any scroller took the turn.
        EXPECT_EQ(router.wheel(c.at, c.notches, root), c.taken);
        EXPECT_EQ(list->contentOffset(), c.listOffset);
        EXPECT_EQ(banner->contentOffset(), c.bannerOffset);
    }
    // A list that is switched off passes the wheel on, as far as there is anything.
    banner->scrollEnabled = false;
    // With the banner off and the list unable to move sideways, no scroller takes the turn.
    EXPECT_FALSE(router.wheel(overBanner, {1, 0}, root));
    EXPECT_EQ(banner->contentOffset(), (gfx::Point{80, 0}));

    // Over the picker its wheel turns, row by row, not the list; the delegate hears a person's pick.
    list->setContentOffset({0, 900});
    const gfx::Rect second = picker->componentRect(1);
    // Mid height of the 216-point picker, centered on component 1, converted to root space.
    const gfx::Point overSecond = picker->convertPointToView({second.midX(), 108}, root.get());
    EXPECT_TRUE(router.wheel(overSecond, {0, 2}, root));
    // Two notches move the picker two rows rather than moving it 40 points.
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(list->contentOffset(), (gfx::Point{0, 900}));
    // Five notches from row 2 stop at row 3, the last of four.
    EXPECT_TRUE(router.wheel(overSecond, {0, 5}, root)); // as far as its last row
    EXPECT_TRUE(router.wheel(overSecond, {0, -1}, root));
    // Each turn that changes the row reports once with its final row: 2, then 3, then 2.
    EXPECT_EQ(rows->picked, (std::vector<std::pair<int, int>>{{2, 1}, {3, 1}, {2, 1}}));
    // At its end a further turn picks nothing again.
    picker->selectRow(0, 0, false);
    const gfx::Point overFirst =
        picker->convertPointToView({picker->componentRect(0).midX(), 108}, root.get());
    // Already at row 0, the turn up is still taken but selects nothing, and the row set in code
    // was not logged either, so the log stays at three.
    EXPECT_TRUE(router.wheel(overFirst, {0, -1}, root));
    EXPECT_EQ(rows->picked.size(), 3u);
}
