#include "SetGesturePwdVC.h"

#include "AccountImages.h"
#include "LLLockPassword.h"
#include "UserAvatar.h"
#include "UserManager.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LayerAnimation.h"
#include "ui/Screen.h"

namespace {
const gfx::Color kTextGrey = gfx::Color::rgb(143, 143, 143);
} // namespace

SetGesturePwdVC::SetGesturePwdVC() = default;
SetGesturePwdVC::~SetGesturePwdVC() = default;

std::shared_ptr<SetGesturePwdVC> SetGesturePwdVC::initWithType(int32_t type) {
    auto controller = std::make_shared<SetGesturePwdVC>();
    controller->nLockViewType = type;
    return controller;
}

void SetGesturePwdVC::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    baseSetup(BackButtonPop);
    setTitle("手势密码");
    createView();
}

void SetGesturePwdVC::createView() {
    const auto& screen = ui::Screen::main();
    const double w = screen.bounds().width();
    const double h = screen.bounds().height();
    auto root = view();

    auto head = std::make_shared<ui::ImageView>(gfx::Rect{(w - 60) / 2, 30, 60, 60});
    head->layer.cornerRadius = 30;
    head->setClipsToBounds(true);
    head->contentMode = ui::ContentMode::ScaleAspectFill;
    UserAvatar::show(*head, AccountImages::named("myDefaultHead"));
    root->addSubview(head);
    userHeadImage = head;

    if (!tipLable) {
        tipLable = std::make_shared<ui::Label>(gfx::Rect{0, head->frame().maxY() + 10, w, 21});
        tipLable->textAlignment = gfx::TextAlignment::Center;
        tipLable->textColor = kTextGrey;
        root->addSubview(tipLable);
    }

    double gridHeight = LLLockViewController::isShortScreen() ? 300.0 : double(float(h * 300 / 568));
    auto grid = std::make_shared<LLLockView>(gfx::Rect{0, tipLable->frame().maxY() + 10, w, gridHeight});
    grid->setDelegate(std::dynamic_pointer_cast<LLLockDelegate>(shared_from_this()));
    root->addSubview(grid);
    lockview = grid;

    auto skip = ui::Button::create({w - 75, grid->frame().maxY() + 10, 60, 30}, ui::ButtonType::Custom);
    skip->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Right;
    skip->setTitleColor(kTextGrey, ui::StateNormal);
    auto weak = weakSelf<SetGesturePwdVC>();
    skip->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->forgetPassWordBtnClick();
        },
        ui::TouchUpInside);
    root->addSubview(skip);
    tipButton = skip;

    // A drawing must not turn into a swipe back.
    interactivePopDisabled = true;
}

void SetGesturePwdVC::viewWillAppear(bool animated) {
    auto weak = weakSelf<SetGesturePwdVC>();
    auto& center = base::NotificationCenter::defaultCenter();
    if (!popRootObservation_.active())
        popRootObservation_ = center.addObserver(kNotificationPopRoot, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->popToRoot();
        });
    if (!dissLockObservation_.active())
        dissLockObservation_ = center.addObserver(kNotificationDissLock, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->hide();
        });
    BaseViewController::viewWillAppear(animated);

    switch (nLockViewType) {
    case LockViewTypeCreate:
        tipLable->setText("请设置手势密码");
        break;
    case LockViewTypeModify:
        tipLable->setText("请输入原来的密码");
        setTitle("修改手势密码");
        break;
    case LockViewTypeClean:
        tipLable->setText("请输入密码以清除密码");
        setTitle("清除手势密码");
        break;
    case LockViewTypeCheck:
        tipLable->setText("请输入解锁密码");
        break;
    default:
        break;
    }
    tipLable->textColor = kTextGrey;
    nRetryTimesRemain = 4;
    passwordOld.clear();
    passwordNew.clear();
    passwordconfirm.clear();
    savedPassword = LLLockPassword::loadLockPassword();
    updateTipButtonStatus();
}

void SetGesturePwdVC::lockString(const std::string& pattern) {
    switch (nLockViewType) {
    case LockViewTypeCheck:
        tip1 = "请输入解锁密码";
        checkPassword(pattern);
        break;
    case LockViewTypeCreate:
        tip1 = "创建解锁密码";
        tip2 = "请再次绘制解锁密码";
        tip3 = "解锁密码创建成功";
        createPassword(pattern);
        break;
    case LockViewTypeModify:
        if (passwordOld.empty()) {
            tip1 = "请输入原来的密码";
            checkPassword(pattern);
        } else {
            tip1 = "请输入新的密码";
            tip2 = "请再次输入密码";
            tip3 = "密码修改成功";
            createPassword(pattern);
        }
        break;
    case LockViewTypeClean:
        tip1 = "请输入密码以清除密码";
        tip2 = "清除密码成功";
        checkPassword(pattern);
        break;
    default:
        break;
    }
    updateTipButtonStatus();
}

void SetGesturePwdVC::setErrorTip(const std::string& tip, const std::string& errorPswd) {
    lockview->showErrorCircles(errorPswd);
    tipLable->setText(tip);
    tipLable->textColor = gfx::Color::red();
    shakeAnimationForView(*tipLable);
}

void SetGesturePwdVC::checkPassword(const std::string& pattern) {
    if (LLLockPassword::isLockPassword(savedPassword, pattern)) {
        if (nLockViewType == LockViewTypeClean) {
            LLLockPassword::saveLockPassword(std::nullopt);
            showMessage(tip2);
            auto& defaults = base::UserDefaults::standard();
            defaults.setObject(kDefaultsGesture, "0");
            defaults.removeObject(kDefaultsCreate);
            defaults.synchronize();
            // Once, however many matching patterns are drawn before the screen goes.
            afterDelayOnce("popPwdManageVC", 1.0, [weak = weakSelf<SetGesturePwdVC>()] {
                if (auto self = weak.lock()) self->popPwdManageVC();
            });
        } else if (nLockViewType == LockViewTypeModify) {
            passwordOld = pattern;
            setTip("请输入新的密码");
        } else if (nLockViewType == LockViewTypeCheck) {
            hide();
        }
        return;
    }
    int before = nRetryTimesRemain--;
    if (before >= 2) {
        std::string tip = nRetryTimesRemain == 1
                              ? std::string("密码错误,还有1次机会")
                              : "密码错误，还可以再输入" + std::to_string(nRetryTimesRemain) + "次";
        setErrorTip(tip, pattern);
        return;
    }
    // The fourth wrong pattern: the user logs in again to set a gesture.
    UserManager::sharedUserManager().logout();
    showAlert(kLockoutMessage);
}

void SetGesturePwdVC::createPassword(const std::string& pattern) {
    if (passwordNew.empty() && passwordconfirm.empty()) {
        passwordNew = pattern;
        setTip(tip2);
        setTitle("确认手势密码");
        return;
    }
    if (!passwordNew.empty() && passwordconfirm.empty()) {
        passwordconfirm = pattern;
        if (passwordconfirm == passwordNew) {
            LLLockPassword::saveLockPassword(passwordconfirm);
            showMessage(tip3);
            auto& defaults = base::UserDefaults::standard();
            defaults.setObject(kDefaultsCreate, "1");
            defaults.setObject(kDefaultsGesture, "1");
            defaults.synchronize();
            afterDelayOnce("popBeforeVC", 1.0, [weak = weakSelf<SetGesturePwdVC>()] {
                if (auto self = weak.lock()) self->popBeforeVC();
            });
        } else {
            passwordconfirm.clear();
            setTip(tip2);
            setTitle("确认手势密码");
            setErrorTip("与上一次绘制不一致，请重新绘制", pattern);
        }
    }
}

void SetGesturePwdVC::setTip(const std::string& tip) {
    tipLable->setText(tip);
    tipLable->textColor = kTextGrey;
    tipLable->setAlpha(0);
    auto label = tipLable;
    ui::View::animate(0.8, [label] { label->setAlpha(1); });
}

void SetGesturePwdVC::updateTipButtonStatus() {
    if (passwordNew.empty() && passwordconfirm.empty() && passwordOld.empty()) {
        tipButton->setTitle("跳过>", ui::StateNormal);
        tipButton->setAlpha(1);
    } else {
        tipButton->setAlpha(0);
    }
    if (nLockViewType == LockViewTypeCreate) tipButton->setAlpha(1);
    if (nLockViewType == LockViewTypeClean) tipButton->setAlpha(0);
}

void SetGesturePwdVC::tipButtonPressed() {
    passwordNew.clear();
    passwordconfirm.clear();
    setTip(tip1);
    updateTipButtonStatus();
}

void SetGesturePwdVC::forgetPassWordBtnClick() {
    base::Log::line("跳过");
    popVC();
}

void SetGesturePwdVC::hide() {
    // Only a confirmed drawing is stored; an unconfirmed or empty one never is.
    if (nLockViewType == LockViewTypeCreate || nLockViewType == LockViewTypeModify) {
        if (!passwordNew.empty() && passwordconfirm == passwordNew)
            LLLockPassword::saveLockPassword(passwordNew);
    } else if (nLockViewType == LockViewTypeClean) {
        // Removing the pattern turns the lock off with it.
        LLLockPassword::saveLockPassword(std::nullopt);
        auto& defaults = base::UserDefaults::standard();
        defaults.setObject(kDefaultsGesture, "0");
        defaults.removeObject(kDefaultsCreate);
        defaults.synchronize();
    }
    for (const auto& sub : view()->subviews())
        if (sub->tag < 10001) sub->setHidden(true);
    animateUnlock();
}

void SetGesturePwdVC::animateUnlock() {
    if (nLockViewType == LockViewTypeCheck) dismissViewController(false);
}

void SetGesturePwdVC::popBeforeVC() {
    hide();
    popVC();
}

void SetGesturePwdVC::popPwdManageVC() {
    hide();
    popToViewControllerAtIndex(1);
}

void SetGesturePwdVC::popGestureManageToRootVC() {
    hide();
    popToRoot();
}

void SetGesturePwdVC::showAlert(const std::string& message) {
    auto weak = weakSelf<SetGesturePwdVC>();
    auto alert = ui::AlertView::create("", message, {}, "确定");
    alert->onClick = [weak](ui::AlertView&, int) {
        if (auto self = weak.lock()) self->popGestureManageToRootVC();
    };
    alert->show();
}

void SetGesturePwdVC::shakeAnimationForView(ui::View& view) {
    double x = view.center().x;
    auto shake = ui::LayerAnimation::basic("position.x", x - 10, x + 10, 0.08);
    shake->timing = ui::TimingFunction::EaseInEaseOut;
    shake->autoreverses = true;
    shake->repeatCount = 3;
    view.layer.addAnimation(shake, "shake");
}
