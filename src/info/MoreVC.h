#pragma once
// The fourth tab ("更多"): the operator's information pages, the service telephone line, the
// feedback page and the version, in three groups. The service number is fetched when the tab first
// opens and on every pull-down.
#include <memory>

#include "FirstLevelViewController.h"
#include "base/NewestAsk.h"
#include "base/Value.h"
#include "ui/TableView.h"

namespace ui {
class RefreshHeader;
}

class MoreVC : public FirstLevelViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::shared_ptr<ui::TableView> tbvMore;
    base::Value arrDataOne;
    base::Value arrDataTwo;
    base::Value arrDataThree;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;

    void requestServerPhoneNumData();

    // Table.
    int numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 41.5; }
    double heightForHeaderInSection(ui::TableView&, int section) override;
    double heightForFooterInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void setUpView();

private:
    void openPage(const std::string& path, const std::string& title);
    void callService();
    const base::Value& rowsOf(int section) const;
    // The service telephone's loads: only the newest one lands.
    base::NewestAsk servicePhone_;
};
