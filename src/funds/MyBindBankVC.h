#pragma once
// The bank-card binding form ("银行卡"): the card number and the phone number registered with the
// bank, next to the name and identity-card number the real-name certification left (read-only),
// and "保存". A binding posts "NotificationModifySuccess" and "bindBankSuccess" and leaves 2.0 s
// later through popVC. The binding is the account's Intent: "保存" does nothing while one is under
// way (from this form or another) or after one was accepted, and the form is held until the answer;
// a refusal keeps the form and lets the user save again. Opened from the product screens and the
// card list.
#include <memory>

#include "SecondLevelViewController.h"
#include "base/Value.h"
#include "ui/TableView.h"

class Intent;
namespace ui {
class Button;
class Label;
} // namespace ui

class MyBindBankVC : public SecondLevelViewController,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate {
public:
    MyBindBankVC();
    ~MyBindBankVC() override;

    // YES: bind through "/appUserAccount/addBankCard.app"; NO: "/appUserAccount/addBankCardFy.app".
    // The card list hands on its own flag; the product screens leave it NO.
    bool isTL{false};
    // The form: sections of row dictionaries ("title", "tips", "values", "line", "typecell").
    base::Value arrData = base::Value::array();

    std::shared_ptr<ui::TableView> tbvInformation;
    std::shared_ptr<ui::Label> lblTips;
    std::shared_ptr<ui::Button> btnSave;

    void setUpDataSource();
    void btnClickSave();

    int numberOfSectionsInTableView(ui::TableView&) override { return int(arrData.size()); }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView&, int) override { return 15; }

protected:
    void viewDidLoad() override;

private:
    void setUpView();
    const base::Value& row(int section, int row) const;
    std::shared_ptr<ui::TableViewCell> buttonCell(ui::TableView& tableView);

    std::shared_ptr<Intent> binding_;
};
