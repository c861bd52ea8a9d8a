#include "MyBankListVC.h"

void MyBankListVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setTitle("银行卡");
    baseSetup(BackButtonPop);
}
