// The application's life cycle as the delegate hears it, notification registration answers on
// the run loop, and opening addresses only through an installed opener.
#include "UiFixture.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "ui/Display.h"
#include "ui/Renderer.h"

using namespace uitest;

namespace {

// Records each delegate callback as a short word so tests can compare the exact sequence.
class LoggingDelegate : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(ui::Application&, const base::Value&) override {
        calls.push_back("launch");
        return true;
    }
    void didBecomeActive(ui::Application&) override { calls.push_back("active"); }
    void willResignActive(ui::Application&) override { calls.push_back("resign"); }
    void didEnterBackground(ui::Application&) override { calls.push_back("background"); }
    void willEnterForeground(ui::Application&) override { calls.push_back("foreground"); }
    void willTerminate(ui::Application&) override { calls.push_back("terminate"); }
    void didReceiveRemoteNotification(ui::Application&, const base::Value&) override {
        // Logged as older: the form with no completion handler.
        calls.push_back("older");
    }
    void didRegisterUserNotificationSettings(ui::Application& app,
                                             const ui::UserNotificationSettings& s) override {
        calls.push_back("settings " + std::to_string(s.types));
        // Answering the settings by asking for remote registration chains the two answers:
        // settings first, then a token outcome.
        app.registerForRemoteNotifications();
    }
    void didRegisterForRemoteNotifications(ui::Application&, const std::string& token) override {
        // Logs only the token's length.
        calls.push_back("token " + std::to_string(token.size()));
    }
    void didFailToRegisterForRemoteNotifications(ui::Application&, const std::string&) override {
        calls.push_back("token failed");
    }
    std::vector<std::string> calls;
};

class FetchingDelegate : public LoggingDelegate {
public:
    using LoggingDelegate::didReceiveRemoteNotification;
    void didReceiveRemoteNotification(ui::Application&, const base::Value&,
                                      std::function<void(ui::BackgroundFetchResult)> done) override {
        calls.push_back("with completion");
        // Answers at once with NewData.
        done(ui::BackgroundFetchResult::NewData);
    }
};

using ApplicationTest = UiFixture;

TEST_F(ApplicationTest, LifeCycleReachesTheDelegateInOrder) {
    auto delegate = std::make_shared<LoggingDelegate>();
    auto& app = ui::Application::shared();
    app.setDelegate(delegate);
    EXPECT_TRUE(app.launch());
    // A second launch adds nothing: the expected list holds launch once.
    app.launch(); // launching happens once
    app.enterBackground();
    app.enterForeground();
    app.resignActive();
    app.becomeActive();
    app.terminate();
    // Launching also makes the app active; entering the background passes through resign first,
    // and entering the foreground ends active again.
    EXPECT_EQ(delegate->calls, (Calls{"launch", "active", "resign", "background", "foreground", "active",
                                      "resign", "active", "terminate"}));
}

TEST_F(ApplicationTest, RemoteNotificationsUseTheNewerFormWhenTheDelegateHasIt) {
    auto& app = ui::Application::shared();
    auto older = std::make_shared<LoggingDelegate>();
    app.setDelegate(older);
    std::vector<ui::BackgroundFetchResult> results;
    // This delegate has only the older form, so the app calls it and reports NoData to the
    // completion itself.
    app.receiveRemoteNotification(base::Value::object(), [&](auto r) { results.push_back(r); });
    auto newer = std::make_shared<FetchingDelegate>();
    app.setDelegate(newer);
    app.receiveRemoteNotification(base::Value::object(), [&](auto r) { results.push_back(r); });
    EXPECT_EQ(older->calls, Calls{"older"});
    EXPECT_EQ(newer->calls, Calls{"with completion"});
    EXPECT_EQ(results, (std::vector<ui::BackgroundFetchResult>{ui::BackgroundFetchResult::NoData,
                                                               ui::BackgroundFetchResult::NewData}));
}

TEST_F(ApplicationTest, RegistrationAnswersArriveOnTheRunLoop) {
    auto& app = ui::Application::shared();
    auto delegate = std::make_shared<LoggingDelegate>();
    app.setDelegate(delegate);
    app.registerUserNotificationSettings(
        {ui::UserNotificationTypeBadge | ui::UserNotificationTypeSound | ui::UserNotificationTypeAlert});
    // Nothing is delivered while registering.
    EXPECT_TRUE(delegate->calls.empty());
    // Runs the work queued on the run loop without moving time on.
    advance(0);
    // Badge, sound and alert combine to 7; before any registrar is set, the remote registration
    // fails.
    EXPECT_EQ(delegate->calls, (Calls{"settings 7", "token failed"}));

    // The registrar answers with a 32-byte token and an empty error string.
    app.remoteNotificationRegistrar = [](auto answer) { answer(std::string(32, '\x01'), ""); };
    app.registerForRemoteNotifications();
    advance(0);
    EXPECT_EQ(delegate->calls.back(), "token 32");
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
}

TEST_F(ApplicationTest, AddressesGoOnlyToTheInstalledOpener) {
    auto& app = ui::Application::shared();
    // With no opener installed, openURL refuses.
    EXPECT_FALSE(app.openURL("itms-services://?action=download-manifest&url="));
    std::vector<std::string> opened;
    app.urlOpener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    EXPECT_TRUE(app.openURL("tel://4000000000"));
    EXPECT_EQ(opened, Calls{"tel://4000000000"});
}

TEST_F(ApplicationTest, WindowsListAndKeyWindow) {
    auto& app = ui::Application::shared();
    // No window is key before makeKeyAndVisible.
    EXPECT_EQ(app.keyWindow(), nullptr);
    window->makeKeyAndVisible();
    auto other = std::make_shared<ui::Window>();
    other->windowLevel = 1;
    // other is shown at level 1 without being made key, so window stays key.
    other->setHidden(false);
    EXPECT_EQ(app.keyWindow(), window);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(app.windows(), (std::vector<std::shared_ptr<ui::Window>>{window, other}));
    // Dropping the last strong reference takes other off the list; the list keeps no window alive.
    other.reset();
    EXPECT_EQ(app.windows().size(), 1u);
}

} // namespace

TEST_F(ApplicationTest, TheStatusBarClockIsFixedUnlessItShowsTheLocalTimeAndThenTurnsWithTheMinute) {
    auto& app = ui::Application::shared();
    // 2026-05-28 14:05:50 in Shanghai (UTC+8, no summer time).
    setenv("TZ", "CST-8", 1);
    tzset();
    // Start time on the manual clock, in seconds.
    auto clock = std::make_shared<base::ManualClock>(1'779'948'350.0);
    base::RunLoop::main().setClock(clock);
    // Until local time is switched on, the status bar shows a fixed time that never changes.
    EXPECT_EQ(app.statusBarTime(), "9:41");
    EXPECT_TRUE(std::isinf(app.statusBarTimeChangesAt()));
    window->makeKeyAndVisible();
    app.statusBarShowsLocalTime = true;
    EXPECT_EQ(app.statusBarTime(), "14:05");
    // The clock stands 50 seconds into its minute, so the shown time changes 10 seconds on.
    EXPECT_DOUBLE_EQ(app.statusBarTimeChangesAt(), 10);
    // A frame of the window asks for the next one when the minute turns, and not before.
    ui::Display::beginFrame();
    ui::Renderer::render(*window, 1.0);
    ui::Display::endFrame();
    // A frame rendered while local time shows schedules the next frame for the minute change, so
    // 9.9 is too early.
    EXPECT_FALSE(ui::Display::needsFrame(9.9));
    EXPECT_TRUE(ui::Display::needsFrame(10));
    advance(10);
    EXPECT_EQ(app.statusBarTime(), "14:06");
    // Off again, the window's frames ask for nothing more.
    app.statusBarShowsLocalTime = false;
    ui::Display::beginFrame();
    ui::Renderer::render(*window, 1.0);
    ui::Display::endFrame();
    // With local time off, no frame is asked for even far ahead.
    EXPECT_FALSE(ui::Display::needsFrame(1e9));
    // TZ cleared and reapplied so later tests see the default zone.
    unsetenv("TZ");
    tzset();
}
