#pragma once
// The one session object of the process. It answers whether a user is logged in (the stored
// "JSESSIONID" is a non-empty text), asks for the login screen where a screen needs a logged-in
// user, and clears the stored session on logout. The session itself lives in the user defaults:
// "JSESSIONID", "UserToken" and "user_manager" (written by the login screen, read by the request
// layer). Main thread only, except that the first sharedUserManager() call is safe to race.
//
// The screens stand on a higher layer than this one, which neither includes nor links the UI: the
// login screen is brought up by a presenter that the app installs (LoginVC::registerLoginPage()).
// The screen that asks is handed on to it untouched.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "SessionKeys.h"
#include "base/Value.h"

// Only named: the asking screen is handed on to the login presenter, never looked into.
namespace ui {
class ViewController;
} // namespace ui

class UserInfo;
class UserAccount;

// Defaults keys of the session (its own keys: SessionKeys.h).
inline constexpr const char* kDefaultsUserManager = "user_manager";
inline constexpr const char* kDefaultsUserAccount = "UserAccount";
// The account record (the account index's result, kept whole).
inline constexpr const char* kDefaultsUserInfo = "userInfo";
// The gesture lock's keys: "1" while the lock is on; "1" once a pattern was created.
inline constexpr const char* kDefaultsGesture = "gesture";
inline constexpr const char* kDefaultsCreate = "create";

// Notifications of a login and of an account change.
inline constexpr const char* kNotificationLoginSuccessQX = "NotificationLoginSuccessQX";
inline constexpr const char* kNotificationModifySuccess = "NotificationModifySuccess";
// Posted after every login: a gesture lock screen still alive dismisses itself.
inline constexpr const char* kNotificationDissLock = "dissLock";
// Posted by the lock screen when the gesture was forgotten or failed too often.
inline constexpr const char* kNotificationGestureSet = "gestureset";

class UserManager {
public:
    // Whether the login screen comes up when one is already shown.
    enum class LoginPresentation {
        // Not while the top screen is the login screen or stands on the login screen's navigation
        // stack (the registration and password-reset steps pushed from it).
        UnlessShown,
        // Whatever is shown.
        Always,
    };
    // Brings the login screen up over `controller` (in a new navigation controller), as `how` says.
    using LoginPresenter =
        std::function<void(const std::shared_ptr<ui::ViewController>& controller, LoginPresentation how)>;

    static UserManager& sharedUserManager();

    // Installs the presenter of the login screen (the app does this at start-up); without one, a
    // screen that asks for a login gets nothing but a console line.
    static void setLoginPresenter(LoginPresenter presenter);

    // True while a user is logged in; otherwise presents the login screen on `controller` (unless
    // it is already shown, LoginPresentation::UnlessShown) and returns false.
    bool checkLogin(const std::shared_ptr<ui::ViewController>& controller);
    bool isLogin() const;
    // Presents the login screen on `controller` unless it is already shown (UnlessShown).
    void showLoginPage(const std::shared_ptr<ui::ViewController>& controller);
    // The same whatever is shown (Always); the reason is not used.
    void showLoginPage(const std::shared_ptr<ui::ViewController>& controller, int32_t withShowLoginReason);
    // Empties the stored session, the account record, the gesture pattern and its keys, and drops
    // the service's cookies held by the request layer. Does not call the server.
    void logout();

    // The session's epoch: a number that changes whenever a session ends — a logout, any login, the
    // lock screen emptying the session, a 401 answer to a request of the session. A request notes
    // it when it is sent; an answer of an earlier epoch belongs to a session that has ended, and
    // the request layer drops it whole. The request layer keeps the number (BaseRequest).
    static uint64_t sessionEpoch();
    // Stores the keys of a session ("JSESSIONID" and "UserToken"; the login screen with the login's
    // answer, the lock screen with empty texts): either way the session of the epoch before ends.
    void storeSession(const std::string& sessionId, const std::string& token);
    // The stored session's number: it changes whenever keys are stored (a login, a logout, the
    // lock screen's lock-out). A 401 leaves it: the keys stay until one of those replaces them. What
    // a screen shows belongs to the stored session it was drawn under.
    static uint64_t storedSession();

    // Rebuild the models from a dictionary and store it (no sender in the app).
    void updateUserInfo(const base::Value& dict);
    void updateUserAccount(const base::Value& dict);
    void realNameSuccess(const std::string& name);
    // The certified name masked: "*" for none, "*" + last character for one or two characters,
    // "**" + last character for longer names.
    std::string userNameWithComma() const;
    // The phone with its fourth to seventh characters replaced by "****".
    std::string phoneNumberWithComma() const;
    // Trimmed, DES-enciphered (CBC form) Base64 text with every "+" replaced by "我"; "" for "".
    static std::string desEncode(const std::string& text);

    // Hooks that the app keeps but never fills in.
    void checkSetPhone(const base::Value&) {}
    void bindCardSuccess(const base::Value&) {}
    void tradPwdSuccess(const base::Value&) {}
    void getUserAccountInfoSuccess(const std::function<void()>&) {}
    void getUserInfoSuccess(const std::function<void()>&) {}
    void checkAppUpdate() {}

    // The models built once from the stored "user_manager" dictionary; no screen reads them.
    std::shared_ptr<UserInfo> userInfo;
    std::shared_ptr<UserAccount> userAccount;
    // Builds the models again from the user defaults (after the defaults were swapped for others).
    void reloadFromDefaults() {
        initUser();
        initUserAccount();
    }

    UserManager(const UserManager&) = delete;
    UserManager& operator=(const UserManager&) = delete;

private:
    UserManager();
    void initUser();
    void initUserAccount();
    void presentLoginPage(const std::shared_ptr<ui::ViewController>& controller, LoginPresentation how);

    // Version record of the update handler; nothing fills it.
    base::Value dictVersion_;
};
