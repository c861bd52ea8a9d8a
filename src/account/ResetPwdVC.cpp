/*
 * Builds the first reset-password step: an intro line, a phone field and a next button whose look
 * PhoneStepForm::showReady keeps in step with the field. The views are held weakly and every
 * closure captures a weak self, so the screen's own views never keep it alive. Tapping next checks
 * the number's length before pushing NewPwdVC with it.
 */
#include "ResetPwdVC.h"

#include "CommonTools.h"
#include "NewPwdVC.h"
#include "PhoneStepForm.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/Screen.h"

ResetPwdVC::ResetPwdVC() = default;
ResetPwdVC::~ResetPwdVC() = default;

void ResetPwdVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void ResetPwdVC::setUpDataSource() {}

void ResetPwdVC::setUpView() {
    setTitle("重置密码");
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().width;
    auto root = view();

    PhoneStepForm::intro(root, "请输入您注册时使用的手机号");
    auto top = PhoneStepForm::fieldRow(root);
    vTop = top;
    auto weak = weakSelf<ResetPwdVC>();
    // The change callback runs configBtnStatus on every edit, so the button follows the text as it
    // is typed.
    auto phone = PhoneStepForm::field(top, w - 30, "请输入手机号", [weak] {
        if (auto self = weak.lock()) self->configBtnStatus();
    });
    phone->clearButtonMode = ui::ViewMode::WhileEditing;
    // The screen is its own delegate, so each edit first passes through
    // textFieldShouldChangeCharacters.
    phone->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    tfPhone = phone;

    btn = PhoneStepForm::mainButton(root, *top, "下一步", [weak] {
        if (auto self = weak.lock()) self->btnClick();
    });
    // Sets the button's first look for the still empty field.
    configBtnStatus();
    setUpDataSource();
}

void ResetPwdVC::configBtnStatus() {
    auto next = btn.lock();
    auto phone = tfPhone.lock();
    if (next && phone) PhoneStepForm::showReady(*next, *phone);
}

bool ResetPwdVC::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                                 const std::string& replacement) {
    // CommonTools::textField decides each edit, with kPhoneLimit (11) as the limit.
    return CommonTools::textField(field, kPhoneLimit, range, replacement);
}

void ResetPwdVC::btnClick() {
    auto phone = tfPhone.lock();
    if (!phone) return;
    // The keyboard goes even when the number is then refused.
    phone->resignFirstResponder();
    // Counted in UTF-16 units: a 10-digit entry shows the message and the screen stays.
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
