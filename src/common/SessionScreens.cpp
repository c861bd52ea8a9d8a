/*
 * When a session ends, trims the screens left over from the replaced session off every navigation
 * stack of the window's root, and empties the secret fields of every loaded screen. follow()
 * subscribes to kNotificationSessionEnded, and each notification runs sessionEnded on the first
 * listed window, or on the key window when the app lists none.
 */
#include "SessionScreens.h"

#include <memory>
#include <vector>

#include "BaseViewController.h"
#include "SessionKeys.h"
#include "SharedConstants.h"
#include "base/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace SessionScreens {

namespace {

// The navigation stacks of the tabs (or the one stack the window shows).
std::vector<std::shared_ptr<ui::NavigationController>>
stacksOf(const std::shared_ptr<ui::ViewController>& root) {
    std::vector<std::shared_ptr<ui::NavigationController>> out;
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(root)) {
        for (const auto& tab : tabs->viewControllers())
            if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(tab)) out.push_back(stack);
    } else if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(root)) {
        out.push_back(stack);
    }
    return out;
}

// Takes the screens drawn under a replaced session off `stack` (all but its root, unless it was
// drawn since): back to just below the first of them.
void leaveOtherSessionsScreens(ui::NavigationController& stack) {
    // A copy of the list, so the screen before the marked one can still be named after the pop
    // changes the stack.
    const auto screens = stack.viewControllers();
    // Starts at 1, so the root is never taken off. For example, with [root, A, B] and B marked,
    // the stack returns to [root, A]; only the first marked screen counts.
    for (size_t i = 1; i < screens.size(); ++i) {
        auto screen = std::dynamic_pointer_cast<BaseViewController>(screens[i]);
        if (screen && screen->drawnUnderAnotherSession()) {
            stack.popToViewController(screens[i - 1].get(), false);
            return;
        }
    }
}

void sessionEnded() {
    auto windows = ui::Application::shared().windows();
    auto window = windows.empty() ? ui::Application::shared().keyWindow() : windows.front();
    if (!window || !window->rootViewController()) return;
    auto root = window->rootViewController();
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(root);
    const auto shown = tabs ? tabs->selectedViewController() : root;
    // Anything presented over the root counts as covering every tab.
    const bool covered = root->presentedViewController() != nullptr;
    for (const auto& stack : stacksOf(root)) {
        // Only the stack in view, uncovered, with no session stored, keeps its screens; every
        // other stack is trimmed.
        const bool loggedOutInView = stack == shown && !covered && !sessionStored();
        if (!loggedOutInView) leaveOtherSessionsScreens(*stack);
        // Secret fields are emptied on every stack, trimmed or not; screens whose views were never
        // loaded are skipped.
        for (const auto& screen : stack->viewControllers())
            if (screen->isViewLoaded()) BaseViewController::emptySecretFields(*screen->view());
    }
}

base::NotificationCenter::Token& observation() {
    // Allocated and never deleted, so the token is never destroyed by static destruction at exit.
    static auto* token = new base::NotificationCenter::Token();
    return *token;
}

} // namespace

void follow() {
    // Each call stores its new token in place of the one kept before.
    observation() = base::NotificationCenter::defaultCenter().addObserver(
        kNotificationSessionEnded, [](const base::Notification&) { sessionEnded(); });
}

} // namespace SessionScreens
