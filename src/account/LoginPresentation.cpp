// How the login screen comes up where the session object asks for a login. The session object
// stands below the screens and knows none of them, so the app installs this presenter at launch
// (LoginVC::registerLoginPage()).
#include "LoginVC.h"
#include "QXTools/QXUtils/QXUtils.h"
#include "UserManager.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

namespace {

// Whether a login screen is already up: the top screen is one, or stands on the navigation stack
// of one (the registration and password-reset steps pushed from it), where a second login screen
// would stack over the first.
bool loginScreenShown() {
    auto top = QXUtils::obtainTopViewController();
    if (!top) return false;
    if (dynamic_cast<LoginVC*>(top.get())) return true;
    if (auto navigation = top->navigationController()) {
        for (const auto& screen : navigation->viewControllers())
            if (dynamic_cast<LoginVC*>(screen.get())) return true;
    }
    return false;
}

void presentLogin(const std::shared_ptr<ui::ViewController>& controller, UserManager::LoginPresentation how) {
    if (how == UserManager::LoginPresentation::UnlessShown && loginScreenShown()) return;
    if (!controller) return;
    controller->presentViewController(ui::NavigationController::create(std::make_shared<LoginVC>()), true);
}

} // namespace

void LoginVC::registerLoginPage() {
    UserManager::setLoginPresenter(presentLogin);
}
