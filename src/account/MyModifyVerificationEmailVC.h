#pragma once
// The verification-code step before a new password or an e-mail binding, configured by its caller
// before the push: the title "邮箱验证" selects the e-mail mode (a code to `strEmail`, then that
// address is bound), any other title the SMS mode (a code to `strPhone`, then the new login
// password for `strTypeVC` "login" or the new pay password for "trade"). The first code is asked
// for on arrival; the resend button counts down 60 seconds. The codes, the check before a new
// password and the binding are Intents: the check and the binding hold the step until their answer
// and lead on (pushNewPassword, backToMyInformationVC) only from where the user left the step.
#include <memory>
#include <string>

#include "CodeCountdown.h"
#include "Intent.h"
#include "SecondLevelViewController.h"
#include "Theme.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
class View;
} // namespace ui

class MyModifyVerificationEmailVC : public SecondLevelViewController, public ui::TextFieldDelegate {
public:
    MyModifyVerificationEmailVC();
    ~MyModifyVerificationEmailVC() override;

    std::string strNavtitle;
    std::string strTypeVC;
    // SMS mode: the number the code goes to; when left empty, the account record's number.
    std::string strPhone;
    std::string strEmail;

    static constexpr const char* kEmailTitle = "邮箱验证";
    static constexpr size_t kCodeLimit = 16;

    std::shared_ptr<ui::Label> lblTips;
    std::shared_ptr<ui::View> vBgWhite;
    std::shared_ptr<ui::TextField> tfInput;
    std::shared_ptr<ui::Button> btnCode;
    std::shared_ptr<ui::Button> btnCommit;

    bool isEmailMode() const { return strNavtitle == kEmailTitle; }

    // Opens the SMS step ("手机验证") for a new `type` password ("trade" or "login") from `from`,
    // texting the account's phone: pushed once the account record of the session is in
    // (BaseViewController::withAccountRecord).
    static void openForAccountPhone(BaseViewController& from, const std::string& type);

    void checkTfValuesWithChangeBtnStatus();
    bool checkGetCodeCondition();
    void btnClickCommit();
    // Starts the countdown and asks for a code.
    void getVerificationCodeNum();
    void getCodeFromServer();
    void getEmailCodeFromServer();
    void requestModifyPwdData();
    void requestBindEmailData();
    // The new password's screen after an accepted check ("login" or "trade"; anything else stays).
    void pushNewPassword();
    void backToMyInformationVC();

    // ui::TextFieldDelegate.
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;

    static gfx::Color enabledColor() { return theme::kBrandBlue; }
    static gfx::Color disabledColor() { return theme::kDisabledBlue; }

protected:
    void viewDidLoad() override;

private:
    void setUpView();
    // The tip naming where the code went.
    std::string sentTip() const;
    // What follows a code's answer: a refusal stops the countdown.
    IntentNext codeNext();

    CodeCountdown countdown_{CodeCountdown::Style::ResendSeconds};
    std::shared_ptr<Intent> code_ = std::make_shared<Intent>(Intent::Kind::Again);
    // Back from the new password's screen, the code may be checked again.
    std::shared_ptr<Intent> check_ = std::make_shared<Intent>(Intent::Kind::Again);
    std::shared_ptr<Intent> binding_;
};
