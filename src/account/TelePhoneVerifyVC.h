#pragma once
// Registration, second step: sends an SMS code to the form's number on arrival (and again from the
// code button once its 60-second countdown has ended), takes the code and submits the
// registration. A success returns to the login screen 1.0 s later (popToRoot) without logging in.
// The code and the registration are Intents; the registration holds the step until its answer.
#include <memory>
#include <string>

#include "CodeCountdown.h"
#include "Intent.h"
#include "SecondLevelViewController.h"
#include "Theme.h"
#include "base/Value.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
class View;
} // namespace ui

class TelePhoneVerifyVC : public SecondLevelViewController, public ui::TextFieldDelegate {
public:
    TelePhoneVerifyVC();
    ~TelePhoneVerifyVC() override;

    // The registration form from RegisterVC, as typed (the code comes from this step).
    Registration dictParm;

    std::weak_ptr<ui::Label> lblPhone;
    std::weak_ptr<ui::View> vTop;
    std::weak_ptr<ui::TextField> tfSms;
    std::weak_ptr<ui::Button> btnGetVCode;
    std::weak_ptr<ui::Label> lblGetVCode;
    std::weak_ptr<ui::Button> btnDone;

    void configBtnStatus();
    // The code button: a new countdown and a new code.
    void getVCode();
    void getCodeNum();
    void getCodeFromServer();
    void btnDoneClick();

    // The code button's green (the main button's colours are the form's, PhoneStepForm).
    static gfx::Color codeColor() { return theme::kCodeGreen; }

protected:
    void viewDidLoad() override;

private:
    void setUpView();
    CodeCountdown countdown_{CodeCountdown::Style::Seconds};
    std::shared_ptr<Intent> code_ = std::make_shared<Intent>(Intent::Kind::Again);
    std::shared_ptr<Intent> registration_ = std::make_shared<Intent>();
};
