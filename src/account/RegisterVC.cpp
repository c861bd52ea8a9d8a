/*
 * Runs the first registration screen: a scroll view holds the RegisterView, whose actionBlock
 * reports here. An agreement tap opens the agreement page. A register tap is checked for the
 * number's length and for matching passwords before the server check starts. That check's success
 * pushes the SMS step with the form.
 */
#include "RegisterVC.h"

#include "CommonWebVC.h"
#include "QXTools/Category/Calculate.h"
#include "RegisterView.h"
#include "TelePhoneVerifyVC.h"
#include "Theme.h"
#include "base/Utf16.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

RegisterVC::RegisterVC() = default;
RegisterVC::~RegisterVC() = default;

void RegisterVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void RegisterVC::setUpView() {
    setTitle("注册");
    baseSetup(BackButtonPop);
    const auto& screen = ui::Screen::main();
    auto scroll = std::make_shared<ui::ScrollView>(screen.bounds());
    scroll->setBackgroundColor(theme::kBackground);
    scroll->setContentSize(gfx::Size{screen.width, 500});
    setView(scroll);
    vRegister = RegisterView::create(screen.bounds());
    auto weak = weakSelf<RegisterVC>();
    // The block holds the screen weakly: the screen owns vRegister, so a strong capture would keep
    // both alive.
    vRegister->actionBlock = [weak](RegisterView::Action action, const Registration& form) {
        if (auto self = weak.lock()) self->formAction(action, form);
    };
    scroll->addSubview(vRegister);
}

void RegisterVC::formAction(RegisterView::Action action, const Registration& form) {
    if (action == RegisterView::Action::Agreement) {
        auto web = std::make_shared<CommonWebVC>();
        web->setStrTitle("用户协议和隐私政策");
        web->setStrWebUrl("/web/registerProtocol.do");
        qxPushViewController(web, true);
        return;
    }
    // The length is counted in UTF-16 units, so an 11-digit number passes and 10 or 12 digits are
    // refused.
    if (base::utf16::length(form.mobile) != 11) {
        showMessage("请输入正确的手机号码");
        return;
    }
    // As the service will read them: each trimmed.
    if (Calculate::trimmingWhitespaceAndNewlines(form.password) !=
        Calculate::trimmingWhitespaceAndNewlines(form.enterPassword)) {
        showMessage("登录密码与确认密码不一致");
        return;
    }
    getSmsCodeWithDict(form);
}

void RegisterVC::getSmsCodeWithDict(const Registration& dict) {
    check_->go(*this, roads::kRegistrationNumberCheck, dict,
               {.end = {.run = [weak = weakSelf<RegisterVC>(), dict] {
                    auto screen = weak.lock();
                    if (!screen) return;
                    auto next = std::make_shared<TelePhoneVerifyVC>();
                    next->dictParm = dict;
                    screen->qxPushViewController(next, true);
                }}});
}
