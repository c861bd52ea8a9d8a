/*
 * Runs the FAQ list. createView fills the question array and builds a grouped table whose data
 * source and delegate are the controller itself. Each row pairs CommonQuestionCell's factory with
 * its setter, and a tap pushes a fresh answer page.
 */
#include "CommonQuestionVC.h"

#include "CommonQuestionCell.h"
#include "CommonQuestionDetailInfoVC.h"

void CommonQuestionVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    createView();
}

void CommonQuestionVC::createView() {
    setTitle("常见问题");
    baseSetup(BackButtonPop);
    // The titles are set before the table exists, because every cell reads them when it is filled.
    arrData = base::Value::array({"关于账户提现收费规则说明", "注册后是否能修改用户名"});
    auto table = std::make_shared<ui::TableView>(view()->frame(), ui::TableViewStyle::Grouped);
    // The controller's own shared pointer is cast down to this class, then up to the two table
    // interfaces it implements.
    auto self = std::dynamic_pointer_cast<CommonQuestionVC>(sharedController());
    table->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self);
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvQuestion = table;
    view()->addSubview(table);
}

std::shared_ptr<ui::TableViewCell> CommonQuestionVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
    auto cell = CommonQuestionCell::createCellUseTableView(tableView, indexPath);
    cell->setCellUseArrData(arrData, indexPath);
    return cell;
}

void CommonQuestionVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Deselecting with animation clears the highlight before the next page is pushed.
    tableView.deselectRowAtIndexPath(indexPath, true);
    // The row is not used: every row pushes the same new page.
    qxPushViewController(std::make_shared<CommonQuestionDetailInfoVC>(), true);
}
