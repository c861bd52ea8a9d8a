#pragma once
// The second tab ("投资"): the root of the product lists.
#include "FirstLevelViewController.h"

class InvestVC : public FirstLevelViewController {
protected:
    void viewDidLoad() override;
};
