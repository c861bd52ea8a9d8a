/*
 * Acts as its own table's data source and delegate: the row count comes from arrData, each row
 * takes AddCustomCell's height under a 15-point header, and a tap opens the gesture screen.
 */
#pragma once
// The gesture password management ("手势密码管理"): change or clear the existing pattern, each on
// the gesture setting screen.
#include <memory>

#include "SecondLevelViewController.h"
#include "base/Value.h"
#include "ui/TableView.h"

class MyGestureManageVC : public SecondLevelViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
public:
    std::shared_ptr<ui::TableView> tbvGesture;
    // Empty until setUpDataSource adds the two rows; numberOfRowsInSection reports its size as is.
    base::Value arrData = base::Value::array();

    void setUpDataSource();

    int numberOfRowsInSection(ui::TableView&, int) override { return int(arrData.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForHeaderInSection(ui::TableView&, int) override { return 15; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void setUpView();
};
