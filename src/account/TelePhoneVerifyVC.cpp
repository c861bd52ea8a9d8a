#include "TelePhoneVerifyVC.h"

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
    request = std::make_shared<BenRequest>();
    const double w = ui::Screen::main().width;
    auto root = view();
    const std::string mobile = base::text(dictParm, "mobile");

    lblPhone = UIKitFactory::createLabelWithFrame(gfx::Rect{15, 15, w - 30, 20}, "正在发送验证码至 " + mobile,
                                                  gfx::Font::systemFont(13), gfx::Color::grey(102),
                                                  gfx::TextAlignment::Left, root);
    auto top = UIKitFactory::createViewWithFrame(gfx::Rect{-1, 45, w + 2, 50}, gfx::Color::white(), root);
    top->layer.borderWidth = 0.5;
    top->layer.borderColor = gfx::Color::grey(225);
    vTop = top;

    auto sms = std::make_shared<ui::TextField>(gfx::Rect{16, 0, w - 140, 50});
    sms->placeholder = "请输入短信验证码";
    sms->font = gfx::Font::systemFont(15);
    sms->textColor = gfx::Color::grey(51);
    sms->keyboardType = ui::KeyboardType::NumberPad;
    sms->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    top->addSubview(sms);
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

    auto done = UIKitFactory::createButtonWithFrame(gfx::Rect{15, top->frame().maxY() + 30, w - 30, 44},
                                                    "完成", "", "", gfx::Font::systemFont(17),
                                                    gfx::Color::white(), disabledColor(), root);
    done->layer.cornerRadius = 5;
    done->setClipsToBounds(true);
    btnDone = done;

    auto weak = weakSelf<TelePhoneVerifyVC>();
    sms->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->configBtnStatus();
        },
        ui::EditingChanged);
    code->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->getVCode();
        },
        ui::TouchUpInside);
    done->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnDoneClick();
        },
        ui::TouchUpInside);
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
    if (!done || !sms) return;
    bool ready = !sms->text().empty();
    done->setBackgroundColor(ready ? enabledColor() : disabledColor());
    done->userInteractionEnabled = ready;
}

void TelePhoneVerifyVC::getVCode() {
    getCodeNum();
}

void TelePhoneVerifyVC::getCodeNum() {
    countdown_.start();
    getCodeFromServer();
}

void TelePhoneVerifyVC::getCodeFromServer() {
    base::Value dict = base::Value::object();
    dict["mobile"] = base::text(dictParm, "mobile");
    dict["contentType"] = "sms注册";
    auto self = std::static_pointer_cast<TelePhoneVerifyVC>(sharedController());
    request->getSMSCodeWithDict(
        dict,
        [self](const base::Value& envelope) {
            if (auto label = self->lblPhone.lock())
                label->setText("验证码已发送至 " + base::text(self->dictParm, "mobile") + ",请注意查收");
            self->showMessage(base::text(envelope, "message"));
        },
        [self](int64_t, const std::string& message) {
            self->countdown_.stop();
            self->showMessage(message);
            if (auto label = self->lblPhone.lock()) label->setText("点击按钮重新发送验证码");
        });
}

void TelePhoneVerifyVC::btnDoneClick() {
    auto sms = tfSms.lock();
    if (!sms || registering_) return;
    registering_ = true;
    base::Value form = dictParm;
    form["verify"] = sms->text();
    auto self = std::static_pointer_cast<TelePhoneVerifyVC>(sharedController());
    request->RegisterWithDict(
        form,
        [self](const base::Value& envelope) {
            self->showMessage(base::text(envelope, "message"));
            self->afterDelay(1.0, [weak = self->weakSelf<TelePhoneVerifyVC>()] {
                if (auto screen = weak.lock()) screen->popToRoot();
            });
        },
        [self](int64_t, const std::string& message) {
            self->registering_ = false;
            self->showMessage(message);
        });
}
