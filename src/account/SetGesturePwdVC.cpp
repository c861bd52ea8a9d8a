/*
 * Runs the gesture password screen on GestureLockScreen. createView stacks avatar, tip label, grid
 * and skip button, each placed below the previous frame, and records them in ownViews_ for hide.
 * The engine in steps feeds the tip texts and ends through the pattern overrides, which write
 * kDefaultsGesture and schedule a pop a second later. Each of the three pop methods runs hide
 * first, which stores or clears the password by mode before the stack moves. Observers registered
 * on appearing pop to root or hide on notification.
 */
#include "SetGesturePwdVC.h"

#include "LLLockPassword.h"
#include "LLLockViewController.h"
#include "UserManager.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

const GestureLockEngine::Texts SetGesturePwdVC::kTexts{
    4, "密码错误,还有1次机会", "请输入解锁密码", {"创建解锁密码", "请再次绘制解锁密码", "解锁密码创建成功"}};

// Starts in create mode; initWithType overwrites nLockViewType after construction.
SetGesturePwdVC::SetGesturePwdVC() : GestureLockScreen(LockViewTypeCreate, kTexts) {}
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

    auto head = GestureLockEngine::addAvatar(*root, 30);
    userHeadImage = head;
    ownViews_.push_back(head);

    if (!tipLable) {
        tipLable = std::make_shared<ui::Label>(gfx::Rect{0, head->frame().maxY() + 10, w, 21});
        tipLable->textAlignment = gfx::TextAlignment::Center;
        tipLable->textColor = GestureLockEngine::textGrey();
        root->addSubview(tipLable);
    }
    ownViews_.push_back(tipLable);

    // Short screens get a fixed 300; others scale 300 by height over 568, e.g. 667 high gives
    // about 352.3, passed through float.
    double gridHeight = LLLockViewController::isShortScreen() ? 300.0 : double(float(h * 300 / 568));
    auto grid = std::make_shared<LLLockView>(gfx::Rect{0, tipLable->frame().maxY() + 10, w, gridHeight});
    // The screen is the grid's delegate, receiving the drawings.
    grid->setDelegate(std::dynamic_pointer_cast<LLLockDelegate>(shared_from_this()));
    root->addSubview(grid);
    lockview = grid;
    ownViews_.push_back(grid);

    // 60 wide and right-aligned, its right edge 15 points inside the screen (w - 75 + 60).
    auto skip = ui::Button::create({w - 75, grid->frame().maxY() + 10, 60, 30}, ui::ButtonType::Custom);
    skip->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Right;
    skip->setTitleColor(GestureLockEngine::textGrey(), ui::StateNormal);
    auto weak = weakSelf<SetGesturePwdVC>();
    skip->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->forgetPassWordBtnClick();
        },
        ui::TouchUpInside);
    root->addSubview(skip);
    tipButton = skip;
    ownViews_.push_back(skip);

    // Needs the label and grid to exist: the engine writes tips into the label and hears the grid.
    steps.attach(tipLable, grid, weak);

    // A drawing must not turn into a swipe back.
    interactivePopDisabled = true;
}

void SetGesturePwdVC::viewWillAppear(bool animated) {
    auto weak = weakSelf<SetGesturePwdVC>();
    auto& center = base::NotificationCenter::defaultCenter();
    // The active() checks keep repeated appearances from adding more observers; the closures hold
    // the screen weakly.
    if (!popRootObservation_.active())
        popRootObservation_ = center.addObserver(kNotificationPopRoot, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->popToRoot();
        });
    if (!dissLockObservation_.active())
        dissLockObservation_ = center.addObserver(kNotificationDissLock, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->hide();
        });
    BaseViewController::viewWillAppear(animated);

    // Create mode keeps the title set in viewDidLoad.
    if (nLockViewType == LockViewTypeModify) setTitle("修改手势密码");
    if (nLockViewType == LockViewTypeClean) setTitle("清除手势密码");
    // Each appearance takes its tip from the engine and resets the colour to grey.
    tipLable->setText(steps.appear());
    tipLable->textColor = GestureLockEngine::textGrey();
    updateTipButtonStatus();
}

void SetGesturePwdVC::patternCleared() {
    // The pattern is gone: the lock turns off, and the security settings come back.
    ownViews_.push_back(showMessageOnView(view(), steps.tip2));
    auto& defaults = base::UserDefaults::standard();
    // The flag is stored as the string "0" or "1", not a bool.
    defaults.setObject(kDefaultsGesture, "0");
    defaults.removeObject(kDefaultsCreate);
    defaults.synchronize();
    // Once, however many matching patterns are drawn before the screen goes.
    afterDelayOnce("popPwdManageVC", 1.0, [weak = weakSelf<SetGesturePwdVC>()] {
        if (auto self = weak.lock()) self->popPwdManageVC();
    });
}

void SetGesturePwdVC::patternCreated() {
    // Created or changed here, the pattern turns the activation lock on.
    ownViews_.push_back(showMessageOnView(view(), steps.tip3));
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject(kDefaultsGesture, "1");
    defaults.synchronize();
    // Keyed "popBeforeVC", so repeated creations schedule one pop.
    afterDelayOnce("popBeforeVC", 1.0, [weak = weakSelf<SetGesturePwdVC>()] {
        if (auto self = weak.lock()) self->popBeforeVC();
    });
}

void SetGesturePwdVC::lockedOut() {
    // The fourth wrong pattern: the user logs in again to set a gesture.
    UserManager::sharedUserManager().logout();
    showAlert(kLockoutMessage);
}

void SetGesturePwdVC::updateTipButtonStatus() {
    // The title is set only while no drawing is held; the mode rules after it override the alpha,
    // e.g. modify mode with an old pattern accepted hides it.
    if (steps.passwordNew.empty() && steps.passwordconfirm.empty() && steps.passwordOld.empty()) {
        tipButton->setTitle("跳过>", ui::StateNormal);
        tipButton->setAlpha(1);
    } else {
        tipButton->setAlpha(0);
    }
    // Create mode always shows it, clean mode never does.
    if (nLockViewType == LockViewTypeCreate) tipButton->setAlpha(1);
    if (nLockViewType == LockViewTypeClean) tipButton->setAlpha(0);
}

void SetGesturePwdVC::forgetPassWordBtnClick() {
    base::Log::line("跳过");
    popVC();
}

void SetGesturePwdVC::hide() {
    // Only a confirmed drawing is stored; an unconfirmed or empty one never is.
    if (nLockViewType == LockViewTypeCreate || nLockViewType == LockViewTypeModify) {
        steps.storeConfirmedDrawing();
    } else if (nLockViewType == LockViewTypeClean) {
        // Removing the pattern turns the lock off with it.
        LLLockPassword::saveLockPassword(std::nullopt);
        auto& defaults = base::UserDefaults::standard();
        defaults.setObject(kDefaultsGesture, "0");
        defaults.removeObject(kDefaultsCreate);
        defaults.synchronize();
    }
    // Only views still on this screen's view are hidden; expired entries are skipped.
    for (const auto& weak : ownViews_)
        if (auto own = weak.lock(); own && own->superview() == view()) own->setHidden(true);
    animateUnlock();
}

void SetGesturePwdVC::animateUnlock() {
    // Only check mode dismisses here; the other modes leave by the pop that follows hide.
    if (nLockViewType == LockViewTypeCheck) dismissViewController(false);
}

void SetGesturePwdVC::popBeforeVC() {
    hide();
    // Back one screen.
    popVC();
}

void SetGesturePwdVC::popPwdManageVC() {
    hide();
    // Back to the controller at index 1 of the stack.
    popToViewControllerAtIndex(1);
}

void SetGesturePwdVC::popGestureManageToRootVC() {
    hide();
    popToRoot();
}

void SetGesturePwdVC::showAlert(const std::string& message) {
    auto weak = weakSelf<SetGesturePwdVC>();
    auto alert = ui::AlertView::create("", message, {}, "确定");
    // Whatever button is pressed, the screen hides and returns to the root.
    alert->onClick = [weak](ui::AlertView&, int) {
        if (auto self = weak.lock()) self->popGestureManageToRootVC();
    };
    alert->show();
}
