/*
 * Lets the user pick a user name. The field and "保存" are live only when the caller set isEdit, and
 * a tap sends the field's text through the account's Intent on the user-name road.
 */
#include "MyModifyUserNameVC.h"

#include "CommonTools.h"
#include "ProfileFormViews.h"
#include "UserManager.h"
#include "ui/Button.h"
#include "ui/Label.h"

void MyModifyUserNameVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void MyModifyUserNameVC::setUpView() {
    setTitle("用户名");
    baseSetup(BackButtonPop);
    std::weak_ptr<MyModifyUserNameVC> weak = weakSelf<MyModifyUserNameVC>();
    ProfileFormViews::buildTipForm(view(), {vBgWhite, lblTitle, lblTips, btnCommit, tfInput}, "用户名",
                                   "用户名只能设置一次且唯一", "保存", [weak] {
                                       if (auto self = weak.lock()) self->btnClickCommit();
                                   });
    tfInput->placeholder = "请输入你的用户名";
    tfInput->keyboardType = ui::KeyboardType::ASCIICapable;
    tfInput->setText(base::text(*dicData, "content"));
    tfInput->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());

    // Without isEdit the name stands read-only and the button is hidden, so nothing can be sent.
    btnCommit->setHidden(!isEdit);
    tfInput->userInteractionEnabled = isEdit;
}

bool MyModifyUserNameVC::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                                         const std::string& replacement) {
    return CommonTools::textField(field, kNameLimit, range, replacement);
}

// The typed text goes into the caller's row as soon as editing ends, before any answer from the
// server.
void MyModifyUserNameVC::textFieldDidEndEditing(ui::TextField& field) {
    (*dicData)["content"] = field.text();
}

void MyModifyUserNameVC::btnClickCommit() {
    requestChangeUserName();
}

void MyModifyUserNameVC::requestChangeUserName() {
    // Made on the first tap and kept, so each later tap goes through the same Intent.
    if (!naming_) naming_ = Intent::named("user name");
    const std::string name = tfInput->text();
    auto weak = weakSelf<MyModifyUserNameVC>();
    // Back 2.0 s after the outcome; an outcome not known ends there too.
    naming_->go(*this, roads::kUserName, UserName{name},
                {.end = {.after = 2.0,
                         .run =
                             [weak] {
                                 if (auto screen = weak.lock()) screen->popVC();
                             }},
                 .accepted = [weak, name](base::Value&, IntentReading&) {
                     // The name passed on is the one read when the tap sent it, not the field's
                     // text when the answer comes.
                     if (auto self = weak.lock(); self && self->actionBlock) self->actionBlock(name);
                 }});
}
