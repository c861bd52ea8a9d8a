#include "MyBindBankVC.h"

void MyBindBankVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setTitle("银行卡");
    baseSetup(BackButtonPop);
}
