#pragma once
// Password reset, second step: sends an SMS code to the number on arrival (and again from the code
// button once its countdown has ended), takes the code and the new login password twice, and
// submits the reset. A success returns to the login screen 2.0 s later (popToRoot). The code and the
// reset are Intents; the reset holds the step until its answer.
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

class NewPwdVC : public SecondLevelViewController, public ui::TextFieldDelegate {
public:
    // The height of a row of the panel (code, new password, again).
    static constexpr double kFieldRowHeight = 50;

    NewPwdVC();
    ~NewPwdVC() override;

    // Set by ResetPwdVC before the push.
    std::string mobile;

    std::shared_ptr<ui::View> vBG;
    std::weak_ptr<ui::View> vTop;
    std::weak_ptr<ui::Label> lblTelephone;
    std::weak_ptr<ui::TextField> tfCode;
    std::weak_ptr<ui::Button> btnGetCode;
    std::weak_ptr<ui::Label> lblGetCode;
    std::weak_ptr<ui::TextField> tfNewPwd;
    std::weak_ptr<ui::TextField> tfVerifyNewPwd;
    std::weak_ptr<ui::Button> btnSubmit;

    void setUpDataSource();
    void configBtnStatus();
    void btnGetCodeClick();
    void getCodeNum();
    void getCodeFromServer();
    void btnSubmitClick();
    void resetPwd();
    static bool isValid(const std::string& text, const std::string& withRegex);

    static gfx::Color enabledColor() { return theme::kCommitBlue; }
    static gfx::Color disabledColor() { return theme::kDisabledGrey; }
    static gfx::Color codeColor() { return theme::kCodeGreen; }

protected:
    void viewDidLoad() override;

private:
    void setUpView();
    bool checkPasswords();
    CodeCountdown countdown_{CodeCountdown::Style::Seconds};
    std::shared_ptr<Intent> code_ = std::make_shared<Intent>(Intent::Kind::Again);
    std::shared_ptr<Intent> reset_ = std::make_shared<Intent>();
};
