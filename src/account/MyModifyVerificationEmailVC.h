#pragma once
// The verification-code step before a new password or an e-mail binding, configured by its caller
// before the push: the title "邮箱验证" selects the e-mail mode, any other the SMS mode; `strTypeVC`
// "login" or "trade" names the password that follows.
#include <string>

#include "SecondLevelViewController.h"

class MyModifyVerificationEmailVC : public SecondLevelViewController {
public:
    std::string strNavtitle;
    std::string strTypeVC;
    std::string strPhone;
    std::string strEmail;

protected:
    void viewDidLoad() override;
};
