/*
 * Lists three security rows from arrData in a plain table of AddCustomCell rows, with the
 * controller as data source and delegate. A tap is routed by the row's title text. The gesture row
 * opens management when the "create" defaults key exists. Otherwise it shows an alert whose
 * delegate is this controller. The other rows open the SMS step for "trade" or "login".
 */
#include "MySecuritySettingVC.h"

#include "AddCustomCell.h"
#include "LLLockViewController.h"
#include "MyGestureManageVC.h"
#include "MyModifyVerificationEmailVC.h"
#include "SetGesturePwdVC.h"
#include "Theme.h"
#include "UserManager.h"
#include "base/UserDefaults.h"
#include "ui/Screen.h"

void MySecuritySettingVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpDataSource();
    setUpView();
}

void MySecuritySettingVC::setUpDataSource() {
    // Taps are routed by these title strings, so changing a title here changes where its row
    // leads.
    arrData = base::Value::array({
        {{"title", "登录密码"}, {"content", "通过手机验证修改"}, {"line", "short"}},
        {{"title", "支付密码"}, {"content", "通过手机验证修改"}, {"line", "short"}},
        {{"title", "手势密码"}, {"content", ""}, {"line", "short"}},
    });
}

void MySecuritySettingVC::setUpView() {
    setTitle("安全设置");
    baseSetup(BackButtonPop);
    const auto& screen = ui::Screen::main();
    tbvSecurity = std::make_shared<ui::TableView>(gfx::Rect{0, 0, screen.width, screen.height - 64},
                                                  ui::TableViewStyle::Plain);
    tbvSecurity->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvSecurity->setBackgroundColor(theme::kFormBackground);
    // shared_from_this is cast to the two table roles, so the table reaches this same controller.
    tbvSecurity->dataSource = std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this());
    tbvSecurity->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    view()->addSubview(tbvSecurity);
}

std::shared_ptr<ui::TableViewCell>
MySecuritySettingVC::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = AddCustomCell::addCustomCellWithTableView(tableView);
    cell->setConfigAddCustomCellCellWith(arrData.at(size_t(indexPath.row)), indexPath);
    return cell;
}

double MySecuritySettingVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return AddCustomCell::kRowHeight;
}

void MySecuritySettingVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // Any title other than "手势密码" and "支付密码" opens the step for the login password.
    std::string title = base::text(arrData.at(size_t(indexPath.row)), "title");
    if (title == "手势密码") {
        // Any stored "create" value counts as a created pattern.
        if (base::UserDefaults::standard().has(kDefaultsCreate)) {
            qxPushViewController(std::make_shared<MyGestureManageVC>(), true);
        } else {
            auto alert = ui::AlertView::create(
                "", "还没有创建手势密码，是否立即创建？",
                std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()), "取消", {"去创建"});
            alert->show();
        }
        return;
    }
    MyModifyVerificationEmailVC::openForAccountPhone(*this, title == "支付密码" ? "trade" : "login");
}

void MySecuritySettingVC::clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    // Index 0 is "取消". Any other index pushes SetGesturePwdVC in create mode.
    if (buttonIndex == 0) return;
    auto gesture = std::make_shared<SetGesturePwdVC>();
    gesture->nLockViewType = LockViewTypeCreate;
    qxPushViewController(gesture, true);
}
