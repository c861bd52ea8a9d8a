/*
 * Builds the login screen and runs its login. setUpView lays out a white panel with the phone and
 * password fields and three buttons under it. It wires the fields' edits to configBtnStatus and
 * the buttons to their handlers through weak captures. The screen is also the fields' delegate,
 * which caps their length. A tap on "登录" must pass login_'s open check and checkCondition before
 * the request goes out. An accepted reply must carry a JSESSIONID, which is stored with the token
 * before AccountRecord::reload runs.
 */
#include "LoginVC.h"

#include "AccountRecord.h"
#include "QXTools/QXUtils/QXUtils.h"
#include "RegisterVC.h"
#include "ResetPwdVC.h"
#include "Theme.h"
#include "TitledFieldRow.h"
#include "base/UserDefaults.h"
#include "base/Utf16.h"
#include "base/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

LoginVC::LoginVC() = default;

LoginVC::~LoginVC() = default;

void LoginVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void LoginVC::setUpView() {
    setTitle("登录");
    baseSetup(BackButtonDismiss);

    const auto& screen = ui::Screen::main();
    const double w = screen.bounds().width();
    // The content scrolls, so a small screen with the keyboard up still reaches the buttons.
    auto scroll = std::make_shared<ui::ScrollView>(screen.bounds());
    scroll->backgroundColor = theme::kBackground;
    setView(scroll);

    vBG = std::make_shared<ui::View>(gfx::Rect{0, 0, w, screen.bounds().height()});
    vBG->backgroundColor = theme::kBackground;
    scroll->addSubview(vBG);

    // The panel starts at x -1 and is 2 pt wider than the screen, so its 0.5 pt border shows only
    // above and below. It is 2 × 50 = 100 pt high, one row per field.
    auto top = std::make_shared<ui::View>(gfx::Rect{-1, 15, w + 2, kFieldRowHeight * 2});
    top->backgroundColor = gfx::Color::white();
    top->layer.borderWidth = 0.5;
    top->layer.borderColor = theme::kLine;
    vBG->addSubview(top);
    vTop = top;

    auto user = TitledFieldRow::add(*top, 0, kFieldRowHeight, kFieldTitleWidth, "手机号", "请输入手机号");
    user->keyboardType = ui::KeyboardType::NumberPad;
    tfUserName = user;
    auto sep = std::make_shared<ui::View>(
        gfx::Rect{kSeparatorInset, kFieldRowHeight, top->width() - kSeparatorInset, 0.5});
    sep->backgroundColor = theme::kLine;
    top->addSubview(sep);
    lblSep = sep;
    auto pwd = TitledFieldRow::add(*top, kFieldRowHeight, kFieldRowHeight, kFieldTitleWidth, "密码",
                                   "请输入6～16位的登录密码");
    pwd->keyboardType = ui::KeyboardType::ASCIICapable;
    pwd->secureTextEntry = true;
    tfPwd = pwd;

    // The button sits 30 pt under the panel (15 + 100 + 30 = 145), is 44 high, and is inset 15 on
    // both sides.
    auto login = ui::Button::create({kSeparatorInset, top->frame().maxY() + 30, w - kSeparatorInset * 2, 44});
    login->setTitle("登录", ui::StateNormal);
    login->setTitleColor(gfx::Color::white(), ui::StateNormal);
    login->titleLabel()->font = gfx::Font::systemFont(17);
    login->layer.cornerRadius = 5;
    login->setClipsToBounds(true);
    vBG->addSubview(login);
    btnLogin = login;

    // Registration and password reset share the row 12 pt under the login button (y 145 + 44 + 12
    // = 201), one at each inset.
    auto reg = ui::Button::create({kSeparatorInset, login->frame().maxY() + 12, 100, 30});
    reg->setTitle("快速注册", ui::StateNormal);
    reg->setTitleColor(enabledColor(), ui::StateNormal);
    reg->titleLabel()->font = gfx::Font::systemFont(14);
    reg->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Left;
    vBG->addSubview(reg);
    btnRegister = reg;

    auto forget = ui::Button::create({w - kSeparatorInset - 100, login->frame().maxY() + 12, 100, 30});
    forget->setTitle("忘记密码？", ui::StateNormal);
    forget->setTitleColor(theme::kTextHint, ui::StateNormal);
    forget->titleLabel()->font = gfx::Font::systemFont(14);
    forget->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Right;
    vBG->addSubview(forget);
    btnForgetPwd = forget;

    // The button starts grey and untouchable, since both fields are empty here.
    configBtnStatus();
    scroll->layoutIfNeeded();

    // Each handler holds the screen weakly, so the controls the screen owns do not keep it alive;
    // a tap after it is gone does nothing.
    auto weak = weakSelf<LoginVC>();
    auto changed = [weak](ui::Control&) {
        if (auto self = weak.lock()) self->configBtnStatus();
    };
    user->addAction(changed, ui::EditingChanged);
    pwd->addAction(changed, ui::EditingChanged);
    login->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnLoginClick();
        },
        ui::TouchUpInside);
    forget->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnForgetPwdClick();
        },
        ui::TouchUpInside);
    reg->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnRegisterClick();
        },
        ui::TouchUpInside);

    auto delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    pwd->delegate = delegate;
    user->delegate = delegate;
}

void LoginVC::configBtnStatus() {
    auto login = btnLogin.lock();
    auto pwd = tfPwd.lock();
    auto user = tfUserName.lock();
    if (!login || !pwd || !user) return;
    // Only emptiness is checked here; the length and character rules wait for checkCondition at
    // the tap.
    bool ready = !pwd->text().empty() && !user->text().empty();
    login->backgroundColor = ready ? enabledColor() : disabledColor();
    login->userInteractionEnabled = ready;
}

bool LoginVC::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                              const std::string& replacement) {
    // Lengths are counted in UTF-16 units, as the range is, and the replaced span is clamped to
    // the current text. With 16 units present, typing "a" (range length 0) gives 17 and the change
    // is refused, while deleting one unit gives 15 and passes. A replacement holding a newline
    // always passes.
    size_t current = base::utf16::length(field.text());
    size_t removed = std::min(range.length, current);
    size_t length = current - removed + base::utf16::length(replacement);
    return length <= kFieldLimit || replacement.find('\n') != std::string::npos;
}

bool LoginVC::isValid(const std::string& text, const std::string& withRegex) {
    return QXUtils::matchesPattern(withRegex, text);
}

// Stops at the first failure and shows its message. The phone must be non-empty, with no length or
// format check. The password must be 6 to 16 UTF-16 units, then letters and digits only: "abc12"
// fails on length, "abc12!" on the pattern.
bool LoginVC::checkCondition() {
    auto pwd = tfPwd.lock();
    auto user = tfUserName.lock();
    if (!pwd || !user) return false;
    if (user->text().empty()) {
        showMessage("请输入正确的手机号");
        return false;
    }
    size_t length = base::utf16::length(pwd->text());
    if (length < 6 || length > 16) {
        showMessage("请输入6～16位的登录密码");
        return false;
    }
    if (!isValid(pwd->text(), "^[A-Za-z0-9]+$")) {
        showMessage("密码格式为：数字、字母或数字字母组合");
        return false;
    }
    return true;
}

void LoginVC::btnLoginClick() {
    // Nothing is sent while login_ is not open or the fields fail their checks.
    if (!login_->isOpen() || !checkCondition()) return;
    auto pwd = tfPwd.lock();
    auto user = tfUserName.lock();
    auto weak = weakSelf<LoginVC>();
    // No overlay: the button stays as it is while the request runs.
    login_->go(*this, roads::kLogin, Login{.account = user->text(), .password = pwd->text()},
               {.end = {.after = 1.0,
                        .run =
                            [weak] {
                                if (auto screen = weak.lock()) screen->dismissVC();
                            }},
                .accepted = [weak](base::Value& result, IntentReading& reading) {
                    const std::string session = base::text(result, "JSESSIONID");
                    // A reply without a JSESSIONID only sets the refusal text; nothing is stored
                    // and the record is not reloaded.
                    if (session.empty()) {
                        reading.refusal = "返回数据错误";
                        return;
                    }
                    // The session and token are stored and the defaults flushed before the account
                    // record is reloaded.
                    UserManager::sharedUserManager().storeSession(session, base::text(result, "token"));
                    base::UserDefaults::standard().synchronize();
                    if (auto self = weak.lock()) self->requestMyInformationData();
                }});
}

void LoginVC::requestMyInformationData() {
    AccountRecord::reload();
}

void LoginVC::btnForgetPwdClick() {
    qxPushViewController(std::make_shared<ResetPwdVC>(), true);
}

void LoginVC::btnRegisterClick() {
    qxPushViewController(std::make_shared<RegisterVC>(), true);
}
