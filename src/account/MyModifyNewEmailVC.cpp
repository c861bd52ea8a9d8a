#include "MyModifyNewEmailVC.h"

#include "CommonTools.h"
#include "MyModifyVerificationEmailVC.h"
#include "ProfileFormViews.h"
#include "QXTools/Category/Calculate.h"
#include "ui/Label.h"
#include "ui/Screen.h"

void MyModifyNewEmailVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void MyModifyNewEmailVC::setUpView() {
    setTitle("新邮箱");
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().width;
    auto root = view();
    vBgWhite = ProfileFormViews::whiteRow(root);
    lblTitle = ProfileFormViews::rowTitle(vBgWhite, "新邮箱");
    lblTips = ProfileFormViews::tip(root, gfx::Rect{15, vBgWhite->frame().maxY() + 10, w - 30, 21},
                                    "邮箱设置后只可以修改一次");
    std::weak_ptr<MyModifyNewEmailVC> weak = weakSelf<MyModifyNewEmailVC>();
    btnCommit = ProfileFormViews::commitButton(root, lblTips->frame().maxY() + 5, "更改", [weak] {
        if (auto self = weak.lock()) self->btnClickCommit();
    });
    tfInput = ProfileFormViews::rowField(vBgWhite, gfx::Color::grey(143));
    tfInput->keyboardType = ui::KeyboardType::EmailAddress;
    tfInput->placeholder = "请输入新邮箱";
    tfInput->setText(strEmail);
    tfInput->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
}

bool MyModifyNewEmailVC::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                                         const std::string& replacement) {
    return CommonTools::textField(field, kEmailLimit, range, replacement);
}

void MyModifyNewEmailVC::textFieldDidEndEditing(ui::TextField& field) {
    strEmail = field.text();
}

void MyModifyNewEmailVC::btnClickCommit() {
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
