#pragma once
// Base of every pushed screen: the view fills the screen less the status and navigation bars.
#include "BaseViewController.h"

class SecondLevelViewController : public BaseViewController {
protected:
    void viewDidLoad() override;
};
