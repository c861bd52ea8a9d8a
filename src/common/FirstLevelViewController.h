#pragma once
// Base of the four tab roots: the view fills the screen less the bars (64 above, 49 below).
#include "BaseViewController.h"

class FirstLevelViewController : public BaseViewController {
protected:
    void viewDidLoad() override;
};
