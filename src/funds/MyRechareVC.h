#pragma once
// The recharge screen ("充值"). Opened from the My page and, with `isInvestJump`, from the purchase
// confirmation when the balance does not cover the amount.
#include "SecondLevelViewController.h"

class MyRechareVC : public SecondLevelViewController {
public:
    // Set by the purchase confirmation before the push.
    bool isInvestJump{false};

protected:
    void viewDidLoad() override;
};
