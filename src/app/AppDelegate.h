#pragma once
// The application delegate: starts the app in a fixed order (network watch, notification
// permission, push client, window with the tab bar, status bar, sharing service), hands the device
// token and remote notifications to the push client, answers background fetches, and on every
// activation puts the gesture lock in front when the user switched it on.
#include <memory>
#include <string>

#include "services/PushService.h"
#include "ui/ApplicationDelegate.h"

namespace ui {
class Window;
}
class LLLockViewController;

class AppDelegate : public ui::ApplicationDelegate,
                    public services::PushServiceDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // The notification posted when a remote notification with an alert arrives.
    static constexpr const char* kNotificationRemote = "notifition";
    // The push client's feedback action for a received payload.
    static constexpr int64_t kPushFeedbackAction = 90001;

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<LLLockViewController> lockVc;

    bool didFinishLaunching(ui::Application& application, const base::Value& options) override;
    void setUpSharing();

    void didRegisterUserNotificationSettings(ui::Application& application,
                                             const ui::UserNotificationSettings& settings) override;
    void didRegisterForRemoteNotifications(ui::Application& application,
                                           const std::string& deviceToken) override;
    void didFailToRegisterForRemoteNotifications(ui::Application& application,
                                                 const std::string& errorDescription) override;
    void didReceiveRemoteNotification(ui::Application& application, const base::Value& payload,
                                      std::function<void(ui::BackgroundFetchResult)> completion) override;
    void didReceiveRemoteNotification(ui::Application& application, const base::Value& payload) override;
    void performFetch(ui::Application& application,
                      std::function<void(ui::BackgroundFetchResult)> completion) override;
    void didBecomeActive(ui::Application& application) override;

    // Presents a new gesture lock screen of `type` (LockViewType) over everything.
    void showLLLockViewController(int type);

    // Push client.
    void didRegisterClient(const std::string& clientId) override;
    void didReceivePayload(const std::string& payload, const std::string& taskId,
                           const std::string& messageId, bool offLine, const std::string& appId) override;

    // The device token as lowercase hex digits, from its text description ("<0a1b 2c3d>").
    static std::string tokenText(const std::string& description);
    // The platform's text description of token bytes: hex groups of four bytes between "<" and ">".
    static std::string tokenDescription(const std::string& bytes);
};
