#pragma once
// The form of the purchase confirmation: the amount (whole yuan), the envelope row and the summary
// of a chosen envelope set, the pay method (the balance, the only one), the submit button with the
// amount to pay, and the quick-pay agreement link. It takes digits only and shows what its screen
// decides; the screen owns the limits of the amount. It reports to the screen: `actionBlock` with
// the action the user took, `shouldChangeAmountBlock` before the field takes a new amount,
// `amountChangedBlock` after, `editEndBlock` when editing ends by the return key, `jumpVCBlock` for
// the recharge screen, and `luckyClearedBlock` when a change of the amount voids the envelope
// choice.
#include <functional>
#include <memory>
#include <string>

#include "Theme.h"
#include "base/Amount.h"
#include "base/Value.h"
#include "ui/AlertView.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

// The red envelopes chosen for a purchase: their total, the ids the tender carries (the full-cut
// envelope's, the share envelopes' each followed by ",", the rate coupon's) and the summary line.
struct EnvelopeChoice {
    base::Amount redMoney;
    std::string shareRedIds;
    std::string eCouponId;
    std::string eRedId;
    std::string summary;
};

class InvestConfirmView : public ui::View, public ui::TextFieldDelegate {
public:
    // What the user asked of the form: the envelope row, confirm, or the agreement link.
    enum class Action { Envelopes, Confirm, Agreement };

    // The two limit alerts: the balance is short (its "确定" leads to the recharge screen), or the
    // amount is more than the product has left. Each carries its tag, kAlertBalance or
    // kAlertRemaining, which nothing reads.
    enum class Alert { Balance, Remaining };
    static constexpr int kAlertBalance = 10000;
    static constexpr int kAlertRemaining = 20000;

    explicit InvestConfirmView(const gfx::Rect& frame);
    ~InvestConfirmView() override;
    // Builds the form; call once after construction (it hands itself to its fields as delegate).
    void configViews();

    // Shows the reply's balance and limits.
    void configViewWithDict(const base::Value& dict);
    // Shows an envelope choice: its total and its summary (the screen shows the amount to pay).
    void configLuckyMoney(const EnvelopeChoice& choice);
    // "确认支付￥%.2f" with the figure in orange.
    void calculMoneyWithMoney(base::Amount money);
    void showMessage(const std::string& message);
    static bool isValid(const std::string& text, const std::string& withRegex);
    // Shows `whole` in the field as invest all sets it (not through the typing rules), the amount
    // to pay `toPay`, and the submit button enabled in its invest-all blue.
    void showInvestAll(base::Amount whole, base::Amount toPay);
    // An alert "提示" with `message` and "确定".
    void showAlert(const std::string& message, Alert alert);

    base::Value dict = base::Value::object();
    std::shared_ptr<ui::TextField> tfMoney;
    std::shared_ptr<ui::Label> lblSubmit;
    std::shared_ptr<ui::Button> btnSubmit;
    std::shared_ptr<ui::Label> lblLucky;
    std::shared_ptr<ui::Label> lblSummary;
    std::shared_ptr<ui::Label> lblBalance;
    std::shared_ptr<ui::Button> btnBalance;
    // The total of the envelope choice shown; 0 when none.
    base::Amount redMoney;
    bool isSuccess{false};

    std::function<void(Action action)> actionBlock;
    std::function<void()> jumpVCBlock;
    std::function<void()> luckyClearedBlock;
    // Asked before the field's text becomes `next` (digits with one not 0, or empty; `deleting`
    // for an empty replacement): whether the field takes it.
    std::function<bool(const std::string& next, bool deleting)> shouldChangeAmountBlock;
    // The field's text after every change (typed, or set by invest all).
    std::function<void(const std::string& text)> amountChangedBlock;
    std::function<void()> editEndBlock;

    static gfx::Color enabledColor() { return theme::kBrandBlue; }
    static gfx::Color investAllColor() { return theme::kCommitBlue; }
    static gfx::Color disabledColor() { return theme::kDisabledGrey; }
    static gfx::Color figureColor() { return theme::kFigureOrange; }

    // ui::TextFieldDelegate: the typing rules.
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;

    void configBtnStatus();
    void editEnd();
    void tapLucky();
    void tapAvail();
    // The submit button: reports Confirm.
    void btnClick();
    void btnContentClick();

private:
    void clearLuckyMoney();
    void layoutFooter();

    std::shared_ptr<ui::View> vTop_;
    std::shared_ptr<ui::View> vFooter_;
};
