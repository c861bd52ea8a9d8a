#pragma once
// The running application: its delegate and life cycle (launch, active, background, terminate),
// its windows and key window, the icon badge and status-bar style, notification registration and
// opening addresses. The hosts drive the life cycle; tests drive it the same way.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "ui/ApplicationDelegate.h"
#include "ui/Display.h"
#include "ui/Drawn.h"
#include "ui/ViewController.h"

namespace ui {

class Window;

enum class ApplicationState { Active, Inactive, Background };

class Application {
public:
    static Application& shared();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    // ---- life cycle -----------------------------------------------------------------------
    ApplicationState applicationState() const { return state_; }
    bool hasLaunched() const { return launched_; }
    // Finishes launching (once), then becomes active. Returns the delegate's answer.
    bool launch(const base::Value& options = base::Value::object());
    void becomeActive();
    void resignActive();
    // Resigns first when active.
    void enterBackground();
    // Back from the background: will-enter-foreground, then did-become-active.
    void enterForeground();
    void terminate();
    void performBackgroundFetch(std::function<void(BackgroundFetchResult)> completion);
    void receiveRemoteNotification(const base::Value& payload,
                                   std::function<void(BackgroundFetchResult)> completion = nullptr);

    // ---- windows --------------------------------------------------------------------------
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    // Visible and hidden windows still alive, in the order they were first shown.
    std::vector<std::shared_ptr<Window>> windows() const;

    // ---- touches --------------------------------------------------------------------------
    // While a hold lives, a person's new touches are ignored (a push or pop sliding, as the phone
    // ignores them then); touches already down go on. The desktop host asks before each touch;
    // tests and scenarios touch at the times they choose.
    [[nodiscard]] std::shared_ptr<void> ignoreInteractionEvents();
    bool isIgnoringInteractionEvents() const;

    // ---- badge and status bar -------------------------------------------------------------
    int applicationIconBadgeNumber{0};
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    Drawn<bool> statusBarHidden{false};
    // The status bar's clock shows the local time of the run loop's wall clock (the desktop
    // window). Off, it shows a fixed 9:41, so that pictures of the screens made by tests and
    // headless scenarios stay the same from run to run.
    Drawn<bool> statusBarShowsLocalTime{false};
    // The clock's text ("9:41", "14:05"), and when (run loop clock) it next changes: infinity
    // for the fixed time.
    std::string statusBarTime() const;
    double statusBarTimeChangesAt() const;

    // ---- notifications --------------------------------------------------------------------
    // Asks for permission to notify; the answer comes to the delegate on the run loop.
    void registerUserNotificationSettings(const UserNotificationSettings& settings);
    const UserNotificationSettings& currentUserNotificationSettings() const { return notificationSettings_; }
    // Asks for a device token; the delegate hears the token or the failure on the run loop.
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }
    // How registrations are answered (the push service stand-in installs one): calls `answer`
    // with the token bytes, or with an empty token and an error text. Unset: registration fails.
    std::function<void(std::function<void(const std::string& token, const std::string& error)> answer)>
        remoteNotificationRegistrar;

    // ---- addresses ------------------------------------------------------------------------
    // Hands the address to the installed opener (the services layer); false when there is none
    // or it refuses. Nothing is ever run through a shell.
    bool openURL(const std::string& url);
    std::function<bool(const std::string& url)> urlOpener;

    // Forgets windows, delegate and state (tests start clean).
    void reset();

private:
    friend class Window;
    Application() = default;
    void addWindow(const std::shared_ptr<Window>& window);
    void setKeyWindow(const std::shared_ptr<Window>& window) {
        // Only the key window shows the status bar.
        if (keyWindow_.lock() != window) Display::setNeedsDisplay();
        keyWindow_ = window;
    }

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_{ApplicationState::Inactive};
    bool launched_{false};
    std::vector<std::weak_ptr<Window>> windows_;
    std::weak_ptr<Window> keyWindow_;
    StatusBarStyle statusBarStyle_{StatusBarStyle::Default};
    UserNotificationSettings notificationSettings_;
    bool registeredForRemote_{false};
    std::vector<std::weak_ptr<void>> interactionHolds_;
};

} // namespace ui
