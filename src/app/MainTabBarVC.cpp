/*
 * Builds the window's root tab bar. prepareTabIcons() starts decoding the four icons early.
 * viewDidLoad(), after the base class has loaded, styles the bar and gives each entry of kTabs a
 * navigation stack rooted in a new home, invest, my or more screen. Both steps use the same icon
 * names, so the later AppImages::named() calls pick up the prepared decodings.
 */
#include "MainTabBarVC.h"

#include "AppImages.h"
#include "HomeVC.h"
#include "InvestVC.h"
#include "MoreVC.h"
#include "MyVC.h"
#include "Theme.h"
#include "ui/Control.h"
#include "ui/NavigationController.h"
#include "ui/TabBar.h"
#include "ui/TabBarItem.h"
#include "ui/View.h"

namespace {

// The tabs: title and icon.
struct Tab {
    const char* title;
    const char* icon;
};
// Order matters: setUpViewController() reads these entries by index 0 to 3 and pairs them with the
// home, invest, my and more screens in that order.
constexpr Tab kTabs[] = {{"首页", "ic1"}, {"投资", "ic2"}, {"我的", "ic3"}, {"更多", "ic4"}};

} // namespace

void MainTabBarVC::prepareTabIcons() {
    for (const Tab& tab : kTabs)
        AppImages::prepare(tab.icon);
}

void MainTabBarVC::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    setUpViewController();
}

void MainTabBarVC::setUpViewController() {
    view()->setBackgroundColor(theme::kBackground);

    auto& item = ui::TabBarItem::appearance();
    item.setTitleTextAttributes(ui::TextAttributes{theme::tabItemFont(), theme::kCaptionGrey},
                                ui::StateNormal);
    item.setTitleTextAttributes(ui::TextAttributes{theme::tabItemFont(), theme::kBrandBlue},
                                ui::StateSelected);
    auto& bar = ui::TabBar::appearance();
    bar.selectedImageTintColor = theme::kBrandBlue;
    bar.barTintColor = gfx::Color::white();

    vcHome = std::make_shared<HomeVC>();
    vcInvest = std::make_shared<InvestVC>();
    vcMy = std::make_shared<MyVC>();
    vcMore = std::make_shared<MoreVC>();
    auto wrap = [](const std::shared_ptr<ui::ViewController>& root, const std::string& title,
                   const std::string& image) {
        // The tab item goes on the navigation stack, not on its root screen, because the stack is
        // what the tab bar holds.
        auto nav = ui::NavigationController::create(root);
        auto icon = AppImages::named(image);
        // The selected look is the same image, tinted by the tab bar.
        nav->setTabBarItem(std::make_shared<ui::TabBarItem>(title, icon));
        return std::static_pointer_cast<ui::ViewController>(nav);
    };
    std::vector<std::shared_ptr<ui::ViewController>> tabs{
        wrap(vcHome, kTabs[0].title, kTabs[0].icon),
        wrap(vcInvest, kTabs[1].title, kTabs[1].icon),
        wrap(vcMy, kTabs[2].title, kTabs[2].icon),
        wrap(vcMore, kTabs[3].title, kTabs[3].icon),
    };
    tabBar().setTranslucent(false);
    setViewControllers(tabs);
}
