#pragma once
// The bank-card list ("银行卡"): the bound card, or, when there is none, an empty state whose
// button opens the binding form. A binding ("bindBankSuccess") turns the list to its card state and
// loads the card again, once however often the list was shown before.
#include <memory>

#include "SecondLevelViewController.h"
#include "base/NewestAsk.h"
#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class ImageView;
class Label;
class View;
} // namespace ui

class MyBankListVC : public SecondLevelViewController,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate {
public:
    MyBankListVC();
    ~MyBankListVC() override;

    // Set by the opener: whether a card is bound, and which binding endpoint the form uses.
    bool isBind{false};
    bool isTL{false};
    // The card records shown, in reply order.
    base::Value arrBankList = base::Value::array();

    std::shared_ptr<ui::TableView> tbvBank;
    std::shared_ptr<ui::View> vBg;
    std::shared_ptr<ui::ImageView> imvBigBank;
    std::shared_ptr<ui::Label> lblTips;
    std::shared_ptr<ui::Button> btnAdd;

    // Empties the list and, with a card bound, asks for it.
    void setUpDataSource();
    void addBankSucess();
    void btnClickAddBank();

    int numberOfRowsInSection(ui::TableView&, int) override { return int(arrBankList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForHeaderInSection(ui::TableView&, int) override { return 0; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void setUpView();
    void showState();

    base::NotificationCenter::Token bindObservation_;
    bool observing_{false};
    // A binding's outcome was not known: the next answer decides whether a card is bound.
    void loadTheServicesWord();
    bool servicesWord_{false};
    // The card's loads: only the newest one lands.
    base::NewestAsk cards_;
};
