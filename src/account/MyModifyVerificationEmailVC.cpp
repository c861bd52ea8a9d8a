#include "MyModifyVerificationEmailVC.h"

void MyModifyVerificationEmailVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setTitle(strNavtitle);
    baseSetup(BackButtonPop);
}
