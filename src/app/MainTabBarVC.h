#pragma once
// The root of the window: four navigation stacks (home, invest, my account, more) with the app's
// tab bar look. Tab selection is never intercepted; the first tab is selected at start.
#include <memory>

#include "ui/TabBarController.h"

class HomeVC;
class InvestVC;
class MyVC;
class MoreVC;

class MainTabBarVC : public ui::TabBarController {
public:
    std::shared_ptr<HomeVC> vcHome;
    std::shared_ptr<InvestVC> vcInvest;
    std::shared_ptr<MyVC> vcMy;
    std::shared_ptr<MoreVC> vcMore;

protected:
    void viewDidLoad() override;
    void setUpViewController();
};
