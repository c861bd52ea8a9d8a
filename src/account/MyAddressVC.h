#pragma once
// The delivery address book ("地址"): the user's addresses as the server keeps them, fetched
// whenever the screen comes into view and on every pull-down. The bar button adds an address;
// each row's "编辑" opens it for a change or a delete.
#include <memory>

#include "SecondLevelViewController.h"
#include "base/NewestAsk.h"
#include "base/Record.h"
#include "base/Value.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class RefreshHeader;
} // namespace ui

class MyAddressVC : public SecondLevelViewController,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate {
public:
    std::shared_ptr<ui::TableView> tbvAddress;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;
    // The addresses in the server's order.
    base::RecordList arrListData;

    void btnClickAdd();
    // Opens the address of `row` when that row is still in the list.
    void btnClickEdit(int64_t row);
    void btnClickDefault();
    void requestAddressListData();

    int numberOfRowsInSection(ui::TableView&, int) override { return int(arrListData.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 124; }
    double heightForHeaderInSection(ui::TableView&, int) override { return 15; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setUpDataSource();
    void setUpView();
    // The list's loads: only the newest one lands.
    base::NewestAsk addresses_;
};
