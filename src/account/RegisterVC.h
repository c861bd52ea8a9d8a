#pragma once
// Registration, first step: the form (RegisterView). The screen checks the number's length and
// that the two passwords agree, has the server check the number and the invitation code, and then
// pushes the SMS step (TelePhoneVerifyVC) with the form. Pushed from the login screen.
#include <memory>

#include "BenRequest.h"
#include "SecondLevelViewController.h"
#include "base/Value.h"

class RegisterView;

class RegisterVC : public SecondLevelViewController {
public:
    RegisterVC();
    ~RegisterVC() override;

    std::shared_ptr<RegisterView> vRegister;
    std::shared_ptr<BenRequest> request;

    // The server's check of the number and the invitation code, then the SMS step.
    void getSmsCodeWithDict(const base::Value& dict);
    void setUpDataSource() {}

protected:
    void viewDidLoad() override;

private:
    void setUpView();
    void formAction(int tag, const base::Value& dictionary);
    // A check on its way: none again until its answer has come.
    bool checking_{false};
};
