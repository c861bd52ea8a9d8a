#pragma once
// The whole app against the stand-in service in-process: a fresh data folder, the manual clock,
// fake push, sharing and telephone services, and the application launched as the hosts launch it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "service/TestService.h"
#include "ui/UiDriver.h"

class AppDelegate;
namespace services {
class FakePushService;
class FakeShareService;
} // namespace services
namespace ui {
class ViewController;
class NavigationController;
class TabBarController;
} // namespace ui
namespace web {
class HtmlView;
} // namespace web

namespace testsupport {
// Runs the main loop (the app's clock where it is) until `view`'s page has come from the page
// helper and no picture or layout it asked for is still on its way: what a screenshot of it shows.
bool landPage(const web::HtmlView& view, double realSeconds = 30);
} // namespace testsupport

class LLLockView;

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Launches the app and lets it become active (as a cold start).
    void launch();
    // Lets real I/O and due timers run until `until` holds (or 10 s of real time passed).
    bool waitFor(const std::function<bool()>& until, double realSeconds = 10);
    // Lets every outstanding answer land (the request layer's and the web pages'), as advance() does
    // before the clock moves, without moving it: a test that let an answer come late sees it here.
    bool landAnswers();
    // Advances the app clock by `seconds` (answers land before time moves: see UiDriver::advance),
    // then lets answers arrive while `until` is false.
    bool advanceUntil(double seconds, const std::function<bool()>& until);
    // Waits for the gesture prompt a login brings. It comes after the account record's answer and,
    // while the login screen is still leaving, on a short retry timer: the clock moves on in small
    // steps so that retry can run.
    bool waitForLockPrompt();
    // Draws the screen as it stands, so every state a test reaches is drawn once. The picture is
    // written to the shots folder when the test has failed so far, or when BREVANTO_TEST_SHOTS is
    // set to look at every screen; otherwise it is drawn at one point a pixel and not kept, as the
    // sweeps draw hundreds of screens and encoding each picture cost a third of their time.
    void shot(const std::string& name);
    // The user leaves the app and comes back (background, foreground, active), and half a second
    // passes: with a gesture password set, the lock screen covers everything.
    void leaveAndComeBack();
    // One finger over the gesture grid's circles in the order of `numbers` ("1".."9"), then lifted.
    void drawPattern(const std::shared_ptr<LLLockView>& grid, const std::string& numbers);

    // The screen on top of everything (presented screens included).
    std::shared_ptr<ui::ViewController> topScreen() const;
    std::shared_ptr<ui::TabBarController> tabs() const;
    std::shared_ptr<ui::NavigationController> selectedStack() const;

    // Shows the My tab while logged out: the login screen comes up at once, and the page's first
    // load has been refused before this returns (so its late refusal opens no second login screen).
    void openMyTabLoggedOut();
    // Logs a user in through the login screen opened from the My tab, as a person would, and
    // waits for the session; the gesture prompt of a first visit is left on screen.
    void loginAs(const std::string& phone, const std::string& password);
    // The demo user (certified, card bound, pay password set).
    void loginAsDemoUser();
    // Logs a user in as loginAs() does, waits for the gesture prompt of a first visit and skips it:
    // the prompt is gone when this returns.
    void loginSkippingGesturePrompt(const std::string& phone = testsupport::TestService::kDemoPhone,
                                    const std::string& password = testsupport::TestService::kDemoPassword);
    // The top screen when it is a T, else nullptr.
    template <class T> std::shared_ptr<T> topAs() const { return std::dynamic_pointer_cast<T>(topScreen()); }
    // Advances the app clock by `appSeconds`, then waits until the top screen is a T.
    template <class T> std::shared_ptr<T> waitForTop(double appSeconds = 3.0) {
        std::shared_ptr<T> found;
        advanceUntil(appSeconds, [&] { return (found = topAs<T>()) != nullptr; });
        return found;
    }
    // A user default as text ("" when missing or not a string).
    static std::string defaultsText(const std::string& key);

    // Workers of the stand-in SetUp starts (a test that holds more requests at once sets its own
    // through serviceOptions).
    static constexpr size_t kServiceWorkers = 8;
    // Changes the stand-in's options before SetUp starts it (a test sets it in its constructor).
    std::function<void(service::Options&)> serviceOptions;
    std::unique_ptr<testsupport::TestService> service;
    std::unique_ptr<testsupport::ManualClockScope> clock;
    testsupport::UiDriver driver;
    std::shared_ptr<AppDelegate> app;
    std::shared_ptr<services::FakePushService> push;
    std::shared_ptr<services::FakeShareService> share;
    std::vector<std::string> openedUrls;
    std::filesystem::path dataDir;
};
