/*
 * Shows two fixed rows, change and clear, in a plain table this controller both feeds and handles,
 * and opens the gesture setting screen in the matching mode on a tap. viewDidLoad fills arrData
 * before building the table, and every row is an AddCustomCell at that cell's row height.
 */
#include "MyGestureManageVC.h"

#include "AddCustomCell.h"
#include "LLLockViewController.h"
#include "SetGesturePwdVC.h"
#include "Theme.h"
#include "ui/Screen.h"

void MyGestureManageVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpDataSource();
    setUpView();
}

void MyGestureManageVC::setUpDataSource() {
    arrData = base::Value::array({
        {{"title", "修改手势密码"}, {"content", ""}, {"line", "short"}},
        {{"title", "清除手势密码"}, {"content", ""}, {"line", "long"}},
    });
}

void MyGestureManageVC::setUpView() {
    setTitle("手势密码管理");
    baseSetup(BackButtonPop);
    const auto& screen = ui::Screen::main();
    tbvGesture = std::make_shared<ui::TableView>(gfx::Rect{0, 0, screen.width, screen.height - 64},
                                                 ui::TableViewStyle::Plain);
    tbvGesture->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvGesture->setBackgroundColor(theme::kFormBackground);
    // The table's data source and delegate come from shared_from_this, so the controller must
    // already be owned by a shared_ptr when its view loads.
    tbvGesture->dataSource = std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this());
    tbvGesture->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    view()->addSubview(tbvGesture);
}

std::shared_ptr<ui::TableViewCell> MyGestureManageVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
    auto cell = AddCustomCell::addCustomCellWithTableView(tableView);
    cell->setConfigAddCustomCellCellWith(arrData.at(size_t(indexPath.row)), indexPath);
    return cell;
}

double MyGestureManageVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return AddCustomCell::kRowHeight;
}

void MyGestureManageVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    auto gesture = std::make_shared<SetGesturePwdVC>();
    // Row 0 opens the screen in modify mode; any other row opens it in clean mode.
    gesture->nLockViewType = indexPath.row == 0 ? LockViewTypeModify : LockViewTypeClean;
    qxPushViewController(gesture, true);
}
