// Navigation stacks: pops the platform ignores, the tab bar hidden for pushed screens, screen
// frames around the bars, the bar's items, and the swipe back.
#include <functional>

#include "UiFixture.h"

#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"

using namespace uitest;

namespace {

class NavigationTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        root = recorder("Root");
        nav = ui::NavigationController::create(root);
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({nav, ui::NavigationController::create(recorder("Other"))});
        tabs->tabBar().setTranslucent(false);
        nav->navigationBar().setTranslucent(false);
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        takeCalls();
    }

    std::shared_ptr<Recorder> root;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::TabBarController> tabs;
};

TEST_F(NavigationTest, PopsThePlatformIgnoresDoNothing) {
    auto a = recorder("A"), b = recorder("B");
    nav->pushViewController(a, false);
    nav->pushViewController(b, false);
    takeCalls();

    auto stranger = recorder("Stranger");
    EXPECT_TRUE(nav->popToViewController(stranger.get(), true).empty());
    // The top screen itself: nothing to pop.
    EXPECT_TRUE(nav->popToViewController(b.get(), true).empty());
    EXPECT_EQ(nav->viewControllers().size(), 3u);

    auto popped = nav->popToViewController(a.get(), false);
    ASSERT_EQ(popped.size(), 1u);
    EXPECT_EQ(popped[0], b);
    EXPECT_EQ(b->navigationController(), nullptr);
    takeCalls();
    // B is no longer on the stack: popping to it is ignored.
    EXPECT_TRUE(nav->popToViewController(b.get(), false).empty());
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_EQ(takeCalls(), Calls{});

    nav->popToRootViewController(false);
    EXPECT_EQ(nav->popViewController(false), nullptr);
    EXPECT_TRUE(nav->popToRootViewController(false).empty());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(takeCalls(), (Calls{"A.willDisappear", "Root.willAppear", "A.didDisappear", "Root.didAppear"}));

    // Pushing a screen already on the stack is refused.
    nav->pushViewController(root, false);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(NavigationTest, PushedScreenHidesTabBarAndScreensFillTheRoomLeft) {
    const double h = ui::Screen::main().height, w = ui::Screen::main().width;
    EXPECT_EQ(root->view()->frame(), (gfx::Rect{0, 64, w, h - 113}));
    EXPECT_FALSE(tabs->tabBar().isHidden());

    auto pushed = recorder("Pushed");
    pushed->hidesBottomBarWhenPushed = true;
    nav->pushViewController(pushed, false);
    EXPECT_TRUE(tabs->tabBar().isHidden());
    EXPECT_EQ(pushed->view()->frame(), (gfx::Rect{0, 64, w, h - 64}));
    // Everything pushed above keeps the bar hidden.
    auto above = recorder("Above");
    nav->pushViewController(above, false);
    EXPECT_TRUE(tabs->tabBar().isHidden());

    nav->popToRootViewController(false);
    EXPECT_FALSE(tabs->tabBar().isHidden());
    EXPECT_EQ(root->view()->frame(), (gfx::Rect{0, 64, w, h - 113}));

    // A hidden navigation bar gives the screen the top of the window.
    nav->setNavigationBarHidden(true, false);
    EXPECT_EQ(root->view()->frame().y(), 0);
    // Under a translucent bar the screen reaches the top unless it opts out.
    nav->setNavigationBarHidden(false, false);
    nav->navigationBar().setTranslucent(true);
    nav->layoutChildViews();
    EXPECT_EQ(root->view()->frame().y(), 0);
    root->edgesForExtendedLayout = ui::RectEdgeBottom;
    nav->layoutChildViews();
    EXPECT_EQ(root->view()->frame().y(), 64);
}

TEST_F(NavigationTest, TappingTabsSelectsThemAndReselectingReturnsStackToRoot) {
    nav->pushViewController(recorder("Deep"), false);
    auto& bar = tabs->tabBar();
    ASSERT_EQ(bar.subviews().size(), 2u);
    tap(*bar.subviews()[1]);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    tap(*bar.subviews()[0]);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    tap(*bar.subviews()[0]);
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(NavigationTest, BarShowsTopItemWithFixedSpacesAndCustomViews) {
    auto screen = recorder("Screen");
    auto button = ui::Button::create(gfx::Rect{0, 0, 11, 17});
    int taps = 0;
    button->addAction([&](ui::Control&) { ++taps; }, ui::TouchUpInside);
    screen->navigationItem().setTitle("消息中心");
    screen->navigationItem().setLeftBarButtonItems(
        {ui::BarButtonItem::fixedSpace(-5), ui::BarButtonItem::withCustomView(button)});
    nav->pushViewController(screen, false);

    auto& bar = nav->navigationBar();
    EXPECT_EQ(bar.titleLabel()->text, "消息中心");
    ASSERT_EQ(bar.leftViews().size(), 1u);
    EXPECT_EQ(bar.leftViews()[0], button);
    // The negative space pulls the item 5 points towards the edge.
    EXPECT_DOUBLE_EQ(button->frame().x(), 16 - 5);
    tap(*button);
    EXPECT_EQ(taps, 1);

    // Items changed while shown redraw the bar.
    screen->navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle("全部已读", [] {}));
    ASSERT_EQ(bar.rightViews().size(), 1u);
    EXPECT_LE(bar.rightViews()[0]->frame().maxX(), ui::Screen::main().width - 16 + 0.01);

    // Without left items the second screen shows a back button that pops.
    auto plain = recorder("Plain");
    nav->pushViewController(plain, false);
    ASSERT_EQ(bar.leftViews().size(), 1u);
    tap(*bar.leftViews()[0]);
    advance(1);
    EXPECT_EQ(nav->topViewController(), screen);

    // The hairline is an image view of at most one point that a screen may hide.
    auto hairline = bar.shadowImageView();
    EXPECT_LE(hairline->bounds().height(), 1.0);
    EXPECT_TRUE(hairline->isDescendantOfView(&bar));
}

TEST_F(NavigationTest, SwipeRightPopsUnlessTheScreenSwitchedItOff) {
    auto a = recorder("A");
    nav->pushViewController(a, false);
    auto swipe = [&] {
        auto& r = ui::TouchRouter::shared();
        r.touchDown(7, {40, 300}, window);
        for (int i = 1; i <= 5; ++i)
            r.touchMove(7, {40.0 + 40 * i, 300});
        r.touchUp(7, {240, 300});
        advance(1);
    };
    a->interactivePopDisabled = true;
    swipe();
    EXPECT_EQ(nav->topViewController(), a);
    a->interactivePopDisabled = false;
    swipe();
    EXPECT_EQ(nav->topViewController(), root);
    // The root is never popped.
    swipe();
    EXPECT_EQ(nav->topViewController(), root);
}

// A stack that holds the way back looks it (the bar's back button and a screen's own back item are
// dimmed; its other left items are not) and answers each try to go back, by the bar, a screen's own
// button or the swipe, with the newest hold's answer.
TEST_F(NavigationTest, AHeldWayBackLooksHeldAndEveryTryIsAnswered) {
    auto a = recorder("A");
    nav->pushViewController(a, false);
    auto b = recorder("B");
    nav->pushViewController(b, false);
    auto& bar = nav->navigationBar();
    ASSERT_EQ(bar.leftViews().size(), 1u);
    auto barBack = bar.leftViews()[0];
    auto swipe = [&] {
        auto& r = ui::TouchRouter::shared();
        r.touchDown(7, {40, 300}, window);
        for (int i = 1; i <= 5; ++i)
            r.touchMove(7, {40.0 + 40 * i, 300});
        r.touchUp(7, {240, 300});
        advance(1);
    };

    std::vector<std::string> answers;
    auto first = nav->holdUserBack([&] { answers.push_back("first"); });
    EXPECT_TRUE(bar.isBackHeld());
    EXPECT_DOUBLE_EQ(barBack->alpha(), ui::NavigationBar::heldBackAlpha);
    tap(*barBack);
    advance(1);
    swipe();
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(answers, (std::vector<std::string>{"first", "first"}));
    // The newest hold answers.
    auto second = nav->holdUserBack([&] { answers.push_back("second"); });
    swipe();
    EXPECT_EQ(answers.back(), "second");
    second.reset();
    EXPECT_TRUE(bar.isBackHeld());
    swipe();
    EXPECT_EQ(answers.back(), "first");

    // A screen's own back arrow (an item marked as going back) is dimmed with the bar's; another
    // left item keeps its look, and the screen on top comes in held as well.
    auto c = recorder("C");
    auto arrow = ui::Button::create(gfx::Rect{0, 0, 11, 17});
    auto other = ui::Button::create(gfx::Rect{0, 0, 20, 20});
    auto arrowItem = ui::BarButtonItem::withCustomView(arrow);
    arrowItem->goesBack = true;
    c->navigationItem().setLeftBarButtonItems({arrowItem, ui::BarButtonItem::withCustomView(other)});
    nav->pushViewController(c, false);
    EXPECT_DOUBLE_EQ(arrow->alpha(), ui::NavigationBar::heldBackAlpha);
    EXPECT_DOUBLE_EQ(other->alpha(), 1.0);

    // Let go: everything looks and works as before.
    first.reset();
    EXPECT_FALSE(bar.isBackHeld());
    EXPECT_DOUBLE_EQ(arrow->alpha(), 1.0);
    const size_t answered = answers.size();
    swipe();
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_DOUBLE_EQ(bar.leftViews()[0]->alpha(), 1.0);
    EXPECT_EQ(answers.size(), answered);
    // A back arrow shown again after the hold went comes back undimmed.
    auto hold = nav->holdUserBack();
    nav->pushViewController(c, false);
    EXPECT_DOUBLE_EQ(arrow->alpha(), ui::NavigationBar::heldBackAlpha);
    nav->popViewController(false);
    hold.reset();
    nav->pushViewController(c, false);
    EXPECT_DOUBLE_EQ(arrow->alpha(), 1.0);
}

// Screens popped while their stack is out of sight (a screen presented over it, as the lock screen
// is, or another tab shown) take their views off the stack's view: when the stack shows again, the
// root shows, not what was closed lying over it.
TEST_F(NavigationTest, ScreensPoppedWhileTheStackIsOutOfSightTakeTheirViewsWithThem) {
    struct OutOfSight {
        const char* how;
        std::function<void()> cover;
        std::function<void()> uncover;
    };
    const std::vector<OutOfSight> ways = {
        {"covered by a presented screen",
         [&] {
             tabs->presentViewController(recorder("Cover"), false);
             advance(1);
         },
         [&] {
             tabs->dismissViewController(false);
             advance(1);
         }},
        {"another tab shown", [&] { tabs->setSelectedIndex(1); }, [&] { tabs->setSelectedIndex(0); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        auto a = recorder("A"), b = recorder("B");
        nav->pushViewController(a, false);
        nav->pushViewController(b, false);
        advance(1);
        ASSERT_EQ(b->view()->superviewPtr(), nav->view().get());
        way.cover();
        nav->popToRootViewController(false);
        way.uncover();
        EXPECT_EQ(nav->topViewController(), root);
        EXPECT_NE(a->view()->superviewPtr(), nav->view().get());
        EXPECT_NE(b->view()->superviewPtr(), nav->view().get());
        EXPECT_EQ(root->view()->superviewPtr(), nav->view().get());
    }
}

TEST_F(NavigationTest, ResponderChainRunsThroughTheController) {
    auto label = std::make_shared<ui::Label>();
    root->view()->addSubview(label);
    EXPECT_EQ(label->nextResponder(), root->view());
    EXPECT_EQ(root->view()->nextResponder(), root);
    EXPECT_EQ(root->nextResponder().get(), root->view()->superviewPtr());
}

} // namespace

TEST_F(NavigationTest, ASlidingScreenHoldsOffAPersonsTouchesUntilItHasArrived) {
    auto& app = ui::Application::shared();
    auto a = recorder("A"), b = recorder("B");
    // Without a slide nothing is held.
    nav->pushViewController(a, false);
    EXPECT_FALSE(app.isIgnoringInteractionEvents());
    // A push slides for its whole time, and not a moment longer.
    nav->pushViewController(b, true);
    EXPECT_TRUE(app.isIgnoringInteractionEvents());
    advance(ui::NavigationController::transitionDuration - 0.05);
    EXPECT_TRUE(app.isIgnoringInteractionEvents());
    advance(0.1);
    EXPECT_FALSE(app.isIgnoringInteractionEvents());
    // A pop, and a pop that a push cuts short: the push's slide holds on.
    nav->popViewController(true);
    EXPECT_TRUE(app.isIgnoringInteractionEvents());
    advance(0.1);
    nav->pushViewController(recorder("C"), true);
    advance(ui::NavigationController::transitionDuration - 0.05);
    EXPECT_TRUE(app.isIgnoringInteractionEvents());
    advance(0.1);
    EXPECT_FALSE(app.isIgnoringInteractionEvents());
    // A stack that goes away mid-slide takes its hold with it.
    nav->popViewController(true);
    EXPECT_TRUE(app.isIgnoringInteractionEvents());
    tabs->setViewControllers({ui::NavigationController::create(recorder("D"))});
    window->setRootViewController(nullptr);
    tabs.reset();
    nav.reset();
    EXPECT_FALSE(app.isIgnoringInteractionEvents());
}
