#include "AppDelegate.h"
#include "QXTools/ApplicationUtil/ApplicationUtil.h"
#include "QXTools/ButtonSwizzle/ButtonSwizzle.h"

#include "AppMain.h"
#include "InvestDetailVC.h"
#include "LLLockPassword.h"
#include "LLLockViewController.h"
#include "LoginVC.h"
#include "MainTabBarVC.h"
#include "QXStatus/QXNetWorkStatus.h"
#include "SessionScreens.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/TextCoding.h"
#include "base/UserDefaults.h"
#include "services/ShareService.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"

std::shared_ptr<ui::ApplicationDelegate> brevantoMakeAppDelegate() {
    // Before the application starts, every button of the process becomes exclusive-touch.
    ButtonSwizzle::load();
    return std::make_shared<AppDelegate>();
}

namespace {

// Credentials of the outside services: settings (resources/settings.default.json holds the app's own).
std::string credential(const char* key) {
    return base::Settings::shared().string(key);
}

// How soon the lock tries again while a presented screen is leaving.
constexpr double kLockRetrySeconds = 0.1;

// The sharing service's numbers of the three platforms.
constexpr int kPlatformSinaWeibo = 1;
constexpr int kPlatformWechat = 997;
constexpr int kPlatformQQ = 998;

} // namespace

bool AppDelegate::didFinishLaunching(ui::Application& application, const base::Value& /*options*/) {
    // The tab bar's icons are decoded meanwhile.
    MainTabBarVC::prepareTabIcons();
    // The session object asks for the login screen through the presenter the login screen installs.
    LoginVC::registerLoginPage();
    // The funds screens open a product's detail, which stands a floor above them.
    InvestDetailVC::registerProductDetail();
    // The screens drawn for a session leave with it.
    SessionScreens::follow();

    QXNetWorkStatus::sharedNetWorkStatus();
    ApplicationUtil::sharedApplicationUtil().registerNotification();
    if (auto push = services::PushService::shared())
        push->start(credential("pushAppId"), credential("pushAppKey"), credential("pushAppSecret"),
                    std::static_pointer_cast<services::PushServiceDelegate>(shared_from_this()));
    window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->setRootViewController(std::make_shared<MainTabBarVC>());
    application.setStatusBarStyle(ui::StatusBarStyle::LightContent, true);
    window->makeKeyAndVisible();
    setUpSharing();
    return true;
}

void AppDelegate::setUpSharing() {
    auto share = services::ShareService::shared();
    if (!share) return;
    std::string root = base::Settings::shared().string("serviceHost");
    base::Value credentials = base::Value::object();
    credentials[std::to_string(kPlatformSinaWeibo)] = {{"appKey", credential("weiboAppKey")},
                                                       {"appSecret", credential("weiboAppSecret")},
                                                       {"redirectUri", root},
                                                       {"authType", "both"}};
    credentials[std::to_string(kPlatformWechat)] = {{"appId", credential("wechatAppId")},
                                                    {"appSecret", credential("wechatAppSecret")}};
    credentials[std::to_string(kPlatformQQ)] = {
        {"appId", credential("qqAppId")}, {"appKey", credential("qqAppKey")}, {"authType", "both"}};
    share->registerApp(credential("shareAppKey"), {kPlatformSinaWeibo, kPlatformWechat, kPlatformQQ},
                       credentials);
}

void AppDelegate::didRegisterUserNotificationSettings(ui::Application& application,
                                                      const ui::UserNotificationSettings&) {
    application.registerForRemoteNotifications();
}

std::string AppDelegate::tokenDescription(const std::string& bytes) {
    std::string out = "<";
    for (size_t i = 0; i < bytes.size(); i += 4) {
        if (i > 0) out += ' ';
        out += base::hexString(std::string_view(bytes).substr(i, 4));
    }
    return out + ">";
}

std::string AppDelegate::tokenText(const std::string& description) {
    size_t begin = description.find_first_not_of("<>");
    size_t end = description.find_last_not_of("<>");
    std::string trimmed = begin == std::string::npos ? "" : description.substr(begin, end - begin + 1);
    std::string out;
    for (char c : trimmed)
        if (c != ' ') out += c;
    return out;
}

void AppDelegate::didRegisterForRemoteNotifications(ui::Application&, const std::string& deviceToken) {
    std::string token = tokenText(tokenDescription(deviceToken));
    // The token addresses pushes to this device: the console shows only its first digits.
    std::string shown = token.size() > 8 ? token.substr(0, 8) + "…" : token;
    base::Log::line("\n>>>[DeviceToken Success]:" + shown + "\n");
    if (auto push = services::PushService::shared()) push->registerDeviceToken(token);
}

void AppDelegate::didFailToRegisterForRemoteNotifications(ui::Application&,
                                                          const std::string& errorDescription) {
    if (auto push = services::PushService::shared()) push->registerDeviceToken("");
    base::Log::line("\n>>>[DeviceToken Error]:" + errorDescription + "\n");
}

void AppDelegate::didReceiveRemoteNotification(ui::Application& application, const base::Value& payload,
                                               std::function<void(ui::BackgroundFetchResult)> completion) {
    base::Log::line(">>>[Receive RemoteNotification - Background Fetch]:" + payload.dump());
    const base::Value& aps = base::entry(payload, "aps");
    if (base::isDictionary(aps) && aps.contains("alert") && !aps["alert"].is_null()) {
        application.applicationIconBadgeNumber = 0;
        base::NotificationCenter::defaultCenter().post(kNotificationRemote, this);
    }
    if (completion) completion(ui::BackgroundFetchResult::NewData);
}

void AppDelegate::didReceiveRemoteNotification(ui::Application& application, const base::Value& payload) {
    application.applicationIconBadgeNumber = 0;
    base::Log::line(">>>[Receive RemoteNotification]:" + payload.dump());
}

void AppDelegate::performFetch(ui::Application&, std::function<void(ui::BackgroundFetchResult)> completion) {
    if (auto push = services::PushService::shared()) push->resume();
    if (completion) completion(ui::BackgroundFetchResult::NewData);
}

void AppDelegate::didBecomeActive(ui::Application&) {
    if (base::UserDefaults::standard().stringForKey("gesture") != "1") return;
    showLLLockViewController(LLLockPassword::loadLockPassword() ? LockViewTypeCheck : LockViewTypeCreate);
}

void AppDelegate::showLLLockViewController(int type) {
    // Never two lock screens at once; and the lock goes above whatever is presented (a login
    // screen included), so nothing can hide it.
    if (LLLockViewController::presentedLock()) return;
    if (!window || !window->rootViewController()) return;
    lockVc = std::make_shared<LLLockViewController>();
    lockVc->setNLockViewType(type);
    lockVc->modalTransitionStyle = ui::ModalTransitionStyle::CrossDissolve;
    std::shared_ptr<ui::ViewController> presenter = window->rootViewController();
    while (auto presented = presenter->presentedViewController()) {
        if (presented->isBeingDismissed()) {
            // A screen on its way out (the login screen's animated dismissal) would take the lock
            // with it, and its presenter takes no new screen until it has gone: try again then.
            std::weak_ptr<AppDelegate> weak = weak_from_this();
            base::RunLoop::main().after(kLockRetrySeconds, [weak, type] {
                if (auto self = weak.lock()) self->showLLLockViewController(type);
            });
            return;
        }
        presenter = presented;
    }
    presenter->presentViewController(lockVc, false, [] {});
}

void AppDelegate::didRegisterClient(const std::string& clientId) {
    base::Log::line("push client registered: " + clientId);
}

void AppDelegate::didReceivePayload(const std::string& payload, const std::string& taskId,
                                    const std::string& messageId, bool offLine,
                                    const std::string& /*appId*/) {
    // The payload is taken as UTF-8 text; bytes that are not UTF-8 give no text.
    std::string text = payload;
    if (!base::isUtf8(text)) text.clear();
    base::Log::line("taskId=" + taskId + ",messageId:" + messageId + ",payloadMs g:" + text +
                    (offLine ? "<离线消息>" : ""));
    if (auto push = services::PushService::shared())
        push->sendFeedbackMessage(kPushFeedbackAction, taskId, messageId);
}
