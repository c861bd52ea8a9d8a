#pragma once
// Password reset, first step: the mobile number (11 characters), then the new-password step
// (NewPwdVC), which sends the code. Pushed from the login screen.
#include <memory>

#include "SecondLevelViewController.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class View;
} // namespace ui

class ResetPwdVC : public SecondLevelViewController, public ui::TextFieldDelegate {
public:
    ResetPwdVC();
    ~ResetPwdVC() override;

    static constexpr size_t kPhoneLimit = 11;

    std::weak_ptr<ui::View> vTop;
    std::weak_ptr<ui::TextField> tfPhone;
    std::weak_ptr<ui::Button> btn;

    void configBtnStatus();
    void btnClick();
    // Pushes the new-password step with the number (the step asks for the code).
    void getSmsCode();
    void setUpDataSource();

    // ui::TextFieldDelegate.
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;

protected:
    void viewDidLoad() override;

private:
    void setUpView();
};
