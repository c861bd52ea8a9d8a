#include "MyWithdrawVC.h"

void MyWithdrawVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setTitle("提现");
    baseSetup(BackButtonPop);
}
