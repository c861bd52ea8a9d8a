/*
 * Runs a code step in one of two modes. In e-mail mode it sends a code to strEmail and binds that
 * address with the typed code. Otherwise it sends an SMS code to strPhone, checks the typed code
 * and, for the "login" or "trade" type, pushes the new-password screen. A code is asked for as
 * soon as the view is built; each ask starts the countdown, whose changes drive the code button's
 * title and touchability and the tip. The commit button becomes touchable once the field holds
 * text.
 */
#include "MyModifyVerificationEmailVC.h"

#include "AccountRecord.h"
#include "CommonTools.h"
#include "MyModifyLoginPwdVC.h"
#include "QXTools/Category/Calculate.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "UserManager.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

MyModifyVerificationEmailVC::MyModifyVerificationEmailVC() = default;
MyModifyVerificationEmailVC::~MyModifyVerificationEmailVC() = default;

void MyModifyVerificationEmailVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void MyModifyVerificationEmailVC::openForAccountPhone(BaseViewController& from, const std::string& type) {
    // The push happens in withAccountRecord's callback and is dropped if the calling screen is
    // gone by then. The step takes the given type, the account's phone and the title "手机验证".
    from.withAccountRecord([weak = from.weakSelf(), type] {
        auto screen = weak.lock();
        if (!screen) return;
        auto step = std::make_shared<MyModifyVerificationEmailVC>();
        step->strTypeVC = type;
        step->strPhone = AccountRecord::phone();
        step->strNavtitle = "手机验证";
        screen->qxPushViewController(step, true);
    });
}

std::string MyModifyVerificationEmailVC::sentTip() const {
    return "验证码已发送至" + (isEmailMode() ? strEmail : strPhone) + "，请注意查收";
}

void MyModifyVerificationEmailVC::setUpView() {
    setTitle(strNavtitle);
    baseSetup(BackButtonPop);
    // A caller without a number (the transfer-out screen) gets the account's own.
    if (!isEmailMode() && strPhone.empty()) {
        strPhone = AccountRecord::phone();
    }

    const double w = ui::Screen::main().width;
    auto root = view();
    // Lays out top to bottom: tip from 10 to 31, white row from 36 to 78, then the commit button
    // 20 below at 98.
    lblTips = UIKitFactory::createLabelWithFrame(gfx::Rect{15, 10, w - 30, 21}, sentTip(),
                                                 gfx::Font::systemFont(11), theme::kTextHint,
                                                 gfx::TextAlignment::Left, root);
    vBgWhite = UIKitFactory::createViewWithFrame(gfx::Rect{0, lblTips->frame().maxY() + 5, w, 42},
                                                 gfx::Color::white(), root);

    btnCommit = UIKitFactory::createButtonWithFrame(
        gfx::Rect{15, vBgWhite->frame().maxY() + 20, w - 30, 35}, isEmailMode() ? "完成" : "下一步", "", "",
        gfx::Font::systemFont(14), gfx::Color::white(), enabledColor(), root);
    btnCommit->layer.cornerRadius = 5;
    btnCommit->setClipsToBounds(true);

    // The code button starts with the countdown's text for 60 and sits inside the row, ending 15
    // points short of its right edge.
    btnCode = UIKitFactory::createButtonWithFrame(
        gfx::Rect{w - 80, 11, 65, 20}, CodeCountdown::textFor(CodeCountdown::Style::ResendSeconds, 60), "",
        "", gfx::Font::systemFont(14), enabledColor(), gfx::Color::white(), vBgWhite);
    btnCode->layer.cornerRadius = 5;
    btnCode->layer.borderWidth = 1;
    btnCode->layer.borderColor = enabledColor();
    btnCode->setClipsToBounds(true);

    tfInput = std::make_shared<ui::TextField>(gfx::Rect{15, 0, w - 95, 42});
    tfInput->textAlignment = gfx::TextAlignment::Left;
    tfInput->placeholder = "请输入验证码";
    tfInput->textContentType = ui::TextField::ContentType::OneTimeCode;
    tfInput->textColor = theme::kTextHint;
    tfInput->font = gfx::Font::systemFont(14);
    tfInput->keyboardType = ui::KeyboardType::ASCIICapable;
    tfInput->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    vBgWhite->addSubview(tfInput);

    auto weak = weakSelf<MyModifyVerificationEmailVC>();
    tfInput->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->checkTfValuesWithChangeBtnStatus();
        },
        ui::EditingChanged);
    btnCommit->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickCommit();
        },
        ui::TouchUpInside);
    btnCode->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->getVerificationCodeNum();
        },
        ui::TouchUpInside);
    // Once the button turns touchable, the tip asks the user to send a code; while it counts, the
    // tip names where the code went.
    countdown_.onChange = [weak](const std::string& text, bool touchable) {
        auto self = weak.lock();
        if (!self) return;
        self->btnCode->setTitle(text, ui::StateNormal);
        self->btnCode->userInteractionEnabled = touchable;
        if (touchable) {
            self->btnCode->setBackgroundColor(gfx::Color::white());
            self->lblTips->setText("点击按钮请发送验证码");
        } else {
            self->lblTips->setText(self->sentTip());
        }
    };

    // The views stand before the first request goes out.
    getVerificationCodeNum();
}

bool MyModifyVerificationEmailVC::textFieldShouldChangeCharacters(ui::TextField& field,
                                                                  base::utf16::Range range,
                                                                  const std::string& replacement) {
    // Each edit passes through CommonTools::textField with kCodeLimit.
    return CommonTools::textField(field, kCodeLimit, range, replacement);
}

void MyModifyVerificationEmailVC::checkTfValuesWithChangeBtnStatus() {
    // Only emptiness is tested here; the content is checked on the tap.
    bool ready = !tfInput->text().empty();
    btnCommit->setBackgroundColor(ready ? enabledColor() : disabledColor());
    btnCommit->userInteractionEnabled = ready;
    btnCommit->setTitleColor(gfx::Color::white(), ui::StateNormal);
}

bool MyModifyVerificationEmailVC::checkGetCodeCondition() {
    // The button opens on any text, so a field of only spaces reaches this check and gets
    // "请输入验证码".
    if (Calculate::isEmptyOrWhitespace(tfInput->text())) {
        showMessage("请输入验证码");
        return false;
    }
    return true;
}

void MyModifyVerificationEmailVC::btnClickCommit() {
    view()->endEditing(true);
    if (!checkGetCodeCondition()) return;
    // E-mail mode binds the address with the code; phone mode checks the code on the road to the
    // new password.
    if (isEmailMode())
        requestBindEmailData();
    else
        requestModifyPwdData();
}

void MyModifyVerificationEmailVC::getVerificationCodeNum() {
    // Leaving the step abandons its code: nothing holds the user.
    if (!code_->isOpen()) return;
    // The countdown starts before the request goes out, and codeNext stops it again if the ask is
    // refused.
    countdown_.start();
    if (isEmailMode())
        getEmailCodeFromServer();
    else
        getCodeFromServer();
}

IntentNext MyModifyVerificationEmailVC::codeNext() {
    // Only the refused case is given, and all it does is stop the countdown; the screen is held
    // weakly.
    return {.refused = [weak = weakSelf<MyModifyVerificationEmailVC>()](int64_t, std::string&, IntentThen&) {
        if (auto self = weak.lock()) self->countdown_.stop();
    }};
}

void MyModifyVerificationEmailVC::getCodeFromServer() {
    code_->go(*this, roads::kPasswordStepCode, PhoneCode{strPhone}, codeNext());
}

void MyModifyVerificationEmailVC::getEmailCodeFromServer() {
    code_->go(*this, roads::kEmailCode, EmailCode{strEmail}, codeNext());
}

void MyModifyVerificationEmailVC::requestModifyPwdData() {
    // The road goes on to the new password: the step is held until the check's answer.
    check_->go(*this, roads::kCodeCheck, CodeCheck{.mobile = strPhone, .code = tfInput->text()},
               // Anything but "login" and "trade": nothing follows, the user stays on the step.
               {.end = {.run = [weak = weakSelf<MyModifyVerificationEmailVC>()] {
                    if (auto screen = weak.lock()) screen->pushNewPassword();
                }}});
}

void MyModifyVerificationEmailVC::pushNewPassword() {
    // "login" leads to a new login password and "trade" to a new pay password. isLoginPwd is set
    // before the push because the new screen's setUpView reads it for its placeholders.
    const bool login = strTypeVC == "login";
    if (!login && strTypeVC != "trade") return;
    auto next = std::make_shared<MyModifyLoginPwdVC>();
    next->isLoginPwd = login;
    next->setTitle(login ? "修改登录密码" : "修改支付密码");
    qxPushViewController(next, true);
}

void MyModifyVerificationEmailVC::requestBindEmailData() {
    // A bound address leaves the step 2.0 s later: nothing more to send until then.
    if (!binding_) binding_ = Intent::named("e-mail binding");
    // Back to the personal information 2.0 s after the outcome; an outcome not known ends there too.
    binding_->go(*this, roads::kEmailBinding, EmailBinding{.email = strEmail, .code = tfInput->text()},
                 {.end = {.after = 2.0, .run = [weak = weakSelf<MyModifyVerificationEmailVC>()] {
                              if (auto screen = weak.lock()) screen->backToMyInformationVC();
                          }}});
}

void MyModifyVerificationEmailVC::backToMyInformationVC() {
    popToViewControllerAtIndex(1);
}
