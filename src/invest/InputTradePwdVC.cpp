#include "InputTradePwdVC.h"

#include "CommonTools.h"
#include "Intent.h"
#include "MyModifyVerificationEmailVC.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

constexpr double kMargin = 15;

// An accepted purchase whose step the app took off the stack still ends at the stack's root.
void backToTheRoot(ui::NavigationController& stack, int64_t) {
    stack.popToRootViewController(true);
}
constexpr size_t kFieldLimit = 16;

// A full-width white password field with a 15-point left margin.
std::shared_ptr<ui::TextField> makePasswordField(double y, const std::string& placeholder,
                                                 const std::shared_ptr<ui::View>& superView) {
    const double w = ui::Screen::main().bounds().width();
    auto field = std::make_shared<ui::TextField>(gfx::Rect{0, y, w, 45});
    field->backgroundColor = gfx::Color::white();
    field->secureTextEntry = true;
    field->keyboardType = ui::KeyboardType::ASCIICapable;
    field->font = gfx::Font::systemFont(14);
    field->leftView = std::make_shared<ui::View>(gfx::Rect{0, 0, kMargin, 45});
    field->leftViewMode = ui::ViewMode::Always;
    field->placeholder = placeholder;
    superView->addSubview(field);
    return field;
}

std::shared_ptr<ui::Label> makeCaption(double y, const std::string& text,
                                       const std::shared_ptr<ui::View>& superView) {
    const double w = ui::Screen::main().bounds().width();
    return UIKitFactory::createLabelWithFrame({kMargin, y, w, 40}, text, gfx::Font::systemFont(12),
                                              theme::kTextDark, gfx::TextAlignment::Left, superView);
}

} // namespace

InputTradePwdVC::InputTradePwdVC() = default;
InputTradePwdVC::~InputTradePwdVC() = default;

void InputTradePwdVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void InputTradePwdVC::viewWillAppear(bool animated) {
    SecondLevelViewController::viewWillAppear(animated);
    // Back from the pay-password steps a refusal led to: the purchase may be made again.
    configbtnStatus();
}

void InputTradePwdVC::setUpView() {
    // One purchase of a transfer item at a time, however many steps are opened for it.
    if (!purchase) purchase = Intent::named("transfer " + borrowEid);
    setTitle("输入支付密码");
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().bounds().width();
    auto content = view();
    auto weak = weakSelf<InputTradePwdVC>();
    auto delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    auto edited = [weak](ui::Control&) {
        if (auto self = weak.lock()) self->tfEditChange();
    };

    auto caption = makeCaption(15, "输入支付密码,以完成支付", content);
    auto pwd = makePasswordField(caption->frame().maxY(), "请输入支付密码", content);
    pwd->delegate = delegate;
    pwd->addAction(edited, ui::EditingChanged);
    inputPwd = pwd;

    auto forget = UIKitFactory::createButtonWithFrame(
        {w - kMargin - 70, pwd->frame().maxY() + 6, 70, 20}, "忘记密码", "", "", gfx::Font::systemFont(13),
        gfx::Color::rgb(59, 91, 152), gfx::Color::clear(), content);
    forget->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Right;
    forget->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnForgetClick();
        },
        ui::TouchUpInside);
    double last = forget->frame().maxY();

    // A transfer purchase has no tender dictionary and is never directed.
    directed_ = !isTransfer && dict.isDirected();
    if (directed_) {
        auto label = makeCaption(last + 15, "输入定向标密码", content);
        lblFixBidPwd = label;
        auto bidPwd = makePasswordField(label->frame().maxY(), "请输入定向标密码", content);
        bidPwd->delegate = delegate;
        bidPwd->addAction(edited, ui::EditingChanged);
        tfFixBidPwd = bidPwd;
        last = bidPwd->frame().maxY();
    }

    auto commit = UIKitFactory::createButtonWithFrame({kMargin, last + 20, w - kMargin * 2, 45}, "确定", "",
                                                      "", gfx::Font::systemFont(15), gfx::Color::white(),
                                                      disabledColor(), content);
    commit->layer.cornerRadius = 5;
    commit->setClipsToBounds(true);
    bool transfer = isTransfer;
    commit->addAction(
        [weak, transfer](ui::Control&) {
            auto self = weak.lock();
            if (!self) return;
            if (transfer)
                self->transferInputPwd();
            else
                self->doNextWithTradePwd();
        },
        ui::TouchUpInside);
    btnCommit = commit;
    configbtnStatus();
}

void InputTradePwdVC::configbtnStatus() {
    auto commit = btnCommit.lock();
    auto pwd = inputPwd.lock();
    if (!commit || !pwd) return;
    bool ready = !pwd->text().empty();
    if (directed_) {
        auto bidPwd = tfFixBidPwd.lock();
        ready = ready && bidPwd && !bidPwd->text().empty();
    }
    ready = ready && purchase && purchase->isOpen();
    commit->userInteractionEnabled = ready;
    commit->backgroundColor = ready ? enabledColor() : disabledColor();
}

void InputTradePwdVC::tfEditChange() {
    configbtnStatus();
}

bool InputTradePwdVC::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                                      const std::string& replacement) {
    return CommonTools::textField(field, kFieldLimit, range, replacement);
}

std::string InputTradePwdVC::typedPayPassword() const {
    auto pwd = inputPwd.lock();
    return pwd ? pwd->text() : "";
}

IntentNext InputTradePwdVC::purchaseNext(IntentThen end, bool payPasswordByCode) {
    auto weak = weakSelf<InputTradePwdVC>();
    return {.end = std::move(end),
            .refused =
                [weak, payPasswordByCode](int64_t code, std::string& words, IntentThen& then) {
                    // A refusal for want of a pay password leads on to setting one.
                    const bool noPayPassword =
                        payPasswordByCode ? code == 303 : words.find("请设置支付密码") != std::string::npos;
                    if (!noPayPassword) return;
                    if (!payPasswordByCode) words = "请先设置支付密码";
                    then = {.after = 1.0, .run = [weak] {
                                if (auto screen = weak.lock()) screen->jumpTradePwd();
                            }};
                },
            .shown =
                [weak] {
                    if (auto screen = weak.lock()) screen->configbtnStatus();
                }};
}

void InputTradePwdVC::doNextWithTradePwd() {
    view()->endEditing(true);
    if (!purchase || !purchase->isOpen()) return;
    TenderPasswords passwords{.payPassword = typedPayPassword(), .bidPassword = std::nullopt};
    if (directed_) {
        auto bidPwd = tfFixBidPwd.lock();
        passwords.bidPassword = bidPwd ? bidPwd->text() : "";
    }
    // The purchase lives on in the intent, so its outcome shows and the road ends even when the
    // screen is covered by then. An outcome not known ends the road on the product (two screens
    // down, under the confirmation), which shows the service's figures again as it appears.
    IntentNext next = purchaseNext({.after = 1.0,
                                    .run =
                                        [weak = weakSelf<InputTradePwdVC>()] {
                                            if (auto screen = weak.lock()) screen->tradeSuccess();
                                        },
                                    .onStack = backToTheRoot},
                                   false);
    next.endWhenUnknown = Intent::backBelow(*this, 2, 1.0);
    if (!purchase->go(*this, roads::kTender, TenderOrder{.tender = dict, .passwords = passwords},
                      std::move(next)))
        return;
    configbtnStatus();
}

void InputTradePwdVC::transferInputPwd() {
    view()->endEditing(true);
    if (!purchase || !purchase->isOpen()) return;
    // The detail hands over the item and its price; without them there is nothing to buy.
    if (borrowEid.empty() || actionMoney.empty()) {
        showMessage("转让信息有误，请返回重试");
        return;
    }
    // No words on the overlay: the spinner alone says that the purchase is on its way. An outcome
    // not known ends the road on the item, which shows the service's figures again as it appears.
    IntentNext next = purchaseNext({.after = 2.0,
                                    .run =
                                        [weak = weakSelf<InputTradePwdVC>()] {
                                            if (auto screen = weak.lock()) screen->popToRoot();
                                        },
                                    .onStack = backToTheRoot},
                                   true);
    next.endWhenUnknown = Intent::backBelow(*this, 1, 1.0);
    const TransferPurchase item{
        .transferId = borrowEid,
        .price = {base::Amount::fromServiceText(actionMoney).value_or(base::Amount()), actionMoney},
        .payPassword = typedPayPassword()};
    if (!purchase->go(*this, roads::kTransferPurchase, item, std::move(next))) return;
    configbtnStatus();
}

void InputTradePwdVC::btnForgetClick() {
    jumpTradePwd();
}

void InputTradePwdVC::jumpTradePwd() {
    MyModifyVerificationEmailVC::openForAccountPhone(*this, "trade");
}

void InputTradePwdVC::tradeSuccess() {
    popToRoot();
}
