#pragma once
// The assets detail ("资产明细"), pushed from the My page's figures: total assets, experience money
// and its income, interest and accumulated income, the balances, and the amounts still to be
// collected and still to be repaid, from one money-log request sent when the screen is built.
#include <memory>
#include <vector>

#include "SecondLevelViewController.h"
#include "base/NewestAsk.h"
#include "base/Value.h"
#include "ui/TableView.h"

class MyAssetsDetailVC : public SecondLevelViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
public:
    // The fixed rows: "typeCell", "rowHeight", "title" (the captions).
    std::vector<std::vector<base::Value>> arrData;
    // The money-log reply; null until it arrives.
    base::Value dicData;
    std::shared_ptr<ui::TableView> tbvAssets;

    void setUpDataSource();
    void requestMoneyDetail();

    int numberOfSectionsInTableView(ui::TableView&) override { return int(arrData.size()); }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView&, int section) override { return section == 0 ? 0 : 10; }
    double heightForFooterInSection(ui::TableView&, int) override { return 0; }

protected:
    void viewDidLoad() override;

private:
    void setUpView();
    const base::Value& rowAt(const ui::IndexPath& indexPath) const;
    // The figures' loads: only the newest one lands.
    base::NewestAsk moneyDetail_;
};
