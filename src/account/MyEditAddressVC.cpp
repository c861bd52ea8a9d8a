/*
 * Runs the base controller's load, then sets the title and back-button setup.
 */
#include "MyEditAddressVC.h"

void MyEditAddressVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void MyEditAddressVC::setUpView() {
    setTitle("编辑地址");
    baseSetup(BackButtonPop);
}
