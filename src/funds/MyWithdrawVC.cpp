/*
 * Runs the "提现" form. It shows the bound card (logo, bank, masked number), the available balance,
 * an amount field with "全部提现", and the trade password. viewDidLoad builds the form and then loads
 * the cash info; that reply fills the card labels and keeps the balance and the min/max limits as
 * text. "下一步" checks the amount and password against those texts, makes sure the account record is
 * in, and pushes phone verification carrying a Withdrawal. Subviews are kept as weak pointers and
 * locked on every use, so a step whose view is gone is skipped.
 */
#include "MyWithdrawVC.h"

#include "AccountRecord.h"
#include "AccountRequest.h"
#include "AmountInput.h"
#include "AppImages.h"
#include "BrevantoUITool.h"
#include "CommonTools.h"
#include "CommonWebVC.h"
#include "MyModifyVerificationEmailVC.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "UserAvatar.h"
#include "WithDrawPhoneIndentifyVC.h"
#include "base/Amount.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

// Callers place each box at x -1 and width w + 2, so its 1-point side borders fall just outside
// the screen and only the top and bottom lines show.
std::shared_ptr<ui::View> framedBox(const gfx::Rect& frame, const std::shared_ptr<ui::View>& superView) {
    auto box = UIKitFactory::createViewWithFrame(frame, gfx::Color::white(), superView);
    box->layer.borderWidth = 1;
    box->layer.borderColor = theme::kLine;
    return box;
}

std::shared_ptr<ui::TextField> rowField(const gfx::Rect& frame, const std::string& placeholder,
                                        const std::shared_ptr<ui::View>& row) {
    auto field = std::make_shared<ui::TextField>(frame);
    field->placeholder = placeholder;
    field->font = gfx::Font::systemFont(14);
    field->textColor = theme::kTextDark;
    row->addSubview(field);
    return field;
}

} // namespace

MyWithdrawVC::MyWithdrawVC() = default;
MyWithdrawVC::~MyWithdrawVC() = default;

void MyWithdrawVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
    requestCashInfo();
}

void MyWithdrawVC::setUpView() {
    setTitle("提现");
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().width;
    auto root = view();
    auto weak = weakSelf<MyWithdrawVC>();
    // `on` turns a member function into a control action that holds only a weak pointer, so a tap
    // after the page is gone does nothing.
    auto on = [weak](void (MyWithdrawVC::*method)()) {
        return [weak, method](ui::Control&) {
            if (auto self = weak.lock()) ((*self).*method)();
        };
    };
    createRightUIBarButtonItemWithImage("", gfx::Rect{0, 0, 60, 30}, "提现说明")
        ->addAction(on(&MyWithdrawVC::btnClickWithdraw), ui::TouchUpInside);

    // The card: logo, bank, number, kind.
    auto top = framedBox(gfx::Rect{-1, 15, w + 2, 70}, root);
    vTop = top;
    auto logo = UIKitFactory::createImageViewWithFrame(gfx::Rect{16, 15, 40, 40}, "bank", top);
    logo->contentMode = ui::ContentMode::ScaleAspectFit;
    imvBank = logo;
    lblBankTitle =
        UIKitFactory::createLabelWithFrame(gfx::Rect{68, 14, w - 160, 20}, "", gfx::Font::systemFont(15),
                                           theme::kTextDark, gfx::TextAlignment::Left, top);
    lblBankNum =
        UIKitFactory::createLabelWithFrame(gfx::Rect{68, 38, w - 160, 18}, "", gfx::Font::systemFont(13),
                                           theme::kTextMid, gfx::TextAlignment::Left, top);
    lblBankType =
        UIKitFactory::createLabelWithFrame(gfx::Rect{w - 95, 25, 80, 20}, "储蓄卡", gfx::Font::systemFont(13),
                                           theme::kTextLight, gfx::TextAlignment::Right, top);

    // Balance and amount.
    auto middle = framedBox(gfx::Rect{-1, top->frame().maxY() + 10, w + 2, kFormRowHeight * 2}, root);
    vMiddle = middle;
    BrevantoUITool::createRowTitleWithFrame(gfx::Rect{16, 0, 100, kFormRowHeight}, "可用余额(元)", middle);
    lblAccountBalance = UIKitFactory::createLabelWithFrame(gfx::Rect{116, 0, w - 131, kFormRowHeight}, "",
                                                           gfx::Font::systemFont(14), theme::kBrandBlue,
                                                           gfx::TextAlignment::Right, middle);
    BrevantoUITool::createSeparatorLineWithPosition(gfx::Point{16, kFormRowHeight}, w - 15, middle);
    BrevantoUITool::createRowTitleWithFrame(gfx::Rect{16, kFormRowHeight, 100, kFormRowHeight},
                                            "提现金额(元)", middle);
    // The field ends at w - 85, just before the "全部提现" button at w - 80.
    auto money = rowField(gfx::Rect{116, kFormRowHeight, w - 201, kFormRowHeight}, "请输入提现金额", middle);
    money->keyboardType = ui::KeyboardType::DecimalPad;
    // Both fields share the page as delegate. textFieldShouldChangeCharacters tells them apart by
    // identity.
    money->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    tfInputMoney = money;
    auto total = UIKitFactory::createButtonWithFrame(gfx::Rect{w - 80, kFormRowHeight + 7, 65, 30},
                                                     "全部提现", "", "", gfx::Font::systemFont(13),
                                                     theme::kBrandBlue, gfx::Color::white(), middle);
    total->layer.borderWidth = 1;
    total->layer.borderColor = theme::kBrandBlue;
    total->layer.cornerRadius = 5;
    total->setClipsToBounds(true);
    total->addAction(on(&MyWithdrawVC::btnRechargeTotal), ui::TouchUpInside);
    btnTotal = total;

    // Trade password.
    auto bottom = framedBox(gfx::Rect{-1, middle->frame().maxY() + 10, w + 2, kFormRowHeight}, root);
    vBottom = bottom;
    BrevantoUITool::createRowTitleWithFrame(gfx::Rect{16, 0, 100, kFormRowHeight}, "交易密码", bottom);
    auto pwd = rowField(gfx::Rect{116, 0, w - 131, kFormRowHeight}, "请输入交易密码", bottom);
    pwd->secureTextEntry = true;
    pwd->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    tfInputTradePwd = pwd;

    auto find = UIKitFactory::createButtonWithFrame(gfx::Rect{w - 115, bottom->frame().maxY() + 6, 100, 24},
                                                    "忘记交易密码?", "", "", gfx::Font::systemFont(12),
                                                    theme::kAgreementBlue, gfx::Color::clear(), root);
    find->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Right;
    find->addAction(on(&MyWithdrawVC::btnClickFindTradePwd), ui::TouchUpInside);
    btnFindTradePwd = find;

    auto next = UIKitFactory::createButtonWithFrame(gfx::Rect{15, find->frame().maxY() + 16, w - 30, 40},
                                                    "下一步", "", "", gfx::Font::systemFont(15),
                                                    gfx::Color::white(), gfx::Color::clear(), root);
    CommonTools::setBtnAppearanceWithBtn(next);
    next->addAction(on(&MyWithdrawVC::btnCash), ui::TouchUpInside);
    btnWithDraw = next;
}

void MyWithdrawVC::requestCashInfo() {
    // The loading indicator stays up until either the success or the failure callback hides it.
    showLoading("");
    auto self = std::static_pointer_cast<MyWithdrawVC>(sharedController());
    AccountRequest(cashInfo_.ask())
        .getCashInfoWithDict(
            base::Value::object(),
            [self](const base::Value& reply) {
                self->hideLoading();
                // Card and balance fields come from the reply's "result", and the withdrawal
                // limits from "withdraw".
                const base::Value& card = base::entry(reply, "result");
                const base::Value& limits = base::entry(reply, "withdraw");
                if (auto label = self->lblBankNum.lock())
                    label->setText(maskedCardNumber(base::text(card, "bankAccount")));
                if (auto label = self->lblBankTitle.lock()) label->setText(base::text(card, "bankName"));
                if (auto label = self->lblAccountBalance.lock())
                    label->setText(base::text(card, "availableMoney"));
                // The balance is kept as the service's text; both "全部提现" and the balance check in
                // btnCash read it.
                self->strMoneyTotal = base::text(card, "availableMoney");
                self->strMinWithDrawMoney = base::text(limits, "minWithdrawal");
                self->strMaxWithDrawMoney = base::text(limits, "maxWithdrawal");
                if (auto logo = self->imvBank.lock()) {
                    std::string url = UserAvatar::address(base::text(card, "bankPicture"));
                    // An empty address keeps the "bank" image set in setUpView.
                    if (!url.empty()) logo->setImageWithURL(url, AppImages::named("bank"));
                }
            },
            [self](int64_t code, const std::string& message) {
                self->hideLoading();
                self->showFailure(code, message);
            });
}

std::string MyWithdrawVC::maskedCardNumber(const std::string& number) {
    size_t length = base::utf16::length(number);
    // Numbers under 13 UTF-16 units are shown whole. A 16-digit "1234567890123456" becomes "****
    // **** **** 3456".
    if (length < 13) return number;
    return "**** **** **** " + base::utf16::substringFrom(number, length - 4);
}

void MyWithdrawVC::btnClickWithdraw() {
    auto web = std::make_shared<CommonWebVC>();
    web->setStrTitle("提现说明");
    web->setStrWebUrl("/appcontent/config/withdraw_desc.app");
    qxPushViewController(web, true);
}

void MyWithdrawVC::btnRechargeTotal() {
    // The field receives the balance text exactly as the service sent it.
    if (auto money = tfInputMoney.lock()) money->setText(strMoneyTotal);
}

void MyWithdrawVC::btnCash() {
    // A second tap while the verification step is already on its way pushes nothing.
    if (auto nav = navigationController(); nav && nav->topViewController().get() != this) return;
    auto moneyField = tfInputMoney.lock();
    auto pwdField = tfInputTradePwd.lock();
    if (!moneyField || !pwdField) return;
    const std::string text = moneyField->text();
    const std::string password = pwdField->text();
    // Text that does not parse counts as a zero amount, which the zero check below refuses.
    base::Amount amount = base::Amount::parse(text).value_or(base::Amount());
    // The balance and the limits are the service's money texts.
    auto limit = [](const std::string& value) {
        return base::Amount::fromServiceText(value).value_or(base::Amount());
    };
    // The first failing check wins. With balance 100, minimum 10 and an amount of 5, the balance
    // and zero checks pass and the minimum check refuses.
    const char* refusal = nullptr;
    if (text.empty())
        refusal = "请输入提现金额";
    else if (amount > limit(strMoneyTotal))
        refusal = "提现金额不能超过账户余额";
    else if (amount.isZero())
        refusal = "提现金额必须大于0";
    else if (amount < limit(strMinWithDrawMoney))
        refusal = "提现金额必须大于最小提现金额";
    else if (amount > limit(strMaxWithDrawMoney))
        refusal = "提现金额必须小于最大提现金额";
    else if (password.empty())
        refusal = "请输入交易密码";
    else if (size_t n = base::utf16::length(password); n < 6 || n > 16)
        refusal = "请输入6~16位的密码";
    if (refusal) {
        showMessage(refusal);
        return;
    }
    // The code goes to the account's phone: the record of the session is in first.
    withAccountRecord([weak = weakSelf<MyWithdrawVC>(),
                       withdrawal = Withdrawal{.money = {amount, text}, .tradePassword = password}] {
        auto self = weak.lock();
        if (!self) return;
        auto step = std::make_shared<WithDrawPhoneIndentifyVC>();
        step->withdrawal = withdrawal;
        // The phone is read only after the record has loaded.
        step->strPhone = AccountRecord::phone();
        self->qxPushViewController(step, true);
    });
}

void MyWithdrawVC::btnClickFindTradePwd() {
    // The verification screen is opened for the account's phone with the "trade" purpose.
    MyModifyVerificationEmailVC::openForAccountPhone(*this, "trade");
}

bool MyWithdrawVC::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                                   const std::string& replacement) {
    // The amount field follows AmountInput's rules up to kAmountLimit. Every other field, here the
    // password, is capped by kPasswordLimit.
    if (&field == tfInputMoney.lock().get())
        return AmountInput::acceptsChange(field.text(), range, replacement, kAmountLimit);
    return CommonTools::textField(field, kPasswordLimit, range, replacement);
}
