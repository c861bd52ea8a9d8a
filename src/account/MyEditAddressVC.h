#pragma once
// An address page that holds only its title ("编辑地址"); no screen opens it.
#include "SecondLevelViewController.h"

class MyEditAddressVC : public SecondLevelViewController {
protected:
    void viewDidLoad() override;
    void setUpView();
    void setUpDataSource() {}
};
