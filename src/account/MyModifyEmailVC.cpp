/*
 * Shows the bound e-mail address from the caller's row in one white row whose field takes no
 * touches. Under it is a hidden "下一步" button, whose tap would push the e-mail verification step
 * for the shown text.
 */
#include "MyModifyEmailVC.h"

#include "CommonTools.h"
#include "MyModifyVerificationEmailVC.h"
#include "ProfileFormViews.h"
#include "Theme.h"
#include "ui/Button.h"

void MyModifyEmailVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void MyModifyEmailVC::setUpView() {
    setTitle("邮箱");
    baseSetup(BackButtonPop);
    auto root = view();
    vBgWhite = ProfileFormViews::whiteRow(root);
    lblTitle = ProfileFormViews::rowTitle(vBgWhite, "邮箱");
    std::weak_ptr<MyModifyEmailVC> weak = weakSelf<MyModifyEmailVC>();
    // The button sits 15 points under the white row and holds the screen weakly, so a tap that
    // comes after the screen is gone does nothing.
    btnCommit = ProfileFormViews::commitButton(root, vBgWhite->frame().maxY() + 15, "下一步", [weak] {
        if (auto self = weak.lock()) self->btnClickCommit();
    });
    btnCommit->setHidden(true);
    tfInput = ProfileFormViews::rowField(vBgWhite, theme::kTextHint);
    tfInput->setText(base::text(*dicData, "content"));
    tfInput->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    tfInput->userInteractionEnabled = false;
}

void MyModifyEmailVC::btnClickCommit() {
    auto step = std::make_shared<MyModifyVerificationEmailVC>();
    step->strEmail = tfInput->text();
    step->strNavtitle = MyModifyVerificationEmailVC::kEmailTitle;
    qxPushViewController(step, true);
}

bool MyModifyEmailVC::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                                      const std::string& replacement) {
    // Each edit passes through CommonTools::textField with the limit of 30.
    return CommonTools::textField(field, kEmailLimit, range, replacement);
}
