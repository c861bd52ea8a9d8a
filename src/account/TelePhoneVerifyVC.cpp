/*
 * Builds the registration code step: an intro label with the number, an SMS field, a code button
 * with a label over it, and a done button. countdown_ writes its text and touchability into the
 * code button through onChange. getCodeNum runs on load and from the button: when code_ is open it
 * starts the countdown and sends the request through code_, whose answer rewrites the intro or
 * stops the countdown. btnDoneClick submits a copy of the form with the typed code through
 * registration_.
 */
#include "TelePhoneVerifyVC.h"

#include "PhoneStepForm.h"
#include "QXUI/UIKitFactory.h"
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
    // Read once here for the intro text; later texts read dictParm.mobile again.
    const std::string mobile = dictParm.mobile;

    lblPhone = PhoneStepForm::intro(root, "正在发送验证码至 " + mobile);
    auto top = PhoneStepForm::fieldRow(root);
    vTop = top;

    auto weak = weakSelf<TelePhoneVerifyVC>();
    auto sms = PhoneStepForm::field(top, w - 140, "请输入短信验证码", [weak] {
        if (auto self = weak.lock()) self->configBtnStatus();
    });
    sms->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    sms->textContentType = ui::TextField::ContentType::OneTimeCode;
    tfSms = sms;

    // 95 wide at x w - 109, ending 14 points inside the row; the title is empty because the label
    // over it shows the text.
    auto code =
        UIKitFactory::createButtonWithFrame(gfx::Rect{w - 109, 10, 95, 30}, "", "", "",
                                            gfx::Font::systemFont(14), gfx::Color::white(), codeColor(), top);
    code->layer.cornerRadius = 5;
    code->setClipsToBounds(true);
    btnGetVCode = code;
    // Covers the whole button, showing the countdown's text.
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

    // Each change sets the label text and whether the button takes touches; the background is set
    // to the same green every time.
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
    // The first code is requested as soon as the step is built.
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
    if (!code_->isOpen()) return;
    // The countdown starts before the request so the button locks at once; a refusal stops it
    // again.
    countdown_.start();
    getCodeFromServer();
}

void TelePhoneVerifyVC::getCodeFromServer() {
    auto weak = weakSelf<TelePhoneVerifyVC>();
    // Asks with the form's number; on acceptance the intro confirms the send, on refusal it
    // invites a resend.
    code_->go(*this, roads::kRegistrationCode, PhoneCode{dictParm.mobile},
              {.accepted =
                   [weak](base::Value&, IntentReading&) {
                       auto self = weak.lock();
                       if (!self) return;
                       if (auto label = self->lblPhone.lock())
                           label->setText("验证码已发送至 " + self->dictParm.mobile + ",请注意查收");
                   },
               .refused =
                   [weak](int64_t, std::string&, IntentThen&) {
                       auto self = weak.lock();
                       if (!self) return;
                       self->countdown_.stop();
                       if (auto label = self->lblPhone.lock()) label->setText("点击按钮重新发送验证码");
                   }});
}

void TelePhoneVerifyVC::btnDoneClick() {
    auto sms = tfSms.lock();
    if (!sms) return;
    // A copy, so dictParm stays as typed and only the copy gains the code.
    Registration form = dictParm;
    form.verify = sms->text();
    // Back to the login screen 1.0 s after the outcome; an outcome not known ends there too.
    registration_->go(*this, roads::kRegistration, form,
                      {.end = {.after = 1.0, .run = [weak = weakSelf<TelePhoneVerifyVC>()] {
                                   // Only if the screen still exists when the delay ends.
                                   if (auto screen = weak.lock()) screen->popToRoot();
                               }}});
}
