#include "MyRechareVC.h"

void MyRechareVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setTitle("充值");
    baseSetup(BackButtonPop);
}
