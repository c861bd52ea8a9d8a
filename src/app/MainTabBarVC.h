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
    // Starts decoding the tabs' icons on worker threads: the bar takes them decoded, off the
    // launch's way to its first frame. Main thread only; before the bar is built.
    static void prepareTabIcons();

    std::shared_ptr<HomeVC> vcHome;
    std::shared_ptr<InvestVC> vcInvest;
    std::shared_ptr<MyVC> vcMy;
    std::shared_ptr<MoreVC> vcMore;

protected:
    void viewDidLoad() override;
    void setUpViewController();
};
