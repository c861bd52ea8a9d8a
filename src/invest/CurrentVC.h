#pragma once
// The demand product ("活期") with fixed demonstration figures: yesterday's income, the holding and
// the total income on a blue head, the yield row with its chart, a "更多详情" row, and the bottom
// bar "转出" / "转入" that opens the two forms. It sends and reads nothing.
#include <memory>

#include "SecondLevelViewController.h"
#include "ui/TableView.h"

namespace ui {
class Label;
class RefreshHeader;
} // namespace ui

class CurrentVC : public SecondLevelViewController,
                  public ui::TableViewDataSource,
                  public ui::TableViewDelegate {
public:
    CurrentVC();
    ~CurrentVC() override;

    std::shared_ptr<ui::TableView> tbvMain;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;
    std::shared_ptr<ui::Label> lblProfit;
    std::shared_ptr<ui::Label> lblHold;
    std::shared_ptr<ui::Label> lblTotal;

    void setUpView();
    std::shared_ptr<ui::View> createHeaderView();
    void createBottomView();
    void clickBtnTransferOut();
    void clickBtnTransferIn();
    // The pull-down has nothing to load: it ends at once.
    void refreshDataSource();

    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override {
        return indexPath.section == 0 ? 242 : 42;
    }
    double heightForHeaderInSection(ui::TableView&, int) override { return 7.5; }
    double heightForFooterInSection(ui::TableView&, int) override { return 0.1; }

protected:
    void viewDidLoad() override;
};
