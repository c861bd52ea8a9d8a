#pragma once
// What the application tells its delegate: launch, the active/background changes, background
// fetch, remote notifications and the results of notification registration. Every method has an
// empty default, so a delegate overrides only what it handles.
#include <functional>
#include <string>

#include "base/Value.h"

namespace ui {

class Application;

enum class BackgroundFetchResult { NewData, NoData, Failed };

enum UserNotificationType : unsigned {
    UserNotificationTypeNone = 0,
    UserNotificationTypeBadge = 1u << 0,
    UserNotificationTypeSound = 1u << 1,
    UserNotificationTypeAlert = 1u << 2,
};

struct UserNotificationSettings {
    unsigned types{UserNotificationTypeNone};
};

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // The process finished starting; `options` says why it was launched (empty normally).
    virtual bool didFinishLaunching(Application&, const base::Value& /*options*/) { return true; }
    // Also sent right after launch.
    virtual void didBecomeActive(Application&) {}
    virtual void willResignActive(Application&) {}
    virtual void didEnterBackground(Application&) {}
    virtual void willEnterForeground(Application&) {}
    virtual void willTerminate(Application&) {}

    // The system lets the application fetch in the background; `completion` must be called.
    virtual void performFetch(Application&, std::function<void(BackgroundFetchResult)> completion) {
        completion(BackgroundFetchResult::NoData);
    }
    // A remote notification arrived. The default hands it to the older form below and completes
    // with no data, so the older form runs only for delegates that do not override this one.
    virtual void didReceiveRemoteNotification(Application& app, const base::Value& payload,
                                              std::function<void(BackgroundFetchResult)> completion) {
        didReceiveRemoteNotification(app, payload);
        completion(BackgroundFetchResult::NoData);
    }
    virtual void didReceiveRemoteNotification(Application&, const base::Value& /*payload*/) {}

    virtual void didRegisterUserNotificationSettings(Application&, const UserNotificationSettings&) {}
    // `deviceToken` is the token's raw bytes.
    virtual void didRegisterForRemoteNotifications(Application&, const std::string& /*deviceToken*/) {}
    virtual void didFailToRegisterForRemoteNotifications(Application&,
                                                         const std::string& /*errorDescription*/) {}
};

} // namespace ui
