#pragma once
// The withdrawal screen ("提现"), first of two steps: shows the bound card and the available
// balance, takes the amount and the trade password, checks them against the balance and the
// per-withdrawal limits the server gives, then opens the SMS verification step
// (WithDrawPhoneIndentifyVC) with the amount, the password and the phone number. Every amount is
// compared exactly, in whole fen. Also links to the pay-password reset and the withdrawal
// description page. Opened from the My page for a certified user with a bound card.
#include <memory>
#include <string>

#include "SecondLevelViewController.h"
#include "base/NewestAsk.h"
#include "base/Value.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class ImageView;
class Label;
class View;
} // namespace ui

class MyWithdrawVC : public SecondLevelViewController, public ui::TextFieldDelegate {
public:
    // The height of a row of the form's white panels.
    static constexpr double kFormRowHeight = 44;
    // The amount field's length (the input rule's limit) and the password field's.
    static constexpr int64_t kAmountLimit = 13;
    static constexpr int64_t kPasswordLimit = 16;

    MyWithdrawVC();
    ~MyWithdrawVC() override;

    std::weak_ptr<ui::ImageView> imvBank;
    std::weak_ptr<ui::Label> lblBankTitle;
    std::weak_ptr<ui::Label> lblBankType;
    std::weak_ptr<ui::Label> lblBankNum;
    std::weak_ptr<ui::Label> lblAccountBalance;
    std::weak_ptr<ui::TextField> tfInputMoney;
    std::weak_ptr<ui::TextField> tfInputTradePwd;
    std::weak_ptr<ui::Button> btnFindTradePwd;
    std::weak_ptr<ui::Button> btnWithDraw;
    std::weak_ptr<ui::Button> btnTotal;
    std::weak_ptr<ui::View> vTop;
    std::weak_ptr<ui::View> vMiddle;
    std::weak_ptr<ui::View> vBottom;

    // From the information reply, as received; empty until it arrives (the checks read them as 0).
    std::string strMoneyTotal;
    std::string strMinWithDrawMoney;
    std::string strMaxWithDrawMoney;

    void requestCashInfo();
    void btnClickWithdraw();
    // Puts the whole available balance, as the server sent it, into the amount field.
    void btnRechargeTotal();
    // The seven checks in order; when all pass, the verification step.
    void btnCash();
    // The verification step before a new pay password.
    void btnClickFindTradePwd();

    // A card number of 13 characters or more as "**** **** **** " and its last four; shorter whole.
    static std::string maskedCardNumber(const std::string& number);

    // ui::TextFieldDelegate: the amount rule (at most 13 characters) on the amount field, at most 16
    // characters on the password field.
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;

protected:
    void viewDidLoad() override;

private:
    void setUpView();
    // The card and limits' loads: only the newest one lands.
    base::NewestAsk cashInfo_;
};
