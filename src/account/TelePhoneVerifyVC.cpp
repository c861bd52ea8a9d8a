#include "TelePhoneVerifyVC.h"

#include "BenRequest.h"
#include "PhoneStepForm.h"
#include "QXUI/UIKitFactory.h"
#include "UnknownOutcome.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

TelePhoneVerifyVC::TelePhoneVerifyVC() = default;
TelePhoneVerifyVC::~TelePhoneVerifyVC() = default;

void TelePhoneVerifyVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void TelePhoneVerifyVC::setUpView() {
    setTitle("手机验证");
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().width;
    auto root = view();
    const std::string mobile = base::text(dictParm, "mobile");

    lblPhone = PhoneStepForm::intro(root, "正在发送验证码至 " + mobile);
    auto top = PhoneStepForm::fieldRow(root);
    vTop = top;

    auto weak = weakSelf<TelePhoneVerifyVC>();
    auto sms = PhoneStepForm::field(top, w - 140, "请输入短信验证码", [weak] {
        if (auto self = weak.lock()) self->configBtnStatus();
    });
    sms->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    tfSms = sms;

    auto code =
        UIKitFactory::createButtonWithFrame(gfx::Rect{w - 109, 10, 95, 30}, "", "", "",
                                            gfx::Font::systemFont(14), gfx::Color::white(), codeColor(), top);
    code->layer.cornerRadius = 5;
    code->setClipsToBounds(true);
    btnGetVCode = code;
    auto codeText = UIKitFactory::createLabelWithFrame(gfx::Rect{0, 0, 95, 30}, "", gfx::Font::systemFont(14),
                                                       gfx::Color::white(), gfx::TextAlignment::Center, code);
    codeText->layer.cornerRadius = 5;
    codeText->setClipsToBounds(true);
    lblGetVCode = codeText;
    code->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->getVCode();
        },
        ui::TouchUpInside);

    btnDone = PhoneStepForm::mainButton(root, *top, "完成", [weak] {
        if (auto self = weak.lock()) self->btnDoneClick();
    });

    countdown_.onChange = [weak](const std::string& text, bool touchable) {
        auto self = weak.lock();
        if (!self) return;
        if (auto label = self->lblGetVCode.lock()) label->setText(text);
        if (auto button = self->btnGetVCode.lock()) {
            button->userInteractionEnabled = touchable;
            button->setBackgroundColor(codeColor());
        }
    };

    configBtnStatus();
    getCodeNum();
}

void TelePhoneVerifyVC::configBtnStatus() {
    auto done = btnDone.lock();
    auto sms = tfSms.lock();
    if (done && sms) PhoneStepForm::showReady(*done, *sms);
}

void TelePhoneVerifyVC::getVCode() {
    getCodeNum();
}

void TelePhoneVerifyVC::getCodeNum() {
    // Leaving the step abandons its code: nothing holds the user.
    if (!code_->send(*this, {.holdStep = false})) return;
    countdown_.start();
    getCodeFromServer();
}

void TelePhoneVerifyVC::getCodeFromServer() {
    base::Value dict = base::Value::object();
    dict["mobile"] = base::text(dictParm, "mobile");
    dict["contentType"] = "sms注册";
    auto self = std::static_pointer_cast<TelePhoneVerifyVC>(sharedController());
    BenRequest{code_}.getSMSCodeWithDict(
        dict,
        [self](const base::Value& envelope) {
            if (auto label = self->lblPhone.lock())
                label->setText("验证码已发送至 " + base::text(self->dictParm, "mobile") + ",请注意查收");
            self->code_->accepted(base::text(envelope, "message"));
        },
        [self](int64_t, const std::string& message) {
            self->countdown_.stop();
            if (auto label = self->lblPhone.lock()) label->setText("点击按钮重新发送验证码");
            self->code_->refused(message);
        });
}

void TelePhoneVerifyVC::btnDoneClick() {
    auto sms = tfSms.lock();
    // Back to the login screen 1.0 s after the outcome; an outcome not known ends there too.
    Intent::Then road{.after = 1.0, .run = [weak = weakSelf<TelePhoneVerifyVC>()] {
                          if (auto screen = weak.lock()) screen->popToRoot();
                      }};
    if (!sms || !registration_->send(*this, {.holdStep = true,
                                             .unknown = IntentUnknown{.message = UnknownOutcome::text(
                                                                          UnknownOutcome::Road::Registration),
                                                                      .then = road}}))
        return;
    base::Value form = dictParm;
    form["verify"] = sms->text();
    auto self = std::static_pointer_cast<TelePhoneVerifyVC>(sharedController());
    BenRequest{registration_}.RegisterWithDict(
        form,
        [self, road](const base::Value& envelope) {
            self->registration_->accepted(base::text(envelope, "message"), road);
        },
        [self](int64_t, const std::string& message) { self->registration_->refused(message); });
}
