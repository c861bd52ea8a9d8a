/*
 * Takes a new e-mail address in a tip form. When the text has the form of an address, it pushes
 * the e-mail verification step carrying it; each end of editing stores the text in strEmail.
 */
#include "MyModifyNewEmailVC.h"

#include "CommonTools.h"
#include "MyModifyVerificationEmailVC.h"
#include "ProfileFormViews.h"
#include "QXTools/Category/Calculate.h"
#include "ui/Label.h"

void MyModifyNewEmailVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void MyModifyNewEmailVC::setUpView() {
    setTitle("新邮箱");
    baseSetup(BackButtonPop);
    std::weak_ptr<MyModifyNewEmailVC> weak = weakSelf<MyModifyNewEmailVC>();
    // buildTipForm lays out the row, the tip and the "更改" button. The field then gets the e-mail
    // keyboard, its placeholder and the last kept address.
    ProfileFormViews::buildTipForm(view(), {vBgWhite, lblTitle, lblTips, btnCommit, tfInput}, "新邮箱",
                                   "邮箱设置后只可以修改一次", "更改", [weak] {
                                       if (auto self = weak.lock()) self->btnClickCommit();
                                   });
    tfInput->keyboardType = ui::KeyboardType::EmailAddress;
    tfInput->placeholder = "请输入新邮箱";
    tfInput->setText(strEmail);
    tfInput->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
}

bool MyModifyNewEmailVC::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                                         const std::string& replacement) {
    // Each edit passes through CommonTools::textField with the limit of 30.
    return CommonTools::textField(field, kEmailLimit, range, replacement);
}

void MyModifyNewEmailVC::textFieldDidEndEditing(ui::TextField& field) {
    strEmail = field.text();
}

void MyModifyNewEmailVC::btnClickCommit() {
    // Ending editing first lets textFieldDidEndEditing store the typed text before the address is
    // read from the field.
    view()->endEditing(true);
    const std::string address = tfInput->text();
    if (!Calculate::isValitadeEmail(address, address)) {
        showMessage("请输入合法的邮箱");
        return;
    }
    auto step = std::make_shared<MyModifyVerificationEmailVC>();
    step->strEmail = address;
    step->strNavtitle = MyModifyVerificationEmailVC::kEmailTitle;
    qxPushViewController(step, true);
}
