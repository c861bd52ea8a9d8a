// Appearance calls through tab bar → navigation stack → modal presentation, in the order the
// phone platform sends them, and the presentation rules (refusal while presenting, dismissal
// forwarded to the presenter, nothing to dismiss).
#include "UiFixture.h"

#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

using namespace uitest;

namespace {

class AppearanceTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        home = recorder("Home");
        invest = recorder("Invest");
        homeNav = ui::NavigationController::create(home);
        investNav = ui::NavigationController::create(invest);
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({homeNav, investNav});
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
    }

    std::shared_ptr<Recorder> home, invest;
    std::shared_ptr<ui::NavigationController> homeNav, investNav;
    std::shared_ptr<ui::TabBarController> tabs;
};

TEST_F(AppearanceTest, WindowShowsSelectedTabRootOnly) {
    EXPECT_EQ(takeCalls(), (Calls{"Home.willAppear", "Home.didAppear"}));
    EXPECT_FALSE(invest->isViewLoaded());
}

TEST_F(AppearanceTest, PushPopAndTabSwitchSendCallsInPlatformOrder) {
    takeCalls();
    auto detail = recorder("Detail");
    homeNav->pushViewController(detail, true);
    // The did-calls wait for the slide to finish on the run loop's clock.
    EXPECT_EQ(takeCalls(), (Calls{"Home.willDisappear", "Detail.willAppear"}));
    advance(ui::NavigationController::transitionDuration);
    EXPECT_EQ(takeCalls(), (Calls{"Home.didDisappear", "Detail.didAppear"}));

    tabs->setSelectedIndex(1);
    EXPECT_EQ(takeCalls(), (Calls{"Detail.willDisappear", "Invest.willAppear", "Detail.didDisappear",
                                  "Invest.didAppear"}));

    // A stack that is not on screen changes without any call.
    homeNav->popViewController(false);
    EXPECT_EQ(takeCalls(), Calls{});

    tabs->setSelectedIndex(0);
    EXPECT_EQ(takeCalls(),
              (Calls{"Invest.willDisappear", "Home.willAppear", "Invest.didDisappear", "Home.didAppear"}));

    homeNav->pushViewController(detail, false);
    homeNav->popViewController(false);
    EXPECT_EQ(takeCalls(),
              (Calls{"Home.willDisappear", "Detail.willAppear", "Home.didDisappear", "Detail.didAppear",
                     "Detail.willDisappear", "Home.willAppear", "Detail.didDisappear", "Home.didAppear"}));
}

TEST_F(AppearanceTest, FullScreenModalCoversWholeStackAndUncoversOnDismiss) {
    auto detail = recorder("Detail");
    homeNav->pushViewController(detail, false);
    takeCalls();

    auto lock = recorder("Lock");
    bool presentedDone = false;
    tabs->presentViewController(lock, true, [&] { presentedDone = true; });
    EXPECT_EQ(takeCalls(), (Calls{"Detail.willDisappear", "Lock.willAppear"}));
    EXPECT_FALSE(presentedDone);
    advance(0.5);
    EXPECT_EQ(takeCalls(), (Calls{"Lock.didAppear", "Detail.didDisappear"}));
    EXPECT_TRUE(presentedDone);
    EXPECT_EQ(tabs->presentedViewController(), lock);
    // A screen inside the presenter sees the same presentation.
    EXPECT_EQ(detail->presentedViewController(), lock);
    EXPECT_EQ(lock->presentingViewController(), tabs);
    // The covered screens leave the window.
    EXPECT_EQ(tabs->view()->window(), nullptr);

    // Popping underneath the modal sends nothing; the root appears when the modal closes.
    homeNav->popToRootViewController(false);
    EXPECT_EQ(takeCalls(), Calls{});

    bool dismissed = false;
    lock->dismissViewController(false, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(takeCalls(),
              (Calls{"Lock.willDisappear", "Home.willAppear", "Home.didAppear", "Lock.didDisappear"}));
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
    EXPECT_EQ(lock->presentingViewController(), nullptr);
    EXPECT_EQ(tabs->view()->window(), window);
    EXPECT_EQ(lock->view()->window(), nullptr);
}

// A screen that presents again as soon as it reappears (the My page's gesture prompt after the
// login screen leaves) finds nothing presented any more, animated or not.
TEST_F(AppearanceTest, PresenterCanPresentAgainFromViewDidAppearAfterDismissal) {
    class Presenter : public ui::ViewController {
    public:
        std::shared_ptr<ui::ViewController> next;
        bool presentedNext = false;

    protected:
        void viewDidAppear(bool) override {
            if (!next) return;
            presentViewController(next, false, nullptr);
            presentedNext = presentedViewController() == next;
        }
    };
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "not animated");
        auto presenter = std::make_shared<Presenter>();
        window->setRootViewController(presenter);
        auto login = recorder("Login");
        presenter->presentViewController(login, false, nullptr);
        presenter->next = recorder("Lock");
        login->dismissViewController(animated, nullptr);
        advance(0.5);
        EXPECT_TRUE(presenter->presentedNext);
        EXPECT_FALSE(consoleHas("already presenting"));
    }
}

TEST_F(AppearanceTest, PresentingWhilePresentingIsRefusedWithConsoleLine) {
    auto first = recorder("First");
    tabs->presentViewController(first, false);
    takeCalls();
    auto second = recorder("Second");
    bool completed = false;
    // From the presenter and from a screen inside it alike.
    home->presentViewController(second, false, [&] { completed = true; });
    tabs->presentViewController(second, true, [&] { completed = true; });
    advance(1);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(consoleHas("which is already presenting"));
    EXPECT_EQ(tabs->presentedViewController(), first);
    EXPECT_EQ(second->presentingViewController(), nullptr);
    EXPECT_EQ(takeCalls(), Calls{});

    // The presented screen itself may present on top of itself; the chain closes from the bottom.
    first->presentViewController(second, false);
    EXPECT_EQ(takeCalls(),
              (Calls{"First.willDisappear", "Second.willAppear", "Second.didAppear", "First.didDisappear"}));
    tabs->dismissViewController(false);
    EXPECT_EQ(takeCalls(),
              (Calls{"Second.willDisappear", "Home.willAppear", "Home.didAppear", "Second.didDisappear"}));
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
    EXPECT_EQ(first->presentedViewController(), nullptr);
}

// The app becoming active while the login screen slides away must not put the lock on the leaving
// screen: it would go with it, or stay on screen with no presenter to dismiss it.
TEST_F(AppearanceTest, PresentingOnAScreenBeingDismissedIsRefusedWithConsoleLine) {
    auto login = recorder("Login");
    auto loginNav = ui::NavigationController::create(login);
    tabs->presentViewController(loginNav, false);
    takeCalls();
    loginNav->dismissViewController(true);
    ASSERT_TRUE(loginNav->isBeingDismissed());

    auto lock = recorder("Lock");
    bool completed = false;
    // From the leaving container and from the screen inside it alike.
    for (const std::shared_ptr<ui::ViewController>& presenter :
         std::vector<std::shared_ptr<ui::ViewController>>{login, loginNav}) {
        console.clear();
        presenter->presentViewController(lock, false, [&] { completed = true; });
        EXPECT_TRUE(consoleHas("while it is being dismissed"));
        EXPECT_EQ(presenter->presentedViewController(), nullptr);
        EXPECT_EQ(lock->presentingViewController(), nullptr);
    }
    advance(1);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(lock->isViewLoaded() && lock->view()->window());
    EXPECT_EQ(tabs->presentedViewController(), nullptr);

    // The screen that stays takes it once asked.
    tabs->presentViewController(lock, false, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(tabs->presentedViewController(), lock);
    EXPECT_EQ(lock->view()->window(), window);
}

TEST_F(AppearanceTest, PresentingFromScreenOutsideWindowIsRefused) {
    auto stray = recorder("Stray");
    stray->presentViewController(recorder("Other"), false);
    EXPECT_TRUE(consoleHas("not in the window hierarchy"));
    EXPECT_EQ(stray->presentedViewController(), nullptr);
}

TEST_F(AppearanceTest, DismissIsForwardedToPresenterOrDoesNothing) {
    takeCalls();
    bool called = false;
    home->dismissViewController(false, [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(takeCalls(), Calls{});

    // A login screen in its own stack, presented from a screen inside the tabs: dismissing from
    // the login screen closes the stack it sits in.
    auto login = recorder("Login");
    auto loginNav = ui::NavigationController::create(login);
    loginNav->modalTransitionStyle = ui::ModalTransitionStyle::CrossDissolve;
    home->presentViewController(loginNav, true);
    advance(0.5);
    EXPECT_EQ(takeCalls(),
              (Calls{"Home.willDisappear", "Login.willAppear", "Login.didAppear", "Home.didDisappear"}));
    login->dismissViewController(true, [&] { called = true; });
    EXPECT_EQ(takeCalls(), (Calls{"Login.willDisappear", "Home.willAppear"}));
    // Asking again while it closes changes nothing.
    login->dismissViewController(true);
    advance(0.5);
    EXPECT_TRUE(called);
    EXPECT_EQ(takeCalls(), (Calls{"Home.didAppear", "Login.didDisappear"}));
    EXPECT_EQ(home->presentedViewController(), nullptr);
}

} // namespace
