/*
 * Builds and runs the full-screen gesture lock. createView lays out the avatar, tip label, grid,
 * two buttons and two hidden snapshot views, hands the tip and grid to steps, and registers the
 * screen for presentedLock and the dissLock notification. The base GestureLockScreen calls back
 * through patternChecked, patternCleared, patternCreated, lockedOut and stepDone. The leaving
 * paths here end in hide, which stores or clears the pattern by mode, snapshots the screen, hides
 * its own views and starts the unlock animation. The animation's end dismisses the screen in check
 * and create modes.
 */
#include "LLLockViewController.h"

#include <vector>

#include "LLLockIndicator.h"
#include "LLLockPassword.h"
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
    // Holds weak pointers only, so listing a screen never keeps it alive.
    static std::vector<std::weak_ptr<LLLockViewController>> locks;
    return locks;
}

std::shared_ptr<gfx::Image> imageFromView(ui::View& view) {
    return ui::Renderer::render(view, 1.0);
}

} // namespace

bool LLLockViewController::isShortScreen() {
    const auto& screen = ui::Screen::main();
    // Compares pixels, not points: a 320 × 480 point screen at scale 2 matches.
    return screen.bounds().width() * screen.scale == 640 && screen.bounds().height() * screen.scale == 960;
}

const GestureLockEngine::Texts LLLockViewController::kTexts{
    5, "最后的机会咯-_-!", "请输入手势密码", {"创建手势密码", "请再次绘制手势密码", "手势密码创建成功"}};

LLLockViewController::LLLockViewController() : GestureLockScreen(LockViewTypeCheck, kTexts) {}

LLLockViewController::~LLLockViewController() = default;

std::shared_ptr<LLLockViewController> LLLockViewController::initWithType(int32_t type) {
    auto controller = std::make_shared<LLLockViewController>();
    controller->setNLockViewType(type);
    return controller;
}

std::shared_ptr<LLLockViewController> LLLockViewController::presentedLock() {
    auto& locks = liveLocks();
    // Freed screens are pruned before searching, so the list does not grow with every lock ever
    // built.
    std::erase_if(locks, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : locks) {
        auto lock = weak.lock();
        // The first screen that is presented and not on its way out wins; one being dismissed does
        // not count.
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

    // The avatar sits 30 points down on the short screen and 70 elsewhere; the tip and grid are
    // stacked below it.
    auto head = GestureLockEngine::addAvatar(*root, isShortScreen() ? 30.0 : 70.0);
    userHeadImage = head;
    ownViews_.push_back(head);

    auto tip = std::make_shared<ui::Label>(gfx::Rect{0, head->frame().maxY() + 15, w, 21});
    tip->textAlignment = gfx::TextAlignment::Center;
    tip->font = gfx::Font::systemFont(15);
    tip->textColor = textGrey();
    root->addSubview(tip);
    tipLable = tip;
    ownViews_.push_back(tip);

    // On other screens the grid is 300/568 of the height, narrowed to float: 568 points give 300,
    // and 667 give about 352.3.
    double gridHeight = isShortScreen() ? 270.0 : double(float(h * 300 / 568));
    auto grid = std::make_shared<LLLockView>(gfx::Rect{0, tip->frame().maxY(), w, gridHeight});
    // The grid holds its delegate weakly, so it does not keep this controller alive.
    grid->setDelegate(std::dynamic_pointer_cast<LLLockDelegate>(shared_from_this()));
    root->addSubview(grid);
    lockview = grid;
    ownViews_.push_back(grid);

    std::weak_ptr<LLLockViewController> weak =
        std::static_pointer_cast<LLLockViewController>(sharedController());
    steps.attach(tip, grid, weak);

    auto forget =
        ui::Button::create({(w - 110) / 2, grid->frame().maxY() + 10, 80, 30}, ui::ButtonType::Custom);
    forget->setTitle(" 忘记手势？", ui::StateNormal);
    forget->setTitleColor(textGrey(), ui::StateNormal);
    forget->titleLabel()->font = gfx::Font::systemFont(15);
    forget->titleLabel()->textAlignment = gfx::TextAlignment::Center;
    // Button actions capture the controller weakly, so an action never keeps it alive and does
    // nothing once it is freed.
    forget->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->forgetPassWordBtnClick();
        },
        ui::TouchUpInside);
    root->addSubview(forget);
    forgetButton = forget;
    ownViews_.push_back(forget);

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
    ownViews_.push_back(skip);

    // The two pictures of the unlock animation, above everything and hidden until it runs.
    auto pre = std::make_shared<ui::ImageView>(screen.bounds());
    pre->setHidden(true);
    pre->userInteractionEnabled = false;
    root->addSubview(pre);
    preSnapImageView = pre;
    ownViews_.push_back(pre);
    auto current = std::make_shared<ui::ImageView>(screen.bounds());
    current->setHidden(true);
    current->userInteractionEnabled = false;
    root->addSubview(current);
    currentSnapImageView = current;
    ownViews_.push_back(current);

    // Which button shows follows whether a record is stored: forget with a pattern, skip without
    // one.
    bool stored = LLLockPassword::loadLockPassword().has_value();
    forget->setHidden(!stored);
    skip->setHidden(stored);
    // The pattern itself never reaches the console.
    base::Log::line(std::string("手势密码清除＊＊＊") + (stored ? "(stored)" : "(none)"));

    // The token is kept in a member; the handler reaches the screen only through a weak pointer,
    // so a freed screen ignores the notification.
    dissLockObservation_ = base::NotificationCenter::defaultCenter().addObserver(
        kNotificationDissLock, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->dissLLLock();
        });
    liveLocks().push_back(weak);
}

void LLLockViewController::viewWillAppear(bool animated) {
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
    // The screen below is captured before this one appears over it, as the background of the
    // unlock animation.
    capturePreSnap();
    ui::ViewController::viewWillAppear(animated);
    tipLable->setText(steps.appear());
    tipLable->textColor = textGrey();
    updateTipButtonStatus();
}

void LLLockViewController::lockedOut() {
    // The last allowed attempt failed: the lock and the session go.
    LLLockPassword::saveLockPassword(std::nullopt);
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObject(kDefaultsCreate);
    defaults.setObject(kDefaultsGesture, "0");
    UserManager::sharedUserManager().storeSession("", "");
    defaults.synchronize();
    showAlert(kLockoutMessage);
}

void LLLockViewController::updateTipButtonStatus() {
    // Shows the first drawing on the indicator while steps awaits its confirmation.
    if (steps.awaitingConfirmation() && indecator) indecator->setPasswordString(steps.passwordNew);
}

void LLLockViewController::hide() {
    // Only a confirmed drawing is ever stored; leaving half-way stores nothing.
    if (nLockViewType == LockViewTypeModify) {
        steps.storeConfirmedDrawing();
    } else if (nLockViewType == LockViewTypeClean) {
        LLLockPassword::saveLockPassword(std::nullopt);
    }
    // The snapshot is taken before the own views are hidden, so it shows the screen as the user
    // last saw it.
    captureCurrentSnap();
    for (const auto& weak : ownViews_)
        if (auto own = weak.lock(); own && own->superview() == view()) own->setHidden(true);
    animateUnlock();
}

void LLLockViewController::dissLLLock() {
    // A new login ends any drawing in progress: nothing drawn here is stored after it.
    steps.forgetNewDrawings();
    LLLockPassword::saveLockPassword(std::nullopt);
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObject(kDefaultsCreate);
    defaults.setObject(kDefaultsGesture, "0");
    defaults.synchronize();
    // A lock screen already gone (its gesture forgotten, the app unlocked) has nothing left to
    // show or dismiss.
    if (isClosed()) return;
    // Dismissed without animation before hide runs its mode handling and snapshot.
    if (presentingViewController()) dismissViewController(false);
    hide();
}

void LLLockViewController::forgetPassWordBtnClick() {
    base::Log::line("忘记密码");
    // The screen is hidden before the gestureset notification and the logout.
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
    // Tapping the alert's only button leaves the screen and then posts gestureset.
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
    // With no presenting controller, the picture keeps whatever image it already had.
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
    // Outgoing: this screen's snapshot grows from 1 to 2 times its size and fades out over half a
    // second, holding its final state until animationDidStop hides it.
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

    // Incoming: the snapshot of the screen below shrinks from 1.5 to 1 and fades in over the same
    // half second.
    auto in = ui::LayerAnimation::group({ui::LayerAnimation::basic("transform.scale", 1.5, 1.0, 0.5),
                                         ui::LayerAnimation::basic("opacity", 0.0, 1.0, 0.5)},
                                        0.5);
    in->timing = ui::TimingFunction::EaseInEaseOut;
    pre->layer.addAnimation(in, "unlock");
}

void LLLockViewController::animationDidStop() {
    if (auto current = currentSnapImageView.lock()) current->setHidden(true);
    // Modify and clean leave the screen presented here; check and create dismiss it unless it is
    // already closed.
    if ((nLockViewType == LockViewTypeCheck || nLockViewType == LockViewTypeCreate) && !isClosed())
        dismissViewController(false);
}
