#pragma once
// The form of the purchase confirmation: the amount (whole yuan), the envelope row and the summary
// of a chosen envelope set, the pay method (the balance, the only one), the submit button with the
// amount to pay, and the quick-pay agreement link. The form owns the input rules and the display:
// the amount is its field's text (held nowhere else), checked against the product's limits and the
// balance of the reply it shows (`dict`) as it is typed; the envelope choice shown (`luckyMoney`)
// is the one the tender carries, and any other amount clears it. It reports to the screen:
// `actionBlock` with an action that passed the form's checks, and `jumpVCBlock` for the recharge
// screen.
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
    // Shows an envelope choice: its total, its summary and the amount to pay with it.
    void configLuckyMoney(const EnvelopeChoice& choice);
    // "确认支付￥%.2f" with the figure in orange.
    void calculMoneyWithMoney(base::Amount money);
    void showMessage(const std::string& message);
    static bool isValid(const std::string& text, const std::string& withRegex);
    // Shows `whole` in the field as invest all sets it (not through the typing rules: an envelope
    // choice stays), the amount to pay with the choice, and the submit button enabled in its
    // invest-all blue.
    void showInvestAll(base::Amount whole);
    // The amount the field holds (0 for an empty text, or one too long to read).
    base::Amount amount() const;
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
    // The envelope choice shown, which the tender carries; none (a total of 0) at first and after
    // any other amount.
    EnvelopeChoice luckyMoney;
    bool isSuccess{false};

    // An action that passed the form's checks: the envelope row with an amount of at least the
    // minimum, confirm with an amount of at least the threshold, the agreement link.
    std::function<void(Action action)> actionBlock;
    std::function<void()> jumpVCBlock;

    static gfx::Color enabledColor() { return theme::kBrandBlue; }
    static gfx::Color investAllColor() { return theme::kCommitBlue; }
    static gfx::Color disabledColor() { return theme::kDisabledGrey; }
    static gfx::Color figureColor() { return theme::kFigureOrange; }

    // ui::TextFieldDelegate: the typing rules (digits with one not 0, within what the product has
    // left and the balance, fewer than 14 characters).
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;

    void configBtnStatus();
    // Editing ended by the return key: an amount above the balance is said.
    void editEnd();
    // The envelope row: reports Envelopes once an amount of at least the minimum is typed.
    void tapLucky();
    void tapAvail();
    // The submit button: reports Confirm once the amount reaches the threshold (the minimum, or what
    // the product has left when that is less).
    void btnClick();
    void btnContentClick();

private:
    void clearLuckyMoney();
    void layoutFooter();

    std::shared_ptr<ui::View> vTop_;
    std::shared_ptr<ui::View> vFooter_;
};
