#include "LLLockViewController.h"

#include <vector>

#include "AccountImages.h"
#include "LLLockIndicator.h"
#include "LLLockPassword.h"
#include "UserAvatar.h"
#include "UserManager.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "base/Value.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LayerAnimation.h"
#include "ui/NavigationController.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"

namespace {

// Every lock screen whose view was built and that is still alive.
std::vector<std::weak_ptr<LLLockViewController>>& liveLocks() {
    static std::vector<std::weak_ptr<LLLockViewController>> locks;
    return locks;
}

std::shared_ptr<gfx::Image> imageFromView(ui::View& view) {
    return ui::Renderer::render(view, 1.0);
}

} // namespace

bool LLLockViewController::isShortScreen() {
    const auto& screen = ui::Screen::main();
    return screen.bounds().width() * screen.scale == 640 && screen.bounds().height() * screen.scale == 960;
}

LLLockViewController::LLLockViewController() = default;

LLLockViewController::~LLLockViewController() = default;

std::shared_ptr<LLLockViewController> LLLockViewController::initWithType(int32_t type) {
    auto controller = std::make_shared<LLLockViewController>();
    controller->setNLockViewType(type);
    return controller;
}

std::shared_ptr<LLLockViewController> LLLockViewController::presentedLock() {
    auto& locks = liveLocks();
    std::erase_if(locks, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : locks) {
        auto lock = weak.lock();
        if (lock && lock->presentingViewController() && !lock->isBeingDismissed()) return lock;
    }
    return nullptr;
}

void LLLockViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->backgroundColor = gfx::Color::white();
    createView();
}

void LLLockViewController::createView() {
    const auto& screen = ui::Screen::main();
    const double w = screen.bounds().width();
    const double h = screen.bounds().height();
    auto root = view();

    auto head =
        std::make_shared<ui::ImageView>(gfx::Rect{(w - 60) / 2, isShortScreen() ? 30.0 : 70.0, 60, 60});
    head->layer.cornerRadius = 30;
    head->setClipsToBounds(true);
    head->contentMode = ui::ContentMode::ScaleAspectFill;
    UserAvatar::show(*head, AccountImages::named("myDefaultHead"));
    root->addSubview(head);
    userHeadImage = head;

    auto tip = std::make_shared<ui::Label>(gfx::Rect{0, head->frame().maxY() + 15, w, 21});
    tip->textAlignment = gfx::TextAlignment::Center;
    tip->font = gfx::Font::systemFont(15);
    tip->textColor = textGrey();
    root->addSubview(tip);
    tipLable = tip;

    double gridHeight = isShortScreen() ? 270.0 : double(float(h * 300 / 568));
    auto grid = std::make_shared<LLLockView>(gfx::Rect{0, tip->frame().maxY(), w, gridHeight});
    grid->setDelegate(std::dynamic_pointer_cast<LLLockDelegate>(shared_from_this()));
    root->addSubview(grid);
    lockview = grid;

    std::weak_ptr<LLLockViewController> weak =
        std::static_pointer_cast<LLLockViewController>(sharedController());

    auto forget =
        ui::Button::create({(w - 110) / 2, grid->frame().maxY() + 10, 80, 30}, ui::ButtonType::Custom);
    forget->setTitle(" 忘记手势？", ui::StateNormal);
    forget->setTitleColor(textGrey(), ui::StateNormal);
    forget->titleLabel()->font = gfx::Font::systemFont(15);
    forget->titleLabel()->textAlignment = gfx::TextAlignment::Center;
    forget->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->forgetPassWordBtnClick();
        },
        ui::TouchUpInside);
    root->addSubview(forget);
    forgetButton = forget;

    auto skip = ui::Button::create({w - 95, grid->frame().maxY() + 10, 80, 30}, ui::ButtonType::Custom);
    skip->setTitle("跳过>", ui::StateNormal);
    skip->setTitleColor(textGrey(), ui::StateNormal);
    skip->titleLabel()->font = gfx::Font::systemFont(15);
    skip->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->changeUserAccountBtnClick();
        },
        ui::TouchUpInside);
    root->addSubview(skip);
    changeUserAccountBtn = skip;

    // The two pictures of the unlock animation, above everything and hidden until it runs.
    auto pre = std::make_shared<ui::ImageView>(screen.bounds());
    pre->setHidden(true);
    pre->userInteractionEnabled = false;
    root->addSubview(pre);
    preSnapImageView = pre;
    auto current = std::make_shared<ui::ImageView>(screen.bounds());
    current->setHidden(true);
    current->userInteractionEnabled = false;
    root->addSubview(current);
    currentSnapImageView = current;

    bool stored = LLLockPassword::loadLockPassword().has_value();
    forget->setHidden(!stored);
    skip->setHidden(stored);
    // The pattern itself never reaches the console.
    base::Log::line(std::string("手势密码清除＊＊＊") + (stored ? "(stored)" : "(none)"));

    dissLockObservation_ = base::NotificationCenter::defaultCenter().addObserver(
        kNotificationDissLock, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->dissLLLock();
        });
    liveLocks().push_back(weak);
}

void LLLockViewController::viewWillAppear(bool animated) {
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
    capturePreSnap();
    ui::ViewController::viewWillAppear(animated);
    const char* first = "";
    switch (nLockViewType) {
    case LockViewTypeCheck:
        first = "请输入解锁密码";
        break;
    case LockViewTypeCreate:
        first = "请设置手势密码";
        break;
    case LockViewTypeModify:
        first = "请输入原来的密码";
        break;
    case LockViewTypeClean:
        first = "请输入密码以清除密码";
        break;
    default:
        break;
    }
    tipLable->setText(first);
    tipLable->textColor = textGrey();
    nRetryTimesRemain = 5;
    passwordOld.clear();
    passwordNew.clear();
    passwordconfirm.clear();
    savedPassword = LLLockPassword::loadLockPassword();
    updateTipButtonStatus();
}

void LLLockViewController::lockString(const std::string& pattern) {
    switch (nLockViewType) {
    case LockViewTypeCheck:
        tip1 = "请输入手势密码";
        checkPassword(pattern);
        break;
    case LockViewTypeCreate:
        tip1 = "创建手势密码";
        tip2 = "请再次绘制手势密码";
        tip3 = "手势密码创建成功";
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

void LLLockViewController::setErrorTip(const std::string& tip, const std::string& errorPswd) {
    lockview->showErrorCircles(errorPswd);
    tipLable->setText(tip);
    tipLable->textColor = gfx::Color::red();
    shakeAnimationForView(*tipLable);
}

void LLLockViewController::checkPassword(const std::string& pattern) {
    if (LLLockPassword::isLockPassword(savedPassword, pattern)) {
        if (nLockViewType == LockViewTypeClean) {
            LLLockPassword::saveLockPassword(std::nullopt);
            hide();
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
                              ? std::string("最后的机会咯-_-!")
                              : "密码错误，还可以再输入" + std::to_string(nRetryTimesRemain) + "次";
        setErrorTip(tip, pattern);
        return;
    }
    // The last allowed attempt failed: the lock and the session go.
    LLLockPassword::saveLockPassword(std::nullopt);
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObject(kDefaultsCreate);
    defaults.setObject(kDefaultsGesture, "0");
    defaults.setObject(kDefaultsUserToken, "");
    defaults.setObject(kDefaultsSessionId, "");
    defaults.synchronize();
    showAlert(kLockoutMessage);
}

void LLLockViewController::createPassword(const std::string& pattern) {
    if (passwordNew.empty() && passwordconfirm.empty()) {
        passwordNew = pattern;
        setTip(tip2);
        return;
    }
    if (!passwordNew.empty() && passwordconfirm.empty()) {
        passwordconfirm = pattern;
        if (passwordconfirm == passwordNew) {
            LLLockPassword::saveLockPassword(passwordconfirm);
            auto& defaults = base::UserDefaults::standard();
            defaults.setObject(kDefaultsCreate, "1");
            defaults.synchronize();
            hide();
        } else {
            passwordconfirm.clear();
            setTip(tip2);
            setErrorTip("与上一次绘制不一致，请重新绘制", pattern);
        }
    }
}

void LLLockViewController::setTip(const std::string& tip) {
    tipLable->setText(tip);
    tipLable->textColor = textGrey();
    tipLable->setAlpha(0);
    auto label = tipLable;
    ui::View::animate(0.8, [label] { label->setAlpha(1); });
}

void LLLockViewController::updateTipButtonStatus() {
    if (!passwordNew.empty() && passwordconfirm.empty() && indecator)
        indecator->setPasswordString(passwordNew);
}

void LLLockViewController::tipButtonPressed() {
    passwordNew.clear();
    passwordconfirm.clear();
    setTip(tip1);
    updateTipButtonStatus();
}

void LLLockViewController::hide() {
    // Only a confirmed drawing is ever stored; leaving half-way stores nothing.
    if (nLockViewType == LockViewTypeModify) {
        if (!passwordNew.empty() && passwordconfirm == passwordNew)
            LLLockPassword::saveLockPassword(passwordNew);
    } else if (nLockViewType == LockViewTypeClean) {
        LLLockPassword::saveLockPassword(std::nullopt);
    }
    captureCurrentSnap();
    for (const auto& sub : view()->subviews())
        if (sub->tag < 10001) sub->setHidden(true);
    animateUnlock();
}

void LLLockViewController::dissLLLock() {
    if (presentingViewController()) dismissViewController(false);
    // A new login ends any drawing in progress: nothing drawn here is stored after it.
    passwordNew.clear();
    passwordconfirm.clear();
    LLLockPassword::saveLockPassword(std::nullopt);
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObject(kDefaultsCreate);
    defaults.setObject(kDefaultsGesture, "0");
    defaults.synchronize();
    hide();
}

void LLLockViewController::forgetPassWordBtnClick() {
    base::Log::line("忘记密码");
    hide();
    base::NotificationCenter::defaultCenter().post(kNotificationGestureSet);
    UserManager::sharedUserManager().logout();
}

void LLLockViewController::changeUserAccountBtnClick() {
    base::Log::line("跳过");
    hide();
}

void LLLockViewController::showAlert(const std::string& message) {
    std::weak_ptr<LLLockViewController> weak =
        std::static_pointer_cast<LLLockViewController>(sharedController());
    auto alert = ui::AlertView::create("", message, {}, "确定");
    alert->onClick = [weak](ui::AlertView&, int) {
        if (auto self = weak.lock()) {
            self->hide();
            base::NotificationCenter::defaultCenter().post(kNotificationGestureSet);
        }
    };
    alert->show();
}

void LLLockViewController::capturePreSnap() {
    auto pre = preSnapImageView.lock();
    if (!pre) return;
    pre->setHidden(true);
    if (auto presenting = presentingViewController()) pre->setImage(imageFromView(*presenting->view()));
}

void LLLockViewController::captureCurrentSnap() {
    auto current = currentSnapImageView.lock();
    if (!current) return;
    current->setHidden(true);
    current->setImage(imageFromView(*view()));
}

void LLLockViewController::animateUnlock() {
    auto current = currentSnapImageView.lock();
    auto pre = preSnapImageView.lock();
    if (!current || !pre) return;
    current->setHidden(false);
    pre->setHidden(false);

    std::weak_ptr<LLLockViewController> weak =
        std::static_pointer_cast<LLLockViewController>(sharedController());
    auto out = ui::LayerAnimation::group({ui::LayerAnimation::basic("transform.scale", 1.0, 2.0, 0.5),
                                          ui::LayerAnimation::basic("opacity", 1.0, 0.0, 0.5)},
                                         0.5);
    out->timing = ui::TimingFunction::EaseInEaseOut;
    out->removedOnCompletion = false;
    out->fillMode = ui::FillMode::Forwards;
    out->didStop = [weak](ui::LayerAnimation&, bool) {
        if (auto self = weak.lock()) self->animationDidStop();
    };
    current->layer.addAnimation(out, "unlock");

    auto in = ui::LayerAnimation::group({ui::LayerAnimation::basic("transform.scale", 1.5, 1.0, 0.5),
                                         ui::LayerAnimation::basic("opacity", 0.0, 1.0, 0.5)},
                                        0.5);
    in->timing = ui::TimingFunction::EaseInEaseOut;
    pre->layer.addAnimation(in, "unlock");
}

void LLLockViewController::animationDidStop() {
    if (auto current = currentSnapImageView.lock()) current->setHidden(true);
    if (nLockViewType == LockViewTypeCheck || nLockViewType == LockViewTypeCreate)
        dismissViewController(false);
}

void LLLockViewController::shakeAnimationForView(ui::View& view) {
    double x = view.center().x;
    auto shake = ui::LayerAnimation::basic("position.x", x - 10, x + 10, 0.08);
    shake->timing = ui::TimingFunction::EaseInEaseOut;
    shake->autoreverses = true;
    shake->repeatCount = 3;
    view.layer.addAnimation(shake, "shake");
}
