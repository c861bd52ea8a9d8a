/*
 * The confirmation form: an amount field, an envelope row, a summary line and a footer holding the
 * balance pay option, the submit button and the agreement link. configViews builds everything at
 * sizes scaled to the screen width and routes taps back to the form's own methods. Those methods
 * check the amount against the product and the balance held in dict, the copy configViewWithDict
 * keeps, and then report to the controller through actionBlock. The text field's delegate filters
 * each edit, clears any envelope choice and refreshes the pay figure. isSuccess records whether a
 * choice is shown, and layoutFooter reads it to place the footer.
 */
#include "InvestConfirmView.h"

#include <algorithm>
#include <optional>

#include "AppImages.h"
#include "BaseViewController.h"
#include "QXTools/Category/Calculate.h"
#include "QXTools/QXUtils/QXUtils.h"
#include "QXUI/UIKitFactory.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

// An absent borrowInfo gives whatever entry returns, and valueOr0 then reads zero from it.
const base::Value& borrowInfo(const base::Value& dict) {
    return base::entry(dict, "borrowInfo");
}

// The whole amount a field text stands for; nullopt for a text too long to be an amount (more
// than any limit).
std::optional<base::Amount> amountOf(const std::string& text) {
    // Empty means zero, so clearing the field passes every above() check.
    if (text.empty()) return base::Amount();
    return base::Amount::parse(text);
}

// Whether `text` stands for more than `limit` (an unreadable text is more than anything).
bool above(const std::string& text, base::Amount limit) {
    auto value = amountOf(text);
    return !value || *value > limit;
}

// A typed amount of this many characters or more is refused before it is shown as the amount to
// pay, so the figure shown is always the field's.
constexpr size_t kAmountCharacters = 14;

} // namespace

InvestConfirmView::InvestConfirmView(const gfx::Rect& frame) : ui::View(frame) {}

InvestConfirmView::~InvestConfirmView() = default;

void InvestConfirmView::configViews() {
    const double W = ui::Screen::main().bounds().width();
    const double s = W / 320;
    // At width 375, s ≈ 1.17, a row is ≈ 49.2 high and the card ≈ 98.4.
    const double rowH = 42 * s;
    auto self = sharedAs<InvestConfirmView>();
    // Every action below captures this weak handle, because the form's own subviews hold those
    // actions.
    std::weak_ptr<InvestConfirmView> weak = self;

    // The top card: the amount row and the envelope row.
    vTop_ = UIKitFactory::createViewWithFrame({-1, 15 * s, W + 2, 84 * s}, gfx::Color::white(), self);
    vTop_->layer.borderWidth = 0.5;
    vTop_->layer.borderColor = theme::kLine;
    UIKitFactory::createLabelWithFrame({16, 0, 100 * s, rowH}, "投资金额(元)", gfx::Font::systemFont(14),
                                       theme::kTextDark, gfx::TextAlignment::Left, vTop_);
    tfMoney = std::make_shared<ui::TextField>(gfx::Rect{16 + 100 * s, 0, W - 31 - 100 * s, rowH});
    tfMoney->placeholder = "100元起投";
    tfMoney->keyboardType = ui::KeyboardType::NumberPad;
    tfMoney->textAlignment = gfx::TextAlignment::Right;
    tfMoney->font = gfx::Font::systemFont(12);
    tfMoney->borderStyle = ui::BorderStyle::None;
    vTop_->addSubview(tfMoney);
    UIKitFactory::createViewWithFrame({16, rowH - 0.5, W - 15, 0.5}, theme::kLine, vTop_);

    // The envelope row fills the rest of the card: 84 * s - 42 * s, another 42 * s.
    auto luckyRow = UIKitFactory::createViewWithFrame({0, rowH, W + 2, vTop_->height() - rowH},
                                                      gfx::Color::clear(), vTop_);
    UIKitFactory::createLabelWithFrame({16, 0, 100 * s, luckyRow->height()}, "选择可用红包",
                                       gfx::Font::systemFont(14), theme::kTextDark, gfx::TextAlignment::Left,
                                       luckyRow);
    lblLucky = UIKitFactory::createLabelWithFrame({16 + 100 * s, 0, W - 40 - 100 * s, luckyRow->height()}, "",
                                                  gfx::Font::systemFont(12), theme::kTextLight,
                                                  gfx::TextAlignment::Right, luckyRow);
    UIKitFactory::createImageViewWithFrame({W - 15 - 7, (luckyRow->height() - 12) / 2, 7, 12}, "icon_more",
                                           luckyRow);
    // The whole row takes the tap. tapLucky checks the amount before asking the controller.
    luckyRow->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto form = weak.lock()) form->tapLucky();
    }));

    // The summary of the chosen envelopes, under the card while a choice is shown.
    lblSummary = UIKitFactory::createLabelWithFrame({15, vTop_->frame().maxY() + 5 * s, W - 30, 20 * s}, "",
                                                    gfx::Font::systemFont(12), theme::kTextLight,
                                                    gfx::TextAlignment::Left, self);
    // The summary stays hidden until configLuckyMoney, and layoutFooter places the footer under it
    // or under the card to match.
    lblSummary->setHidden(true);

    // The footer: pay method, submit button, agreement.
    vFooter_ = UIKitFactory::createViewWithFrame({0, 0, W, 260 * s}, gfx::Color::clear(), self);
    UIKitFactory::createLabelWithFrame({15, 0, W - 30, 30 * s}, "选择支付方式", gfx::Font::systemFont(12),
                                       theme::kTextLight, gfx::TextAlignment::Left, vFooter_);
    auto balanceRow =
        UIKitFactory::createViewWithFrame({-1, 30 * s, W + 2, 55 * s}, gfx::Color::white(), vFooter_);
    balanceRow->layer.borderWidth = 0.5;
    balanceRow->layer.borderColor = theme::kLine;
    const double rowMid = balanceRow->height() / 2;
    UIKitFactory::createImageViewWithFrame({16, rowMid - 12, 24, 24}, "balance", balanceRow);
    lblBalance = UIKitFactory::createLabelWithFrame({50, rowMid - 19, W - 100, 20}, "账户余额(剩余￥)",
                                                    gfx::Font::systemFont(14), theme::kTextDark,
                                                    gfx::TextAlignment::Left, balanceRow);
    UIKitFactory::createLabelWithFrame({50, rowMid + 3, W - 100, 14}, "快捷支付", gfx::Font::systemFont(9),
                                       theme::kTextMid, gfx::TextAlignment::Left, balanceRow);
    btnBalance = UIKitFactory::createButtonWithFrame({W - 15 - 20, rowMid - 10, 20, 20}, "", "", "",
                                                     gfx::Font::systemFont(12), theme::kTextMid,
                                                     gfx::Color::white(), balanceRow);
    // A 20 by 20 button with a radius of 10 is drawn as a circle.
    btnBalance->layer.cornerRadius = 10;
    btnBalance->layer.borderWidth = 0.5;
    btnBalance->layer.borderColor = theme::kTextMid;
    btnBalance->setClipsToBounds(true);
    btnBalance->setImage(AppImages::named("select_h"), ui::StateSelected);
    // The button is selected from the start, and tapAvail only selects it again, so the balance
    // stays the chosen pay method.
    btnBalance->setSelected(true);
    balanceRow->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto form = weak.lock()) form->tapAvail();
        }));

    btnSubmit = UIKitFactory::createButtonWithFrame({15, balanceRow->frame().maxY() + 25 * s, W - 30, 40 * s},
                                                    "", "", "", gfx::Font::systemFont(15),
                                                    gfx::Color::white(), enabledColor(), vFooter_);
    btnSubmit->layer.cornerRadius = 5;
    btnSubmit->setClipsToBounds(true);
    // The label has the button's frame and is added after it to the same footer, so it draws over
    // the empty button title and carries the pay figure.
    lblSubmit =
        UIKitFactory::createLabelWithFrame(btnSubmit->frame(), "确认支付￥0.00", gfx::Font::systemFont(15),
                                           gfx::Color::white(), gfx::TextAlignment::Center, vFooter_);

    auto notice = UIKitFactory::createLabelWithFrame(
        {15, btnSubmit->frame().maxY() + 12 * s, W - 30, 18}, "点击“确定支付”即表示同意并遵守",
        gfx::Font::systemFont(12), theme::kTextMid, gfx::TextAlignment::Center, vFooter_);
    notice->numberOfLines = 0;
    auto agreement = UIKitFactory::createButtonWithFrame(
        {15, notice->frame().maxY() + 2, W - 30, 20}, "Tessavon快捷支付协议", "", "",
        gfx::Font::systemFont(12), theme::kTextMid, gfx::Color::clear(), vFooter_);
    // "Tessavon" in grey, the agreement's name in link blue.
    agreement->titleLabel()->addColor(theme::kAgreementBlue, 8, 6);

    btnBalance->addAction(
        [weak](ui::Control&) {
            if (auto form = weak.lock()) form->tapAvail();
        },
        ui::TouchUpInside);
    btnSubmit->addAction(
        [weak](ui::Control&) {
            if (auto form = weak.lock()) form->btnClick();
        },
        ui::TouchUpInside);
    agreement->addAction(
        [weak](ui::Control&) {
            if (auto form = weak.lock()) form->btnContentClick();
        },
        ui::TouchUpInside);

    // Every edit then passes through textFieldShouldChangeCharacters before the field changes.
    tfMoney->delegate = std::static_pointer_cast<ui::TextFieldDelegate>(self);
    tfMoney->addAction(
        [weak](ui::Control&) {
            if (auto form = weak.lock()) form->configBtnStatus();
        },
        ui::EditingChanged | ui::ValueChanged);
    tfMoney->addAction(
        [weak](ui::Control&) {
            if (auto form = weak.lock()) form->editEnd();
        },
        ui::EditingDidEndOnExit);

    // Starts with no choice and the footer under the card. The submit button starts disabled
    // because the field is empty.
    luckyMoney = EnvelopeChoice{};
    layoutFooter();
    configBtnStatus();
}

void InvestConfirmView::layoutFooter() {
    const double s = ui::Screen::main().bounds().width() / 320;
    gfx::Rect frame = vFooter_->frame();
    // With no choice, the footer's top is 15s + 84s + 5s = 104s, ≈ 121.9 at width 375.
    frame.origin.y = isSuccess ? lblSummary->frame().maxY() + 10 * s : vTop_->frame().maxY() + 5 * s;
    vFooter_->setFrame(frame);
}

void InvestConfirmView::configBtnStatus() {
    bool filled = !tfMoney->text().empty();
    btnSubmit->userInteractionEnabled = filled;
    // Both the touch handling and the colour follow whether the field has text.
    btnSubmit->backgroundColor = filled ? enabledColor() : disabledColor();
}

base::Amount InvestConfirmView::amount() const {
    return amountOf(tfMoney->text()).value_or(base::Amount());
}

void InvestConfirmView::configViewWithDict(const base::Value& d) {
    // Kept so that later edits and taps check against the same limits.
    dict = d;
    lblBalance->setText("账户余额(剩余￥" + base::text(d, "avalableMoney") + ")");
    // With a minimum of 100 and 5000 left, the placeholder reads "100元起投,剩余5000元可投".
    tfMoney->placeholder = base::text(borrowInfo(d), "minAmount") + "元起投,剩余" +
                           base::text(borrowInfo(d), "balanceMoney") + "元可投";
    lblLucky->setText("");
}

void InvestConfirmView::configLuckyMoney(const EnvelopeChoice& choice) {
    // The total keeps its fen ("10.5"), written without trailing zeros ("65").
    lblLucky->setText(choice.redMoney.toPlainString() + "元红包");
    luckyMoney = choice;
    lblSummary->setText(choice.summary);
    lblSummary->setHidden(false);
    // isSuccess must be set before layoutFooter, so the footer moves under the now-visible
    // summary.
    isSuccess = true;
    layoutFooter();
    calculMoneyWithMoney(std::max(amount() - luckyMoney.redMoney, base::Amount()));
}

void InvestConfirmView::calculMoneyWithMoney(base::Amount money) {
    lblSubmit->setText("确认支付￥" + money.toString());
    // The prefix "确认支付￥" is 5 UTF-16 units. For example, a text of 11 units colours the 6 units
    // after it, which is the amount.
    size_t figure = base::utf16::length(lblSubmit->text) - 5;
    lblSubmit->addColor(figureColor(), 5, figure);
}

void InvestConfirmView::showMessage(const std::string& message) {
    BaseViewController::showMessageOnView(sharedAs<ui::View>(), message);
}

bool InvestConfirmView::isValid(const std::string& text, const std::string& withRegex) {
    return QXUtils::matchesPattern(withRegex, text);
}

void InvestConfirmView::clearLuckyMoney() {
    isSuccess = false;
    luckyMoney = EnvelopeChoice{};
    lblLucky->setText("");
    lblSummary->setText("");
    lblSummary->setHidden(true);
    layoutFooter();
}

void InvestConfirmView::showAlert(const std::string& message, Alert which) {
    auto alert = ui::AlertView::create("提示", message, {}, "确定");
    alert->tag = which == Alert::Balance ? kAlertBalance : kAlertRemaining;
    if (which == Alert::Balance) {
        std::weak_ptr<InvestConfirmView> weak = sharedAs<InvestConfirmView>();
        alert->onClick = [weak](ui::AlertView&, int) {
            auto form = weak.lock();
            if (form && form->jumpVCBlock) form->jumpVCBlock();
        };
    }
    alert->show();
}

bool InvestConfirmView::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                                        const std::string& replacement) {
    std::string next;
    if (!base::utf16::replace(field.text(), range, replacement, next)) return false;
    // The pattern admits only digits with at least one non-zero: "0" and "00" are refused, "010"
    // is accepted. An empty result is allowed so the field can be cleared.
    if (!next.empty() && !isValid(next, "^[0-9]*[1-9][0-9]*$")) return false;

    // Any other amount voids the envelope choice made for the old one.
    clearLuckyMoney();
    // A pure deletion skips the limits, so the user can always shorten the amount.
    if (!replacement.empty()) {
        if (above(next, base::Amount::valueOr0(borrowInfo(dict), "balanceMoney"))) {
            showAlert("投资金额大于标剩余可投金额", Alert::Remaining);
            return false;
        }
        if (above(next, base::Amount::valueOr0(dict, "avalableMoney"))) {
            showAlert("账户余额不足，请先充值", Alert::Balance);
            return false;
        }
        if (base::utf16::length(next) >= kAmountCharacters) return false;
    }
    // The pay figure is refreshed before the field takes the new text, and shows zero for an
    // unreadable one.
    calculMoneyWithMoney(amountOf(next).value_or(base::Amount()));
    return true;
}

void InvestConfirmView::editEnd() {
    // Only a message: the text stays in the field.
    if (above(tfMoney->text(), base::Amount::valueOr0(dict, "avalableMoney")))
        showMessage("账户余额不足，请充值");
}

void InvestConfirmView::tapLucky() {
    // The same two checks as the controller's, made here before the controller is asked.
    if (Calculate::trimmingWhitespaceAndNewlines(tfMoney->text()).empty()) {
        showMessage("请输入投资金额");
        return;
    }
    if (amount() < base::Amount::valueOr0(borrowInfo(dict), "minAmount")) {
        showMessage("投资金额小于起投金额");
        return;
    }
    if (actionBlock) actionBlock(Action::Envelopes);
}

void InvestConfirmView::tapAvail() {
    btnBalance->setSelected(true);
}

void InvestConfirmView::btnClick() {
    const base::Amount remaining = base::Amount::valueOr0(borrowInfo(dict), "balanceMoney");
    const base::Amount minimum = base::Amount::valueOr0(borrowInfo(dict), "minAmount");
    // The last part of a product may be smaller than its minimum.
    const base::Amount threshold = remaining < minimum ? remaining : minimum;
    if (amount() < threshold) {
        showMessage("投资金额小于起投金额");
        return;
    }
    if (actionBlock) actionBlock(Action::Confirm);
}

void InvestConfirmView::btnContentClick() {
    if (actionBlock) actionBlock(Action::Agreement);
}

void InvestConfirmView::showInvestAll(base::Amount whole) {
    // The field receives whole yuan, so 2000 shows as "2000".
    tfMoney->setText(std::to_string(whole.yuan()));
    calculMoneyWithMoney(std::max(whole - luckyMoney.redMoney, base::Amount()));
    btnSubmit->userInteractionEnabled = true;
    // The submit button is enabled directly, with its own colour, rather than through
    // configBtnStatus.
    btnSubmit->backgroundColor = investAllColor();
}
