#pragma once
// The bank-card list ("银行卡"), opened from the My page.
#include "SecondLevelViewController.h"

class MyBankListVC : public SecondLevelViewController {
public:
    // Whether a card is bound; the card company's plain binding endpoint ("tl").
    bool isBind{false};
    bool isTL{false};

protected:
    void viewDidLoad() override;
};
