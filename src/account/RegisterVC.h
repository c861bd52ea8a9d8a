#pragma once
// Registration, first step: the form (RegisterView). The screen checks the number's length and
// that the two passwords agree, has the server check the number and the invitation code, and then
// pushes the SMS step (TelePhoneVerifyVC) with the form. Pushed from the login screen. The check is
// an Intent: one at a time, the screen held until its answer, the SMS step pushed only from where
// the user left the screen.
#include <memory>

#include "Intent.h"
#include "RegisterView.h"
#include "SecondLevelViewController.h"
#include "base/Value.h"

class RegisterVC : public SecondLevelViewController {
public:
    RegisterVC();
    ~RegisterVC() override;

    std::shared_ptr<RegisterView> vRegister;

    // The server's check of the number and the invitation code, then the SMS step.
    void getSmsCodeWithDict(const Registration& dict);
    void setUpDataSource() {}

protected:
    void viewDidLoad() override;

private:
    void setUpView();
    void formAction(RegisterView::Action action, const Registration& form);
    // Back from the SMS step, the number may be checked again.
    std::shared_ptr<Intent> check_ = std::make_shared<Intent>(Intent::Kind::Again);
};
