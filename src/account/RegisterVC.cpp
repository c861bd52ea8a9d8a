#include "RegisterVC.h"

#include "BenRequest.h"
#include "CommonWebVC.h"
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
    vRegister->actionBlock = [weak](int tag, const base::Value& dictionary) {
        if (auto self = weak.lock()) self->formAction(tag, dictionary);
    };
    scroll->addSubview(vRegister);
}

void RegisterVC::formAction(int tag, const base::Value& dictionary) {
    if (tag > 199) {
        // Both agreement buttons open the same page.
        auto web = std::make_shared<CommonWebVC>();
        web->setStrTitle("用户协议和隐私政策");
        web->setStrWebUrl("/web/registerProtocol.do");
        qxPushViewController(web, true);
        return;
    }
    if (base::utf16::length(base::text(dictionary, "mobile")) != 11) {
        showMessage("请输入正确的手机号码");
        return;
    }
    if (base::text(dictionary, "password") != base::text(dictionary, "enterPassword")) {
        showMessage("登录密码与确认密码不一致");
        return;
    }
    getSmsCodeWithDict(dictionary);
}

void RegisterVC::getSmsCodeWithDict(const base::Value& dict) {
    if (!check_->send(*this, {.holdStep = true})) return;
    base::Value check = base::Value::object();
    check["mobile"] = base::text(dict, "mobile");
    check["invitationCode"] = base::text(dict, "invitationCode");
    auto self = std::static_pointer_cast<RegisterVC>(sharedController());
    BenRequest{check_}.verifyTeleDict(
        check,
        [self, dict](const base::Value&) {
            self->check_->accepted("", {.run = [weak = self->weakSelf<RegisterVC>(), dict] {
                                       auto screen = weak.lock();
                                       if (!screen) return;
                                       auto next = std::make_shared<TelePhoneVerifyVC>();
                                       next->dictParm = dict;
                                       screen->qxPushViewController(next, true);
                                   }});
        },
        [self](int64_t, const std::string& message) { self->check_->refused(message); });
}
