/*
 * Shows the user's delivery addresses and leads to the form that adds or edits one. The refresh
 * header runs requestAddressListData, which replaces arrListData with the one list in the reply
 * and reloads the table. cellForRowAtIndexPath hands each cell only the fields in
 * MyAddressListCell::kFields and rewires its buttons. The list refreshes when the view loads and
 * again each time it appears.
 */
#include "MyAddressVC.h"

#include "AccountRequest.h"
#include "ListPager.h"
#include "LoadStrips.h"
#include "MyAddAddressVC.h"
#include "MyAddressListCell.h"
#include "Theme.h"
#include "base/Log.h"
#include "ui/Button.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"

void MyAddressVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpDataSource();
    setUpView();
}

void MyAddressVC::setUpDataSource() {
    arrListData.clear();
}

void MyAddressVC::setUpView() {
    setTitle("地址");
    baseSetup(BackButtonPop);
    std::weak_ptr<MyAddressVC> weak = weakSelf<MyAddressVC>();
    auto add = createRightUIBarButtonItemWithImage("myAdd", gfx::Rect{0, 0, 28.5, 28.5});
    add->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickAdd();
        },
        ui::TouchUpInside);

    auto& screen = ui::Screen::main();
    tbvAddress = std::make_shared<ui::TableView>(gfx::Rect{0, 0, screen.width, screen.height - 64},
                                                 ui::TableViewStyle::Plain);
    tbvAddress->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvAddress->backgroundColor = theme::kFormBackground;
    tbvAddress->dataSource = std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this());
    tbvAddress->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    view()->addSubview(tbvAddress);
    refreshHeader = LoadStrips::header(tbvAddress, [weak] {
        if (auto self = weak.lock()) self->requestAddressListData();
    });
    refreshHeader->beginRefreshing();
}

void MyAddressVC::viewWillAppear(bool animated) {
    SecondLevelViewController::viewWillAppear(animated);
    // Refreshing on every appearance is how a save or delete made in the form shows up once the
    // form pops back.
    refreshHeader->beginRefreshing();
}

std::shared_ptr<ui::TableViewCell> MyAddressVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
    auto cell = MyAddressListCell::getMyListCellWithTable(tableView);
    // A row outside the list leaves the cell with its old contents.
    if (indexPath.row >= 0 && size_t(indexPath.row) < arrListData.size())
        cell->setConfigMyAddressListCellWith(
            arrListData.fields(size_t(indexPath.row), MyAddressListCell::kFields), indexPath);
    std::weak_ptr<MyAddressVC> weak = weakSelf<MyAddressVC>();
    // Reused cells carry the last row's actions, so each button is cleared before it is wired
    // again. The edit action keeps the row number from when the cell was set up.
    cell->btnDefault->removeAllActions();
    cell->btnDefault->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickDefault();
        },
        ui::TouchUpInside);
    cell->btnEdit->removeAllActions();
    cell->btnEdit->addAction(
        [weak, row = indexPath.row](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickEdit(row);
        },
        ui::TouchUpInside);
    return cell;
}

void MyAddressVC::btnClickAdd() {
    qxPushViewController(std::make_shared<MyAddAddressVC>(), true);
}

void MyAddressVC::btnClickEdit(int64_t row) {
    // The list may have been replaced since the cell was set up, so the row is checked again.
    if (row < 0 || size_t(row) >= arrListData.size()) return;
    auto form = std::make_shared<MyAddAddressVC>();
    form->isEdit = true;
    // The form gets the row's record, including the addressid that address() sends back.
    form->dicAddress = arrListData[size_t(row)];
    qxPushViewController(form, true);
}

void MyAddressVC::btnClickDefault() {
    base::Log::line("默认");
}

void MyAddressVC::requestAddressListData() {
    // The callbacks hold the screen strongly, so it stays alive until the reply arrives.
    auto self = std::static_pointer_cast<MyAddressVC>(sharedController());
    AccountRequest(addresses_.ask())
        .getPostaddressesWithDict(
            base::Value::object(),
            // The result's "userPostaddresses" comes as the request's one list; its dictionaries are the
            // addresses.
            [self](base::Value&, std::vector<base::RecordList>& lists) {
                self->arrListData.clear();
                // A success replaces the list rather than adding to it.
                ListPager::appendRecords(self->arrListData, std::move(lists.front()));
                self->refreshHeader->endRefreshing();
                self->tbvAddress->reloadData();
            },
            [self](int64_t code, const std::string& message) {
                // On failure the old list stays on screen and the refresh header stops.
                self->showFailure(code, message);
                self->refreshHeader->endRefreshing();
            });
}
