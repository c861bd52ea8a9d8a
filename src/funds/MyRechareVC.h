#pragma once
// The recharge screen ("充值"): tops up the platform account from the bound card by quick pay. The
// user types an amount and sees the minimum, the fee and the balance after the recharge; the code
// button opens a quick-pay order for that amount and fee and has an SMS code sent; the commit
// confirms the order with the code. The order follows the amount: an accepted change of the amount
// drops it, so no commit confirms an amount no longer shown. The code and the recharge are Intents:
// one request each while it is under way, none after an accepted recharge, whose road ends through
// popInvestVC or popVC.
// Opened from the My page and, with `isInvestJump`, from the purchase confirmation when the balance
// does not cover the amount.
#include <memory>
#include <optional>
#include <string>

#include "CodeCountdown.h"
#include "Intent.h"
#include "SecondLevelViewController.h"
#include "Theme.h"
#include "base/Amount.h"
#include "base/NewestAsk.h"
#include "base/Value.h"
#include "gfx/Color.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
class View;
} // namespace ui

class MyRechareVC : public SecondLevelViewController, public ui::TextFieldDelegate {
public:
    // The height of a row of the form's white panels.
    static constexpr double kFormRowHeight = 44;
    // The amount field's length (the input rule's limit) and the code field's.
    static constexpr int64_t kAmountLimit = 9;
    static constexpr int64_t kCodeLimit = 10;

    MyRechareVC();
    ~MyRechareVC() override;

    // Set by the purchase confirmation before the push: a successful recharge then returns to the
    // screen at index 1 of the stack instead of popping one screen.
    bool isInvestJump{false};

    std::weak_ptr<ui::Label> lblMoneyRest;
    std::weak_ptr<ui::TextField> tfInput;
    std::weak_ptr<ui::Label> lblMinRechargeMoney;
    std::weak_ptr<ui::Label> lblFee;
    std::weak_ptr<ui::Label> lblAfterBalance;
    std::weak_ptr<ui::TextField> tfCode;
    std::weak_ptr<ui::Button> btnCode;
    std::weak_ptr<ui::Label> lblCode;
    std::weak_ptr<ui::Label> lblSendCodeMark;
    std::weak_ptr<ui::Button> btnRechare;
    std::weak_ptr<ui::Button> btnAgreement;
    std::weak_ptr<ui::View> vTop;
    std::weak_ptr<ui::View> vBottom;

    // The recharge-information reply ("account" with the minimum and the fee table, "userType").
    base::Value dicResult = base::Value::object();
    // The last computed fee; none before the first computation.
    std::optional<base::Amount> strMoneyFee;
    // The open order of the last code request ("orderId", "signpay"); empty when none.
    base::Value dicRechargeParama = base::Value::object();

    void requestRechargeInfo();
    void btnClickRechare();
    void btnClickAgreement();
    void btnGetCode();
    void sendRechargeCode();
    void btnRecharge();
    void tfValueChanged();
    void changeLblAfterBanlanceMoney();
    // Ends the road of a recharge made from the purchase road: back to the screen at index 1.
    virtual void popInvestVC();

    // The smallest amount a recharge may have ("account"."recharge_ys_min_money"; 0 when missing).
    base::Amount minimumAmount() const;
    // The fee of `amount` by the information reply's table, half up to the fen; nullopt when the
    // user's fee kind is unknown (no reply, or a "userType" other than 0 and 1).
    std::optional<base::Amount> feeFor(const std::string& amountText) const;
    // "13800138000" → "****8000": from 8 characters on, the first seven become "****".
    static std::string maskedPhone(const std::string& phone);

    static gfx::Color codeColor() { return theme::kCodeGreen; }
    static gfx::Color countingColor() { return theme::kDisabledGrey; }

    // ui::TextFieldDelegate: the amount rule on the amount field, at most 10 characters elsewhere.
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;

protected:
    void viewDidLoad() override;

private:
    void setUpView();
    // Checks the amount field against the minimum; toasts and returns false when it fails.
    bool checkAmount();
    void dropOrder();

    // What the notice under the code field says; the label only shows it.
    enum class CodeNotice { None, Sent, AskAgain, AskAfterCountdown };
    void showCodeNotice(CodeNotice notice);

    CodeCountdown countdown_{CodeCountdown::Style::Seconds};
    CodeNotice codeNotice_{CodeNotice::None};
    // The amounts typed, each edit a new one: a code reply for an older amount opens no order.
    base::NewestAsk amountEdits_;
    std::shared_ptr<Intent> code_ = std::make_shared<Intent>(Intent::Kind::Again);
    // The recharge: one on its way keeps the user on this screen (its stack holds the way back);
    // an accepted one is never sent again.
    std::shared_ptr<Intent> recharge_ = std::make_shared<Intent>();
    // The recharge limits' loads: only the newest one lands.
    base::NewestAsk rechargeInfo_;
};
