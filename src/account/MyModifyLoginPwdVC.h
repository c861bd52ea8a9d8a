#pragma once
// The new login password or the new pay password, after the verification step accepted the SMS
// code: the new password twice, checked here, enciphered and saved; 2.0 s after the server's
// answer the stack returns to the screen at index 1 (the security settings on that road) through
// backVC. A new login password does not end the session. The save is the account's Intent: one at
// a time, none after an acceptance, and the screen is held until the answer.
#include <memory>
#include <string>

#include "Intent.h"
#include "SecondLevelViewController.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
class View;
} // namespace ui

class MyModifyLoginPwdVC : public SecondLevelViewController, public ui::TextFieldDelegate {
public:
    // The height of a row of the panel.
    static constexpr double kFieldRowHeight = 45;

    MyModifyLoginPwdVC();
    ~MyModifyLoginPwdVC() override;

    // true: a new login password; false: a new pay password.
    bool isLoginPwd{true};
    static constexpr size_t kFieldLimit = 16;

    std::weak_ptr<ui::View> vTop;
    std::weak_ptr<ui::Label> lblNewPwdTitle;
    std::weak_ptr<ui::Label> lblConfirmPwdTitle;
    std::weak_ptr<ui::TextField> tfNewPwd;
    std::weak_ptr<ui::TextField> tfConfirmPwd;
    std::weak_ptr<ui::Button> btnCommit;

    void checkTfValuesWithChangeBtnStatus();
    bool checkPwdCondition();
    static bool isValid(const std::string& text, const std::string& withRegex);
    void btnClickCommit();
    void requestModifyPwdData();
    void backVC();

    // ui::TextFieldDelegate.
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;

protected:
    void viewDidLoad() override;

private:
    void setUpView();
    std::shared_ptr<Intent> saving_;
};
