#pragma once
// The withdrawal screen ("提现"), opened from the My page.
#include "SecondLevelViewController.h"

class MyWithdrawVC : public SecondLevelViewController {
protected:
    void viewDidLoad() override;
};
