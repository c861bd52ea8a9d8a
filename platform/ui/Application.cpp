#include "ui/Application.h"

#include <algorithm>

#include "base/Log.h"
#include "base/RunLoop.h"
#include "ui/Window.h"

namespace ui {

Application& Application::shared() {
    static Application app;
    return app;
}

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
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a->windowLevel < b->windowLevel; });
    return result;
}

void Application::addWindow(const std::shared_ptr<Window>& window) {
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [](auto& w) { return w.expired(); }),
                   windows_.end());
    for (auto& w : windows_) {
        if (w.lock() == window) return;
    }
    windows_.push_back(window);
}

void Application::setStatusBarStyle(StatusBarStyle style, bool) {
    if (style != statusBarStyle_) Display::setNeedsDisplay();
    statusBarStyle_ = style;
}

void Application::registerUserNotificationSettings(const UserNotificationSettings& settings) {
    notificationSettings_ = settings;
    base::RunLoop::main().post([this, settings] {
        if (auto d = delegate_) d->didRegisterUserNotificationSettings(*this, settings);
    });
}

void Application::registerForRemoteNotifications() {
    auto answer = [this](const std::string& token, const std::string& error) {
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
    remoteNotificationRegistrar = nullptr;
    urlOpener = nullptr;
}

} // namespace ui
