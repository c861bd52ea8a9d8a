#include "ResetPwdVC.h"

#include "CommonTools.h"
#include "NewPwdVC.h"
#include "QXUI/UIKitFactory.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/Screen.h"

namespace {
const gfx::Color kEnabled = gfx::Color::rgb(15, 144, 226);
const gfx::Color kDisabled = gfx::Color::rgb(217, 219, 220);
} // namespace

ResetPwdVC::ResetPwdVC() = default;
ResetPwdVC::~ResetPwdVC() = default;

void ResetPwdVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void ResetPwdVC::setUpDataSource() {
    request = std::make_shared<BenRequest>();
}

void ResetPwdVC::setUpView() {
    setTitle("重置密码");
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().width;
    auto root = view();

    UIKitFactory::createLabelWithFrame(gfx::Rect{15, 15, w - 30, 20}, "请输入您注册时使用的手机号",
                                       gfx::Font::systemFont(13), gfx::Color::grey(102),
                                       gfx::TextAlignment::Left, root);
    auto top = UIKitFactory::createViewWithFrame(gfx::Rect{-1, 45, w + 2, 50}, gfx::Color::white(), root);
    top->layer.borderWidth = 0.5;
    top->layer.borderColor = gfx::Color::grey(225);
    vTop = top;
    auto phone = std::make_shared<ui::TextField>(gfx::Rect{16, 0, w - 30, 50});
    phone->placeholder = "请输入手机号";
    phone->font = gfx::Font::systemFont(15);
    phone->textColor = gfx::Color::grey(51);
    phone->keyboardType = ui::KeyboardType::NumberPad;
    phone->clearButtonMode = ui::ViewMode::WhileEditing;
    phone->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    top->addSubview(phone);
    tfPhone = phone;

    auto next = UIKitFactory::createButtonWithFrame(gfx::Rect{15, top->frame().maxY() + 30, w - 30, 44},
                                                    "下一步", "", "", gfx::Font::systemFont(17),
                                                    gfx::Color::white(), kDisabled, root);
    next->layer.cornerRadius = 5;
    next->setClipsToBounds(true);
    btn = next;

    auto weak = weakSelf<ResetPwdVC>();
    phone->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->configBtnStatus();
        },
        ui::EditingChanged);
    next->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClick();
        },
        ui::TouchUpInside);
    configBtnStatus();
    setUpDataSource();
}

void ResetPwdVC::configBtnStatus() {
    auto next = btn.lock();
    auto phone = tfPhone.lock();
    if (!next || !phone) return;
    bool ready = !phone->text().empty();
    next->setBackgroundColor(ready ? kEnabled : kDisabled);
    next->userInteractionEnabled = ready;
}

bool ResetPwdVC::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                                 const std::string& replacement) {
    return CommonTools::textField(field, kPhoneLimit, range, replacement);
}

void ResetPwdVC::btnClick() {
    auto phone = tfPhone.lock();
    if (!phone) return;
    phone->resignFirstResponder();
    if (base::utf16::length(phone->text()) != 11) {
        showMessage("请输入正确的手机号");
        return;
    }
    getSmsCode();
}

void ResetPwdVC::getSmsCode() {
    auto phone = tfPhone.lock();
    if (!phone) return;
    auto next = std::make_shared<NewPwdVC>();
    next->mobile = phone->text();
    qxPushViewController(next, true);
}
