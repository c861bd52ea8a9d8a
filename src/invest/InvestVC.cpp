#include "InvestVC.h"

void InvestVC::viewDidLoad() {
    FirstLevelViewController::viewDidLoad();
    setTitle("投资");
    baseSetup(BackButtonNone);
}
