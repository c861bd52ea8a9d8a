/*
 * Shows one child controller at a time under a tab bar that this controller owns and keeps on top.
 * Taps on the bar arrive at tabTapped, and every change of tab goes through show. show forwards
 * appearance transitions when this controller is on screen, swaps the child views, and lays them
 * out again. updateTabBarVisibility follows each change, hiding the bar for navigation stacks that
 * ask for it.
 */
#include "ui/TabBarController.h"

#include <algorithm>

#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBar.h"
#include "ui/TabBarItem.h"
#include "ui/View.h"

namespace ui {

TabBarController::TabBarController() : tabBar_{std::make_shared<TabBar>()} {
    // The bar is owned by this controller and its hooks cleared in the destructor.
    tabBar_->onSelect = [this](size_t index) { tabTapped(index); };
    tabBar_->onHiddenChange = [this] { layoutChildViews(); };
}

TabBarController::~TabBarController() {
    tabBar_->onSelect = nullptr;
    tabBar_->onHiddenChange = nullptr;
}

// The selected view is inserted below the bar so the bar stays on top.
void TabBarController::loadView() {
    auto v = std::make_shared<View>(Screen::main().bounds());
    setView(v);
    v->addSubview(tabBar_);
    if (auto selected = selectedViewController()) v->insertSubviewBelow(selected->view(), tabBar_.get());
    layoutChildViews();
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    return selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childViewControllersForAppearance() const {
    if (auto selected = selectedViewController()) return {selected};
    return {};
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool) {
    // Null entries are dropped before anything else reads the list.
    controllers.erase(std::remove(controllers.begin(), controllers.end(), nullptr), controllers.end());
    auto from = selectedViewController();
    for (auto& old : tabs_) {
        // Old tabs missing from the new list are detached now. The shown one is detached only
        // after show has moved it off screen.
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end() && old != from) {
            old->removeFromParentViewController();
        }
    }
    tabs_ = std::move(controllers);
    for (auto& vc : tabs_)
        addChildViewController(vc);
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& vc : tabs_)
        items.push_back(vc->tabBarItemShared());
    // A selection past the end of the new list falls back to the first tab.
    if (selected_ >= tabs_.size()) selected_ = 0;
    tabBar_->setItems(std::move(items));
    tabBar_->setSelectedIndex(selected_);
    auto to = selectedViewController();
    show(from, to);
    if (from && std::find(tabs_.begin(), tabs_.end(), from) == tabs_.end())
        from->removeFromParentViewController();
    updateTabBarVisibility();
}

void TabBarController::setSelectedIndex(size_t index) {
    if (index >= tabs_.size() || index == selected_) return;
    auto from = selectedViewController();
    selected_ = index;
    tabBar_->setSelectedIndex(index);
    show(from, selectedViewController());
    updateTabBarVisibility();
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    auto it = std::find(tabs_.begin(), tabs_.end(), controller);
    if (it != tabs_.end()) setSelectedIndex(static_cast<size_t>(it - tabs_.begin()));
}

void TabBarController::tabTapped(size_t index) {
    // Tapping the tab that is already selected changes nothing, except that a navigation stack
    // returns to its root.
    if (index == selected_) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController())) {
            nav->popToRootViewController(true);
        }
        return;
    }
    setSelectedIndex(index);
}

void TabBarController::show(const std::shared_ptr<ViewController>& from,
                            const std::shared_ptr<ViewController>& to) {
    // Same controller: its view is reattached only if it is not already in this controller's view.
    if (from == to) {
        if (isViewLoaded() && to && to->view()->superviewPtr() != view().get()) {
            view()->insertSubviewBelow(to->view(), tabBar_.get());
            layoutChildViews();
        }
        return;
    }
    AppearanceState state = appearanceState();
    // Appearance callbacks go out only while this controller is appearing or has appeared.
    bool onScreen =
        isViewLoaded() && (state == AppearanceState::Appeared || state == AppearanceState::Appearing);
    if (onScreen && from) from->beginAppearanceTransition(false, false);
    if (onScreen && to) to->beginAppearanceTransition(true, false);
    if (isViewLoaded()) {
        // The old view is removed only if it is still a direct subview of this controller's view.
        if (from && from->isViewLoaded() && from->view()->superviewPtr() == view().get()) {
            from->view()->removeFromSuperview();
        }
        if (to) view()->insertSubviewBelow(to->view(), tabBar_.get());
        layoutChildViews();
    }
    if (onScreen && from) from->endAppearanceTransition();
    // While this controller is still appearing, the new tab finishes appearing with it.
    if (onScreen && to && state == AppearanceState::Appeared) to->endAppearanceTransition();
}

void TabBarController::updateTabBarVisibility() {
    bool hide = false;
    // The bar hides if any controller in the selected stack has hidesBottomBarWhenPushed set, not
    // just the top one.
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController())) {
        for (auto& vc : nav->viewControllers())
            hide = hide || vc->hidesBottomBarWhenPushed;
    }
    tabBar_->setHidden(hide);
    layoutChildViews();
}

void TabBarController::layoutChildViews() {
    if (!isViewLoaded()) return;
    gfx::Rect b = view()->bounds();
    // The bar is placed along the bottom at full width, even while it is hidden.
    tabBar_->setFrame({0, b.height() - Screen::tabBarHeight, b.width(), Screen::tabBarHeight});
    auto selected = selectedViewController();
    if (!selected || !selected->isViewLoaded()) return;
    gfx::Rect f = b;
    // A navigation stack lays its own screens out around the bar; another screen stops above an
    // opaque bar.
    if (!std::dynamic_pointer_cast<NavigationController>(selected) && !tabBar_->isHidden() &&
        (!tabBar_->isTranslucent() || !(selected->edgesForExtendedLayout & RectEdgeBottom))) {
        // The content stops above the bar by shortening its frame by the bar's height.
        f.size.height -= Screen::tabBarHeight;
    }
    selected->view()->setFrame(f);
    selected->layoutChildViews();
}

} // namespace ui
