/*
 * Runs the recharge screen: a box with balance, amount and fee, lines for the minimum and the
 * credited amount, an SMS-code box, the confirm button and two web links. The recharge rules
 * (minimum, fee tiers, user type) arrive from requestRechargeInfo into dicResult. Each edit of the
 * amount recomputes the fee and the credited amount, and drops an order opened for an older
 * amount. The code button opens an order through code_ and stores it in dicRechargeParama; the
 * confirm button sends that order's data, with the typed code, through recharge_. A single
 * countdown_ paces the code button and moves the notice under the code box.
 */
#include "MyRechareVC.h"

#include <algorithm>

#include "AccountRecord.h"
#include "AccountRequest.h"
#include "AmountInput.h"
#include "BrevantoUITool.h"
#include "CommonTools.h"
#include "CommonWebVC.h"
#include "QXTools/Category/Calculate.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

// The notice under the code field when an order has to be asked for again: at once, or (the amount
// changed while the last code's countdown runs) once that countdown has ended.
constexpr const char* kAskAgain = "请点击按钮再次获取验证码";
constexpr const char* kAskAfterCountdown = "请在倒计时结束后再次获取验证码";

// A rate in percent as a decimal factor: "0.2" → "0.002", "12" → "00.12"; nullopt when the
// rate is not plain decimal text.
std::optional<std::string> percentFactor(const std::string& rate) {
    // Worked: "-12.5" gives a sign, integer "12" and decimals "5"; padded to "0012" and split two
    // digits from the end, it becomes "-00.125". The "00" padding lets even a one-digit integer
    // such as "0" be split.
    std::string digits = rate;
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.erase(0, 1);
    size_t point = digits.find('.');
    std::string integer = digits.substr(0, point);
    std::string decimals = point == std::string::npos ? "" : digits.substr(point + 1);
    // Text such as "-" or "." has no digits. A second point, an exponent or a sign after the first
    // character leaves a non-digit in the joined parts and is refused below.
    if (integer.empty() && decimals.empty()) return std::nullopt;
    for (char c : integer + decimals)
        if (c < '0' || c > '9') return std::nullopt;
    integer = "00" + integer;
    size_t split = integer.size() - 2;
    return (negative ? "-" : "") + integer.substr(0, split) + "." + integer.substr(split) + decimals;
}

} // namespace

MyRechareVC::MyRechareVC() = default;
MyRechareVC::~MyRechareVC() = default;

void MyRechareVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
    requestRechargeInfo();
}

void MyRechareVC::setUpView() {
    setTitle("充值");
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().width;
    auto root = view();
    auto weak = weakSelf<MyRechareVC>();
    // Adapts a member function to a control action that holds the screen only weakly, so once the
    // screen is gone a tap does nothing.
    auto on = [weak](void (MyRechareVC::*method)()) {
        return [weak, method](ui::Control&) {
            if (auto self = weak.lock()) ((*self).*method)();
        };
    };

    createRightUIBarButtonItemWithImage("", gfx::Rect{0, 0, 60, 30}, "充值说明")
        ->addAction(on(&MyRechareVC::btnClickRechare), ui::TouchUpInside);

    // The amount box: balance, amount, fee.
    auto top = UIKitFactory::createViewWithFrame(gfx::Rect{-1, 15, w + 2, kFormRowHeight * 3},
                                                 gfx::Color::white(), root);
    // Framed one point wider than the screen on each side, the box keeps its side borders off
    // screen, so only its top and bottom lines show.
    top->layer.borderWidth = 1;
    top->layer.borderColor = theme::kLine;
    vTop = top;
    BrevantoUITool::createRowTitleWithFrame(gfx::Rect{16, 0, 100, kFormRowHeight}, "账户余额(元)", top);
    // The balance shows the account record's text as it stands, before any recharge info has
    // arrived.
    lblMoneyRest = UIKitFactory::createLabelWithFrame(
        gfx::Rect{116, 0, w - 131, kFormRowHeight}, AccountRecord::userField("accountMoney"),
        gfx::Font::systemFont(14), theme::kBrandBlue, gfx::TextAlignment::Right, top);
    BrevantoUITool::createSeparatorLineWithPosition(gfx::Point{16, kFormRowHeight}, w - 15, top);
    BrevantoUITool::createRowTitleWithFrame(gfx::Rect{16, kFormRowHeight, 100, kFormRowHeight},
                                            "充值金额(元)", top);
    auto input = std::make_shared<ui::TextField>(gfx::Rect{116, kFormRowHeight, w - 131, kFormRowHeight});
    input->placeholder = "请输入充值金额";
    input->font = gfx::Font::systemFont(14);
    input->textColor = theme::kTextDark;
    input->textAlignment = gfx::TextAlignment::Right;
    input->keyboardType = ui::KeyboardType::DecimalPad;
    // The screen is delegate of both text fields; textFieldShouldChangeCharacters tells them apart
    // by the field that asks.
    input->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    // Each edit runs tfValueChanged: amountEdits_ moves on, an open order is dropped, and the fee
    // lines are redrawn.
    input->addAction(on(&MyRechareVC::tfValueChanged), ui::EditingChanged);
    top->addSubview(input);
    tfInput = input;
    BrevantoUITool::createSeparatorLineWithPosition(gfx::Point{16, kFormRowHeight * 2}, w - 15, top);
    BrevantoUITool::createRowTitleWithFrame(gfx::Rect{16, kFormRowHeight * 2, 100, kFormRowHeight}, "手续费",
                                            top);
    lblFee = UIKitFactory::createLabelWithFrame(gfx::Rect{116, kFormRowHeight * 2, w - 131, kFormRowHeight},
                                                "0.00元", gfx::Font::systemFont(14), theme::kTextDark,
                                                gfx::TextAlignment::Right, top);

    // "--" stays until requestRechargeInfo fills in the minimum. Each view below is placed from
    // the bottom of the one above it, so the order in which they are created sets the layout.
    auto minimum = UIKitFactory::createLabelWithFrame(gfx::Rect{15, top->frame().maxY() + 8, w - 30, 16},
                                                      "本次最小充值金额--元", gfx::Font::systemFont(12),
                                                      theme::kTextLight, gfx::TextAlignment::Left, root);
    lblMinRechargeMoney = minimum;
    auto after = UIKitFactory::createLabelWithFrame(gfx::Rect{15, minimum->frame().maxY() + 4, w - 30, 16},
                                                    "", gfx::Font::systemFont(12), theme::kTextMid,
                                                    gfx::TextAlignment::Left, root);
    lblAfterBalance = after;

    // The code box: the SMS code and its button.
    auto bottom = UIKitFactory::createViewWithFrame(
        gfx::Rect{-1, after->frame().maxY() + 12, w + 2, kFormRowHeight}, gfx::Color::white(), root);
    bottom->layer.borderWidth = 1;
    bottom->layer.borderColor = theme::kLine;
    vBottom = bottom;
    auto code = std::make_shared<ui::TextField>(gfx::Rect{16, 0, w - 131, kFormRowHeight});
    code->placeholder = "请输入短信验证码";
    code->textContentType = ui::TextField::ContentType::OneTimeCode;
    code->font = gfx::Font::systemFont(14);
    code->textColor = theme::kTextDark;
    code->keyboardType = ui::KeyboardType::NumberPad;
    code->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    bottom->addSubview(code);
    tfCode = code;
    auto codeButton = UIKitFactory::createButtonWithFrame(gfx::Rect{w - 105, 7, 90, 30}, "", "", "",
                                                          gfx::Font::systemFont(14), gfx::Color::white(),
                                                          codeColor(), bottom);
    codeButton->layer.cornerRadius = 5;
    codeButton->setClipsToBounds(true);
    codeButton->addAction(on(&MyRechareVC::btnGetCode), ui::TouchUpInside);
    btnCode = codeButton;
    // The button's text is this label laid over it, not the button's own title, which is why the
    // countdown writes to lblCode.
    lblCode =
        UIKitFactory::createLabelWithFrame(gfx::Rect{0, 0, 90, 30}, "获取验证码", gfx::Font::systemFont(14),
                                           gfx::Color::white(), gfx::TextAlignment::Center, codeButton);
    auto mark = UIKitFactory::createLabelWithFrame(gfx::Rect{15, bottom->frame().maxY() + 8, w - 30, 16}, "",
                                                   gfx::Font::systemFont(12), theme::kTextLight,
                                                   gfx::TextAlignment::Left, root);
    lblSendCodeMark = mark;

    auto commit = UIKitFactory::createButtonWithFrame(gfx::Rect{15, mark->frame().maxY() + 20, w - 30, 40},
                                                      "确认充值", "", "", gfx::Font::systemFont(15),
                                                      gfx::Color::white(), gfx::Color::clear(), root);
    CommonTools::setBtnAppearanceWithBtn(commit);
    commit->addAction(on(&MyRechareVC::btnRecharge), ui::TouchUpInside);
    btnRechare = commit;

    auto agreement = UIKitFactory::createButtonWithFrame(
        gfx::Rect{15, commit->frame().maxY() + 10, w - 30, 20}, "Tessavon快捷支付协议", "", "",
        gfx::Font::systemFont(12), theme::kTextMid, gfx::Color::clear(), root);
    // "Tessavon" in grey, the agreement's name in link blue.
    agreement->titleLabel()->addColor(theme::kAgreementBlue, 8, 6);
    agreement->addAction(on(&MyRechareVC::btnClickAgreement), ui::TouchUpInside);
    btnAgreement = agreement;

    // Runs when the countdown changes, with the text for the button and whether it may be tapped;
    // the button refuses taps while it is not touchable.
    countdown_.onChange = [weak](const std::string& text, bool touchable) {
        auto self = weak.lock();
        if (!self) return;
        if (auto label = self->lblCode.lock()) label->setText(text);
        if (auto button = self->btnCode.lock()) {
            button->userInteractionEnabled = touchable;
            // Green when it starts and once it has ended, grey while it counts down.
            bool starting = self->countdown_.count() == CodeCountdown::kSeconds;
            button->setBackgroundColor(touchable || starting ? codeColor() : countingColor());
        }
        // An order dropped while the countdown ran: a new code may be asked for now.
        if (touchable && self->codeNotice_ == CodeNotice::AskAfterCountdown)
            self->showCodeNotice(CodeNotice::AskAgain);
    };
    // Fills both lines before any reply. With dicResult still without a "userType", feeFor gives
    // nothing, so the fee is zero and the credited amount equals the balance.
    changeLblAfterBanlanceMoney();
}

void MyRechareVC::requestRechargeInfo() {
    showLoading("");
    auto self = std::static_pointer_cast<MyRechareVC>(sharedController());
    // rechargeInfo_.ask() gives this request its ticket. The loading overlay is hidden on both
    // outcomes.
    AccountRequest(rechargeInfo_.ask())
        .applyRechargeWithDict(
            base::Value::object(),
            [self](const base::Value& result) {
                self->hideLoading();
                // A reply that is not a dictionary is replaced by an empty object, so later
                // lookups of "account" and "userType" read an object either way.
                self->dicResult = base::isDictionary(result) ? result : base::Value::object();
                if (auto label = self->lblMinRechargeMoney.lock())
                    label->setText(
                        "本次最小充值金额" +
                        base::text(base::entry(self->dicResult, "account"), "recharge_ys_min_money") + "元");
                // An amount typed before the reply gets its fee now.
                self->changeLblAfterBanlanceMoney();
            },
            [self](int64_t code, const std::string& message) {
                self->hideLoading();
                self->showFailure(code, message);
            });
}

void MyRechareVC::btnClickRechare() {
    auto web = std::make_shared<CommonWebVC>();
    web->setStrTitle("充值说明");
    web->setStrWebUrl("/appcontent/config/recharge_desc.app");
    qxPushViewController(web, true);
}

void MyRechareVC::btnClickAgreement() {
    auto web = std::make_shared<CommonWebVC>();
    web->setStrTitle("快捷支付协议");
    web->setStrWebUrl("/appcontent/config/quick_pay_pro.app");
    qxPushViewController(web, true);
}

base::Amount MyRechareVC::minimumAmount() const {
    // A missing or unreadable minimum counts as zero, so checkAmount then accepts any parsed
    // amount of zero or more.
    return base::Amount::valueOr0(base::entry(dicResult, "account"), "recharge_ys_min_money");
}

bool MyRechareVC::checkAmount() {
    auto input = tfInput.lock();
    std::string text = input ? input->text() : "";
    if (text.empty()) {
        showMessage("充值金额不能为空");
        return false;
    }
    // Text the parser refuses gets the same minimum-amount message as an amount that is too small.
    auto amount = base::Amount::parse(text);
    if (!amount || *amount < minimumAmount()) {
        showMessage("充值金额不能小于最小充值金额" +
                    base::text(base::entry(dicResult, "account"), "recharge_ys_min_money") + "元");
        return false;
    }
    return true;
}

void MyRechareVC::btnGetCode() {
    // Ignored unless code_ is open and no countdown is running, so no new code is asked for while
    // the last one's countdown runs.
    if (!code_->isOpen() || countdown_.isRunning()) return;
    if (!checkAmount()) return;
    sendRechargeCode();
}

void MyRechareVC::sendRechargeCode() {
    auto input = tfInput.lock();
    const std::string typed = input ? input->text() : "";
    // The order carries the parsed amount (zero when the text does not parse), the text as typed,
    // and the fee last computed by changeLblAfterBanlanceMoney.
    const RechargeOrder order{.money = {base::Amount::parse(typed).value_or(base::Amount()), typed},
                              .fee = strMoneyFee};
    // A snapshot of the amount edits. An edit made before the reply makes it stale, and the
    // accepted handler checks this.
    const auto amount = amountEdits_.current();
    auto weak = weakSelf<MyRechareVC>();
    // The code step leaves nothing behind when the user goes: no hold, the overlay on this view.
    code_->go(*this, roads::kRechargeCode, order,
              {.accepted =
                   [weak, amount](base::Value& result, IntentReading&) {
                       auto self = weak.lock();
                       if (!self) return;
                       // A code went out either way: the button waits its 60 s before the next one.
                       self->countdown_.start();
                       // The amount changed while the order was being opened: that order is not the
                       // one shown.
                       if (!amount.isNewest()) {
                           self->showCodeNotice(CodeNotice::AskAfterCountdown);
                           return;
                       }
                       self->showCodeNotice(CodeNotice::Sent);
                       const base::Value& opened = base::entry(result, "result");
                       // btnRecharge reads "signpay" and "orderId" from the order kept here.
                       self->dicRechargeParama = base::isDictionary(opened) ? opened : base::Value::object();
                   },
               .refused =
                   [weak](int64_t, std::string&, IntentThen&) {
                       // A refused request opens no order, so the notice asks for a new code at
                       // once.
                       if (auto self = weak.lock()) self->showCodeNotice(CodeNotice::AskAgain);
                   }});
}

void MyRechareVC::btnRecharge() {
    // Ignored unless recharge_ is open. Editing ends first, so the keyboard is gone before the
    // amount is checked and the outcome shows.
    if (!recharge_->isOpen()) return;
    view()->endEditing(true);
    if (!checkAmount()) return;
    auto code = tfCode.lock();
    // Without an accepted code request dicRechargeParama is empty, so signpay and orderId go out
    // as empty text.
    const RechargePayment payment{.smsCode = code ? code->text() : "",
                                  .signpay = base::text(dicRechargeParama, "signpay"),
                                  .orderId = base::text(dicRechargeParama, "orderId")};
    // 2.0 s after the outcome: from the purchase road back to its second screen (the product), else
    // back to the screen below this one; an outcome not known ends there too, where a new recharge
    // starts.
    Intent::Then road{.after = 2.0,
                      .run =
                          [weak = weakSelf<MyRechareVC>()] {
                              auto screen = weak.lock();
                              if (!screen) return;
                              if (screen->isInvestJump)
                                  screen->popInvestVC();
                              else
                                  screen->popVC();
                          },
                      // A step the app took off the stack meanwhile: the same screen of the stack
                      // all the same.
                      .onStack =
                          [jump = isInvestJump](ui::NavigationController& stack, int64_t at) {
                              // Example: with `at` 3 the fallback pops to index 2, the screen
                              // below; with `at` 0 it stays at 0. From the purchase road the
                              // target is index 1. Either way, the pop happens only if the stack
                              // still holds that many screens.
                              const int64_t index = jump ? 1 : std::max<int64_t>(at - 1, 0);
                              const auto& screens = stack.viewControllers();
                              if (int64_t(screens.size()) > index)
                                  stack.popToViewController(screens[size_t(index)].get(), true);
                          }};
    recharge_->go(*this, roads::kRecharge, payment, {.end = std::move(road)});
}

void MyRechareVC::popInvestVC() {
    popToViewControllerAtIndex(1);
}

void MyRechareVC::tfValueChanged() {
    // The ask comes first so that a code request still in flight goes stale, and its reply cannot
    // store an order for the old amount.
    amountEdits_.ask();
    dropOrder();
    changeLblAfterBanlanceMoney();
}

void MyRechareVC::dropOrder() {
    // With no order held and no countdown running, nothing was sent for an older amount, so the
    // notice is left as it is.
    if (dicRechargeParama.empty() && !countdown_.isRunning()) return;
    // The open order was for the amount before this change: a new code opens one for the new
    // amount, once the countdown of the last code has ended (one code a minute, however the amount
    // is typed).
    dicRechargeParama = base::Value::object();
    showCodeNotice(countdown_.isRunning() ? CodeNotice::AskAfterCountdown : CodeNotice::AskAgain);
}

void MyRechareVC::showCodeNotice(CodeNotice notice) {
    // The notice is recorded even when the label is gone, because the countdown handler reads
    // codeNotice_ to turn AskAfterCountdown into AskAgain.
    codeNotice_ = notice;
    auto mark = lblSendCodeMark.lock();
    if (!mark) return;
    switch (notice) {
    case CodeNotice::None:
        mark->setText("");
        break;
    case CodeNotice::Sent:
        mark->setText("短信验证码已发送至 " + maskedPhone(AccountRecord::phone()));
        break;
    case CodeNotice::AskAgain:
        mark->setText(kAskAgain);
        break;
    case CodeNotice::AskAfterCountdown:
        mark->setText(kAskAfterCountdown);
        break;
    }
}

std::optional<base::Amount> MyRechareVC::feeFor(const std::string& amountText) const {
    std::string userType = base::text(dicResult, "userType");
    // User type "1" pays no fee. Any type other than "0" and "1", including none yet, yields
    // nothing, and the caller then keeps the last fee.
    if (userType == "1") return base::Amount();
    if (userType != "0") return std::nullopt;
    if (amountText.empty()) return base::Amount();
    base::Amount amount = base::Amount::parse(amountText).value_or(base::Amount());
    const base::Value& table = base::entry(dicResult, "account");
    // Amounts below recharge_fee_19_1_money take tier 1's rate, amounts below
    // recharge_fee_19_2_money take tier 2's, and the rest take tier 3's; a missing threshold
    // counts as 0. Example: with thresholds 1000 and 5000, an amount of 500 takes tier 1, and a
    // rate "0.2" becomes the factor "0.002", a fee of 1.
    const char* rateKey =
        amount < base::Amount::valueOr0(table, "recharge_fee_19_1_money")   ? "recharge_fee_19_1_fee"
        : amount < base::Amount::valueOr0(table, "recharge_fee_19_2_money") ? "recharge_fee_19_2_fee"
                                                                            : "recharge_fee_19_3_fee";
    auto factor = percentFactor(base::text(table, rateKey));
    // A rate that is not plain decimal text means no fee.
    if (!factor) return base::Amount();
    return amount.times(*factor).value_or(base::Amount());
}

void MyRechareVC::changeLblAfterBanlanceMoney() {
    auto input = tfInput.lock();
    std::string text = input ? input->text() : "";
    if (auto fee = feeFor(text)) strMoneyFee = fee;

    base::Amount balance =
        base::Amount::fromServiceText(AccountRecord::userField("accountMoney")).value_or(base::Amount());
    base::Amount amount = base::Amount::parse(text).value_or(base::Amount());
    base::Amount fee = strMoneyFee.value_or(base::Amount());
    // Example: a balance of 100, an amount of 50 and a fee of 1 show 149 credited.
    base::Amount after = balance + amount - fee;
    if (auto label = lblAfterBalance.lock())
        label->setText("充值到账金额" + Calculate::stringToFormatCurrencyString(after.toString()) + "元");
    if (auto label = lblFee.lock()) label->setText(fee.toString() + "元");
}

std::string MyRechareVC::maskedPhone(const std::string& phone) {
    // From 8 UTF-16 units on, the first seven are replaced by "****": "12345678901" shows as
    // "****8901". Shorter text shows whole.
    if (base::utf16::length(phone) < 8) return phone;
    return "****" + base::utf16::substringFrom(phone, 7);
}

bool MyRechareVC::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                                  const std::string& replacement) {
    // The amount field is checked by AmountInput against kAmountLimit. Every other field, the code
    // field here, is checked by CommonTools against kCodeLimit.
    if (&field == tfInput.lock().get())
        return AmountInput::acceptsChange(field.text(), range, replacement, kAmountLimit);
    return CommonTools::textField(field, kCodeLimit, range, replacement);
}
