#pragma once
// "充值" in an alternative layout built in code: a grouped table without sections, the commit
// button "保存" and the agreement line. It sends nothing and its buttons do nothing; the recharge a
// user reaches is MyRechareVC.
#include <memory>

#include "SecondLevelViewController.h"
#include "base/Value.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class Label;
} // namespace ui

class ChargeVC : public SecondLevelViewController,
                 public ui::TableViewDataSource,
                 public ui::TableViewDelegate {
public:
    std::shared_ptr<ui::TableView> tbvCharge;
    // Never filled.
    base::Value arrData = base::Value::array();
    // Made but shown nowhere: the layout keeps it for a footer it never installs.
    std::shared_ptr<ui::View> vFooter;
    std::shared_ptr<ui::Button> btnCharge;
    std::shared_ptr<ui::Button> btnIntroduce;
    std::shared_ptr<ui::Label> lblAgreement;

    void createView();
    void btnClickChargeIntroduce() {}
    void btnChargeClick() {}

    int numberOfSectionsInTableView(ui::TableView&) override { return 0; }
    int numberOfRowsInSection(ui::TableView&, int section) override {
        return section == 0 ? 2 : section == 1 ? 1 : 0;
    }
    // Never asked: the table has no sections.
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return nullptr;
    }

protected:
    void viewDidLoad() override;
};
