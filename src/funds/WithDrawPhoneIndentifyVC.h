#pragma once
// The withdrawal's verification step ("手机验证"): sends an SMS code to the user's phone on request
// (with a 60-second countdown on the button) and submits the withdrawal with the amount, the trade
// password (enciphered just before it is sent) and the code. An accepted withdrawal posts
// "cashSuccess" and returns to the root 2.0 s later; a refusal keeps the screen for a corrected
// code. The code and the withdrawal are Intents: "完成" does nothing while a withdrawal is under way
// or after one was accepted, and the road ends through popToRoot.
#include <memory>
#include <string>

#include "CodeCountdown.h"
#include "Intent.h"
#include "Roads.h"
#include "SecondLevelViewController.h"
#include "Theme.h"
#include "gfx/Color.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
class View;
} // namespace ui

class WithDrawPhoneIndentifyVC : public SecondLevelViewController, public ui::TextFieldDelegate {
public:
    // The code field's length.
    static constexpr int64_t kCodeLimit = 16;
    WithDrawPhoneIndentifyVC();
    ~WithDrawPhoneIndentifyVC() override;

    // Set by the withdrawal screen before the push: the withdrawal its checks passed, and the
    // phone the code goes to.
    Withdrawal withdrawal;
    std::string strPhone;

    std::weak_ptr<ui::Label> lblTips;
    std::weak_ptr<ui::View> vBgWhite;
    std::weak_ptr<ui::TextField> tfInput;
    std::weak_ptr<ui::Button> btnCode;
    std::weak_ptr<ui::Button> btnCommit;

    void getVerificationCodeNum();
    void getCodeFromServer();
    void checkTfValuesWithChangeBtnStatus();
    // Whether the code holds more than blanks; else toasts "请输入验证码".
    bool checkGetCodeCondition();
    void btnClickCommit();

    static gfx::Color brandColor() { return theme::kBrandBlue; }
    static gfx::Color disabledColor() { return theme::kDisabledBlue; }

    // ui::TextFieldDelegate: at most 16 characters, or a change holding a line feed.
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;

protected:
    void viewDidLoad() override;

private:
    void setUpView();
    std::string sentTips() const;

    CodeCountdown countdown_{CodeCountdown::Style::ResendSeconds};
    // The last code request failed: the button reads "重发" rather than "发送".
    bool codeFailed_{false};
    // The withdrawal: one on its way keeps the user on this step (its stack holds the way back);
    // an accepted one is never sent again.
    std::shared_ptr<Intent> withdrawal_ = std::make_shared<Intent>();
    std::shared_ptr<Intent> code_ = std::make_shared<Intent>(Intent::Kind::Again);
};
