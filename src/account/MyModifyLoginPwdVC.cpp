/*
 * Builds a two-row panel for the new password and its confirmation, and keeps "确定" untouchable
 * until both fields hold text. A tap checks the pair and then sends it through the account's
 * Intent, on the login-password or pay-password road chosen by isLoginPwd. The checks run in
 * order: the entries must match, then be 6 to 16 UTF-16 units long, then hold only ASCII letters
 * and digits. The first check that fails shows its message and stops the save. The views are weak
 * pointers, so each method locks them first and gives up when one is gone.
 */
#include "MyModifyLoginPwdVC.h"

#include "CommonTools.h"
#include "QXTools/QXUtils/QXUtils.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

MyModifyLoginPwdVC::MyModifyLoginPwdVC() = default;
MyModifyLoginPwdVC::~MyModifyLoginPwdVC() = default;

void MyModifyLoginPwdVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void MyModifyLoginPwdVC::setUpView() {
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().width;
    auto root = view();

    // The panel starts at x = -1 and is w + 2 wide, so its left and right borders fall just off
    // screen and only the top and bottom lines show; it is two 45-point rows high.
    auto top = UIKitFactory::createViewWithFrame(gfx::Rect{-1, 15, w + 2, kFieldRowHeight * 2},
                                                 gfx::Color::white(), root);
    top->layer.borderWidth = 1;
    top->layer.borderColor = theme::kLine;
    vTop = top;

    // Each row puts a 70-point caption at x = 15 and a secure ASCII field from x = 90 to 15 points
    // short of the right edge; on a 375-point screen the field is 270 wide.
    auto row = [&](double y, const std::string& caption, const std::string& placeholder,
                   std::weak_ptr<ui::Label>& label, std::weak_ptr<ui::TextField>& field) {
        label = UIKitFactory::createLabelWithFrame(gfx::Rect{15, y, 70, kFieldRowHeight}, caption,
                                                   gfx::Font::systemFont(14), theme::kTextDark,
                                                   gfx::TextAlignment::Left, top);
        auto tf = std::make_shared<ui::TextField>(gfx::Rect{90, y, w - 105, kFieldRowHeight});
        tf->placeholder = placeholder;
        tf->font = gfx::Font::systemFont(14);
        tf->textColor = theme::kTextDark;
        tf->keyboardType = ui::KeyboardType::ASCIICapable;
        tf->secureTextEntry = true;
        tf->clearButtonMode = ui::ViewMode::WhileEditing;
        top->addSubview(tf);
        field = tf;
        return tf;
    };
    auto fresh =
        row(0, "新密码", isLoginPwd ? "请输入新登录密码" : "请输入新支付密码", lblNewPwdTitle, tfNewPwd);
    // A half-point divider between the two rows, inset 15 on the left.
    UIKitFactory::createViewWithFrame(gfx::Rect{15, kFieldRowHeight, w - 15, 0.5}, theme::kLine, top);
    auto confirm = row(kFieldRowHeight, "确认密码", isLoginPwd ? "再次输入新登录密码" : "再次输入新支付密码",
                       lblConfirmPwdTitle, tfConfirmPwd);

    // The panel ends at 15 + 90 = 105, so the button's top lands at 130.
    auto commit = UIKitFactory::createButtonWithFrame(gfx::Rect{15, top->frame().maxY() + 25, w - 30, 40},
                                                      "确定", "", "", gfx::Font::systemFont(15),
                                                      gfx::Color::white(), theme::kBrandBlue, root);
    CommonTools::setBtnAppearanceWithBtn(commit);
    btnCommit = commit;

    auto weak = weakSelf<MyModifyLoginPwdVC>();
    auto changed = [weak](ui::Control&) {
        if (auto self = weak.lock()) self->checkTfValuesWithChangeBtnStatus();
    };
    fresh->addAction(changed, ui::EditingChanged);
    confirm->addAction(changed, ui::EditingChanged);
    commit->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickCommit();
        },
        ui::TouchUpInside);
    auto delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    fresh->delegate = delegate;
    confirm->delegate = delegate;
    // Neither field holds text yet, so the button opens greyed out and untouchable.
    checkTfValuesWithChangeBtnStatus();
}

bool MyModifyLoginPwdVC::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                                         const std::string& replacement) {
    return CommonTools::textField(field, kFieldLimit, range, replacement);
}

void MyModifyLoginPwdVC::checkTfValuesWithChangeBtnStatus() {
    auto commit = btnCommit.lock();
    auto fresh = tfNewPwd.lock();
    auto confirm = tfConfirmPwd.lock();
    if (!commit || !fresh || !confirm) return;
    bool ready = !fresh->text().empty() && !confirm->text().empty();
    commit->setBackgroundColor(ready ? theme::kBrandBlue : theme::kDisabledBlue);
    commit->userInteractionEnabled = ready;
    commit->setTitleColor(gfx::Color::white(), ui::StateNormal);
}

bool MyModifyLoginPwdVC::isValid(const std::string& text, const std::string& withRegex) {
    return QXUtils::matchesPattern(withRegex, text);
}

bool MyModifyLoginPwdVC::checkPwdCondition() {
    auto fresh = tfNewPwd.lock();
    auto confirm = tfConfirmPwd.lock();
    if (!fresh || !confirm) return false;
    const std::string& password = fresh->text();
    if (password != confirm->text()) {
        showMessage("输入两次密码不一致");
        return false;
    }
    // Length is counted in UTF-16 units. "abc12" (5) fails here, while "abc 123" (7) passes and is
    // then turned back by the pattern below for its space.
    size_t length = base::utf16::length(password);
    if (length < 6 || length > 16) {
        showMessage(isLoginPwd ? "请输入6～16位的登录密码" : "请输入6～16位的支付密码");
        return false;
    }
    // Past the first check both texts are equal, so the two matches give the same answer.
    if (!isValid(confirm->text(), "^[A-Za-z0-9]+$") || !isValid(password, "^[A-Za-z0-9]+$")) {
        showMessage("密码格式为：数字、字母或数字字母组合");
        return false;
    }
    return true;
}

void MyModifyLoginPwdVC::btnClickCommit() {
    requestModifyPwdData();
}

void MyModifyLoginPwdVC::requestModifyPwdData() {
    // The Intent is made on the first tap and reused, so every later tap goes through the same
    // one, and one that is no longer open stops the save before any check.
    if (!saving_) saving_ = Intent::named(isLoginPwd ? "login password" : "pay password");
    if (!saving_->isOpen() || !checkPwdCondition()) return;
    auto fresh = tfNewPwd.lock();
    auto confirm = tfConfirmPwd.lock();
    // Back to the menu 2.0 s after the outcome; an outcome not known ends there too.
    saving_->go(*this, isLoginPwd ? roads::kLoginPassword : roads::kPayPassword,
                NewPassword{.password = fresh->text(), .repeated = confirm->text()},
                {.end = {.after = 2.0, .run = [weak = weakSelf<MyModifyLoginPwdVC>()] {
                             if (auto screen = weak.lock()) screen->backVC();
                         }}});
}

void MyModifyLoginPwdVC::backVC() {
    popToViewControllerAtIndex(1);
}
