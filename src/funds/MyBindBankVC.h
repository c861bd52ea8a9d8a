#pragma once
// The bank-card binding screen ("银行卡"). Opened from the product screens and the card list.
#include "SecondLevelViewController.h"

class MyBindBankVC : public SecondLevelViewController {
public:
    // The card list hands on its own flag; the product screens leave it NO.
    bool isTL{false};

protected:
    void viewDidLoad() override;
};
