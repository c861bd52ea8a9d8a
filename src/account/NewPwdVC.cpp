/*
 * Builds a scrollable form: a status line naming `mobile`, a white panel of three rows and a
 * submit button. The rows are the SMS code with its countdown button, the new password and its
 * repeat. The code is asked for as the view loads and on each tap of the code button, through
 * code_ and countdown_. countdown_.onChange drives the button's text and touchability. Submit
 * checks length, characters and equality on the device, then sends the phone, code and both
 * passwords through reset_. The screen goes back to root 2.0 s after the outcome. Controls are
 * held weakly and every callback locks the controller first.
 */
#include "NewPwdVC.h"

#include "QXTools/QXUtils/QXUtils.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "base/Log.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace {

// Each field is inset 16 and one row high, and is added to the given panel.
std::shared_ptr<ui::TextField> addField(const std::shared_ptr<ui::View>& panel, double y, double width,
                                        const std::string& placeholder) {
    auto field = std::make_shared<ui::TextField>(gfx::Rect{16, y, width, NewPwdVC::kFieldRowHeight});
    field->placeholder = placeholder;
    field->font = gfx::Font::systemFont(15);
    field->textColor = theme::kTextDark;
    panel->addSubview(field);
    return field;
}

} // namespace

NewPwdVC::NewPwdVC() = default;
NewPwdVC::~NewPwdVC() = default;

void NewPwdVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void NewPwdVC::setUpDataSource() {}

void NewPwdVC::setUpView() {
    setTitle("输入新密码");
    baseSetup(BackButtonPop);
    setUpDataSource();

    const auto& screen = ui::Screen::main();
    const double w = screen.width;
    // The scroll view replaces the controller's view. The full-screen vBG inside it carries the
    // content.
    auto scroll = std::make_shared<ui::ScrollView>(screen.bounds());
    scroll->setBackgroundColor(theme::kBackground);
    setView(scroll);
    vBG = std::make_shared<ui::View>(screen.bounds());
    vBG->setBackgroundColor(theme::kBackground);
    scroll->addSubview(vBG);

    // `mobile` is read while the view is built, so the caller has to set it before the view loads.
    lblTelephone = UIKitFactory::createLabelWithFrame(gfx::Rect{15, 15, w - 30, 20},
                                                      "正在发送验证码至 " + mobile, gfx::Font::systemFont(13),
                                                      theme::kTextMid, gfx::TextAlignment::Left, vBG);
    // Three rows plus 1 point for the two 0.5 hairlines. The −1 origin and w + 2 width keep the
    // side borders off screen.
    auto top = UIKitFactory::createViewWithFrame(gfx::Rect{-1, 45, w + 2, kFieldRowHeight * 3 + 1},
                                                 gfx::Color::white(), vBG);
    top->layer.borderWidth = 0.5;
    top->layer.borderColor = theme::kLine;
    vTop = top;

    // The code field is w − 140 wide, which keeps it clear of the 95-wide button at x w − 109
    // (ending 14 from the right).
    auto code = addField(top, 0, w - 140, "请输入短信验证码");
    code->textContentType = ui::TextField::ContentType::OneTimeCode;
    code->keyboardType = ui::KeyboardType::NumberPad;
    tfCode = code;
    auto codeButton =
        UIKitFactory::createButtonWithFrame(gfx::Rect{w - 109, 10, 95, 30}, "", "", "",
                                            gfx::Font::systemFont(14), gfx::Color::white(), codeColor(), top);
    codeButton->layer.cornerRadius = 5;
    codeButton->setClipsToBounds(true);
    btnGetCode = codeButton;
    // The button gets no title; this label on top of it shows the countdown text.
    auto codeText =
        UIKitFactory::createLabelWithFrame(gfx::Rect{0, 0, 95, 30}, "", gfx::Font::systemFont(14),
                                           gfx::Color::white(), gfx::TextAlignment::Center, codeButton);
    codeText->layer.cornerRadius = 5;
    codeText->setClipsToBounds(true);
    lblGetCode = codeText;

    UIKitFactory::createViewWithFrame(gfx::Rect{16, kFieldRowHeight, w - 15, 0.5}, theme::kLine, top);
    // Each row below a hairline starts half a point lower (44.5, then 89) so rows and lines do not
    // overlap.
    auto fresh = addField(top, kFieldRowHeight + 0.5, w - 30, "请输入6～16位新密码");
    fresh->keyboardType = ui::KeyboardType::ASCIICapable;
    fresh->secureTextEntry = true;
    tfNewPwd = fresh;
    UIKitFactory::createViewWithFrame(gfx::Rect{16, kFieldRowHeight * 2 + 0.5, w - 15, 0.5}, theme::kLine,
                                      top);
    auto again = addField(top, kFieldRowHeight * 2 + 1, w - 30, "请再次输入新密码");
    again->keyboardType = ui::KeyboardType::ASCIICapable;
    again->secureTextEntry = true;
    tfVerifyNewPwd = again;

    // The button starts in the disabled colour; configBtnStatus below also makes it untouchable.
    auto submit = UIKitFactory::createButtonWithFrame(gfx::Rect{15, top->frame().maxY() + 30, w - 30, 44},
                                                      "提交", "", "", gfx::Font::systemFont(17),
                                                      gfx::Color::white(), disabledColor(), vBG);
    submit->layer.cornerRadius = 5;
    submit->setClipsToBounds(true);
    btnSubmit = submit;

    auto weak = weakSelf<NewPwdVC>();
    auto changed = [weak](ui::Control&) {
        if (auto self = weak.lock()) self->configBtnStatus();
    };
    for (const auto& field : {code, fresh, again})
        field->addAction(changed, ui::EditingChanged);
    codeButton->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnGetCodeClick();
        },
        ui::TouchUpInside);
    submit->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnSubmitClick();
        },
        ui::TouchUpInside);
    countdown_.onChange = [weak](const std::string& text, bool touchable) {
        auto self = weak.lock();
        if (!self) return;
        if (auto label = self->lblGetCode.lock()) label->setText(text);
        if (auto button = self->btnGetCode.lock()) {
            button->userInteractionEnabled = touchable;
            // The background is set on every tick; only touchability changes with the countdown.
            button->setBackgroundColor(codeColor());
        }
    };
    configBtnStatus();
    // The code is asked for on arrival, without a tap.
    getCodeNum();
}

void NewPwdVC::configBtnStatus() {
    auto submit = btnSubmit.lock();
    auto code = tfCode.lock();
    auto fresh = tfNewPwd.lock();
    auto again = tfVerifyNewPwd.lock();
    if (!submit || !code || !fresh || !again) return;
    // Any character in all three fields enables submit. Length and format are checked only on the
    // tap.
    bool ready = !code->text().empty() && !fresh->text().empty() && !again->text().empty();
    submit->setBackgroundColor(ready ? enabledColor() : disabledColor());
    submit->userInteractionEnabled = ready;
}

void NewPwdVC::btnGetCodeClick() {
    getCodeNum();
}

void NewPwdVC::getCodeNum() {
    // Leaving the step abandons its code: nothing holds the user.
    if (!code_->isOpen()) return;
    // The countdown starts before the request, so the button is locked while the request is out.
    countdown_.start();
    getCodeFromServer();
}

void NewPwdVC::getCodeFromServer() {
    auto weak = weakSelf<NewPwdVC>();
    code_->go(*this, roads::kResetCode, PhoneCode{mobile},
              {.accepted =
                   [weak](base::Value&, IntentReading&) {
                       auto self = weak.lock();
                       if (!self) return;
                       if (auto label = self->lblTelephone.lock())
                           label->setText("验证码已发送至 " + self->mobile + ",请注意查收");
                   },
               .refused =
                   [weak](int64_t, std::string&, IntentThen&) {
                       auto self = weak.lock();
                       if (!self) return;
                       // A refusal stops the countdown and asks the user to tap for a new code.
                       self->countdown_.stop();
                       if (auto label = self->lblTelephone.lock()) label->setText("点击按钮重新发送验证码");
                   }});
}

bool NewPwdVC::isValid(const std::string& text, const std::string& withRegex) {
    // The pattern is the first argument to matchesPattern and the text the second.
    return QXUtils::matchesPattern(withRegex, text);
}

bool NewPwdVC::checkPasswords() {
    auto fresh = tfNewPwd.lock();
    auto again = tfVerifyNewPwd.lock();
    if (!fresh || !again) return false;
    // Length is counted in UTF-16 units and must be 6 to 16; for example, "abc12" (5) fails.
    auto badLength = [](const std::string& text) {
        size_t length = base::utf16::length(text);
        return length < 6 || length > 16;
    };
    const char* problem = nullptr;
    // Only the first problem is shown, in this order: length, then characters, then equality. For
    // example, "abc12!" gets the format message, and "abc123" against "abc124" gets the mismatch
    // message.
    if (badLength(fresh->text()) || badLength(again->text()))
        problem = "请输入6～16位的登录密码";
    else if (!isValid(fresh->text(), "^[A-Za-z0-9]+$") || !isValid(again->text(), "^[A-Za-z0-9]+$"))
        problem = "密码格式为：数字、字母或数字字母组合";
    else if (fresh->text() != again->text())
        problem = "两次输入的密码不一致";
    if (problem) showMessage(problem);
    return problem == nullptr;
}

void NewPwdVC::btnSubmitClick() {
    // While reset_ is not open the tap is silently ignored and no checks run.
    if (!reset_->isOpen() || !checkPasswords()) return;
    base::Log::line("请求接口");
    resetPwd();
}

void NewPwdVC::resetPwd() {
    auto code = tfCode.lock();
    auto fresh = tfNewPwd.lock();
    auto again = tfVerifyNewPwd.lock();
    if (!code || !fresh || !again) return;
    // Back to the login screen 2.0 s after the outcome; an outcome not known ends there too.
    reset_->go(
        *this, roads::kPasswordReset,
        PasswordReset{
            .phone = mobile, .code = code->text(), .password = fresh->text(), .repeated = again->text()},
        {.end = {.after = 2.0, .run = [weak = weakSelf<NewPwdVC>()] {
                     if (auto screen = weak.lock()) screen->popToRoot();
                 }}});
}
