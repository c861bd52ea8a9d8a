#pragma once
// Screens side by side behind a tab bar; one is selected and shown. Tapping a tab selects it;
// tapping the selected tab of a navigation stack returns that stack to its root. The bar hides
// while the selected stack holds a screen that asks for the bottom bar to be hidden.
#include <memory>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

class TabBar;

class TabBarController : public ViewController {
public:
    TabBarController();
    ~TabBarController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    size_t selectedIndex() const { return selected_; }
    // Indices past the last tab are ignored.
    void setSelectedIndex(size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    TabBar& tabBar() const { return *tabBar_; }
    // Hides the bar while the selected navigation stack holds a screen that hides the bottom bar.
    void updateTabBarVisibility();

    void layoutChildViews() override;

protected:
    void loadView() override;
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;

private:
    void tabTapped(size_t index);
    void show(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to);

    std::vector<std::shared_ptr<ViewController>> tabs_;
    size_t selected_{0};
    std::shared_ptr<TabBar> tabBar_;
};

} // namespace ui
