/*
 * Holds the process-wide application object and drives its life cycle, telling the delegate at
 * each change of state. Each transition sets state_ before the delegate call and returns early
 * when the state already holds, so repeated events notify once. Windows and interaction holds are
 * kept as weak pointers and pruned lazily. The notification and address calls hand their work to
 * installable functions, and registration answers reach the delegate on the main run loop.
 */
#include "ui/Application.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "base/Log.h"
#include "base/RunLoop.h"
#include "ui/Window.h"

namespace ui {

Application& Application::shared() {
    static Application app;
    return app;
}

// Only the first call asks the delegate, and later calls return true. Without a delegate,
// launching succeeds.
bool Application::launch(const base::Value& options) {
    if (launched_) return true;
    launched_ = true;
    state_ = ApplicationState::Inactive;
    bool result = true;
    if (auto d = delegate_) result = d->didFinishLaunching(*this, options);
    becomeActive();
    return result;
}

void Application::becomeActive() {
    if (state_ == ApplicationState::Active) return;
    state_ = ApplicationState::Active;
    if (auto d = delegate_) d->didBecomeActive(*this);
}

void Application::resignActive() {
    if (state_ != ApplicationState::Active) return;
    state_ = ApplicationState::Inactive;
    if (auto d = delegate_) d->willResignActive(*this);
}

// From Active this sends willResignActive, then didEnterBackground.
void Application::enterBackground() {
    if (state_ == ApplicationState::Background) return;
    resignActive();
    state_ = ApplicationState::Background;
    if (auto d = delegate_) d->didEnterBackground(*this);
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background) return;
    state_ = ApplicationState::Inactive;
    if (auto d = delegate_) d->willEnterForeground(*this);
    becomeActive();
}

void Application::terminate() {
    if (auto d = delegate_) d->willTerminate(*this);
}

void Application::performBackgroundFetch(std::function<void(BackgroundFetchResult)> completion) {
    // A missing completion becomes a no-op, so a delegate may always call it. With no delegate the
    // answer is NoData at once.
    if (!completion) completion = [](BackgroundFetchResult) {};
    if (auto d = delegate_)
        d->performFetch(*this, std::move(completion));
    else
        completion(BackgroundFetchResult::NoData);
}

void Application::receiveRemoteNotification(const base::Value& payload,
                                            std::function<void(BackgroundFetchResult)> completion) {
    if (!completion) completion = [](BackgroundFetchResult) {};
    if (auto d = delegate_)
        d->didReceiveRemoteNotification(*this, payload, std::move(completion));
    else
        completion(BackgroundFetchResult::NoData);
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> result;
    for (auto& w : windows_) {
        if (auto s = w.lock()) result.push_back(s);
    }
    // The sort is stable, so windows of equal windowLevel keep the order in which they were added.
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a->windowLevel < b->windowLevel; });
    return result;
}

void Application::addWindow(const std::shared_ptr<Window>& window) {
    // Expired entries are dropped first, and a window already present is not added twice.
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [](auto& w) { return w.expired(); }),
                   windows_.end());
    for (auto& w : windows_) {
        if (w.lock() == window) return;
    }
    windows_.push_back(window);
}

std::shared_ptr<void> Application::ignoreInteractionEvents() {
    std::erase_if(interactionHolds_, [](const std::weak_ptr<void>& h) { return h.expired(); });
    // Each hold is its own allocation and the application keeps only a weak pointer to it, so
    // ignoring ends when the caller drops its last copy.
    std::shared_ptr<void> hold = std::make_shared<char>(0);
    interactionHolds_.push_back(hold);
    return hold;
}

bool Application::isIgnoringInteractionEvents() const {
    return std::any_of(interactionHolds_.begin(), interactionHolds_.end(),
                       [](const std::weak_ptr<void>& h) { return !h.expired(); });
}

std::string Application::statusBarTime() const {
    if (!statusBarShowsLocalTime) return "9:41";
    // The wall clock is in seconds and the fraction is dropped. A failed conversion gives an empty
    // text, and the hour is not padded, as in 9:05.
    const std::time_t wall = std::time_t(std::floor(base::RunLoop::main().clock().wallNow()));
    std::tm local{};
    if (!localtime_r(&wall, &local)) return "";
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", local.tm_hour, local.tm_min);
    return text;
}

double Application::statusBarTimeChangesAt() const {
    if (!statusBarShowsLocalTime) return std::numeric_limits<double>::infinity();
    const auto& loop = base::RunLoop::main();
    const double wall = loop.clock().wallNow();
    // The next whole minute (local time zones are whole minutes off the universal time).
    return loop.now() + (std::floor(wall / 60) + 1) * 60 - wall;
}

void Application::setStatusBarStyle(StatusBarStyle style, bool) {
    if (style != statusBarStyle_) Display::setNeedsDisplay();
    statusBarStyle_ = style;
}

void Application::registerUserNotificationSettings(const UserNotificationSettings& settings) {
    notificationSettings_ = settings;
    // The settings take effect at once; only the delegate's notice waits for the run loop.
    base::RunLoop::main().post([this, settings] {
        if (auto d = delegate_) d->didRegisterUserNotificationSettings(*this, settings);
    });
}

void Application::registerForRemoteNotifications() {
    auto answer = [this](const std::string& token, const std::string& error) {
        // Posting keeps the delegate's answer on the run loop even when a registrar calls answer
        // at once. An empty token means failure, with a default text when no error is given.
        base::RunLoop::main().post([this, token, error] {
            auto d = delegate_;
            if (!token.empty()) {
                registeredForRemote_ = true;
                if (d) d->didRegisterForRemoteNotifications(*this, token);
            } else if (d) {
                d->didFailToRegisterForRemoteNotifications(
                    *this, error.empty() ? "remote notifications are not available on this system" : error);
            }
        });
    };
    if (remoteNotificationRegistrar)
        remoteNotificationRegistrar(answer);
    else
        answer("", "");
}

bool Application::openURL(const std::string& url) {
    if (urlOpener && urlOpener(url)) return true;
    base::Log::line("No application can open the address");
    return false;
}

void Application::reset() {
    delegate_.reset();
    state_ = ApplicationState::Inactive;
    launched_ = false;
    windows_.clear();
    keyWindow_.reset();
    applicationIconBadgeNumber = 0;
    statusBarStyle_ = StatusBarStyle::Default;
    statusBarHidden = false;
    notificationSettings_ = {};
    registeredForRemote_ = false;
    statusBarShowsLocalTime = false;
    interactionHolds_.clear();
    remoteNotificationRegistrar = nullptr;
    urlOpener = nullptr;
}

} // namespace ui
