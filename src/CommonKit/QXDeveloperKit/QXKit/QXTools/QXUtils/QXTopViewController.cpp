// QXUtils' lookups of the top screen. They need the platform's windows and controllers, so they are
// built with the kit's views (the qxkit target), apart from the rest of QXUtils, which the request
// layer links without the UI (qxkit_base).
#include "QXUtils.h"

#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

std::shared_ptr<ui::ViewController> QXUtils::obtainTopViewController() {
    auto window = ui::Application::shared().keyWindow();
    return obtainTopViewControllerWithRootViewController(window ? window->rootViewController() : nullptr);
}

std::shared_ptr<ui::ViewController>
QXUtils::obtainTopViewControllerWithRootViewController(std::shared_ptr<ui::ViewController> top) {
    while (top) {
        if (auto presented = top->presentedViewController(); presented && presented != top) {
            top = presented;
        } else if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(top);
                   tabs && tabs->selectedViewController()) {
            top = tabs->selectedViewController();
        } else if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(top);
                   navigation && navigation->topViewController()) {
            top = navigation->topViewController();
        } else {
            break;
        }
    }
    return top;
}
