/*
 * Gives every screen its shared behaviour. viewDidLoad() records the session and calls configUI(),
 * which makes the loading overlay and hides the bar's hairline. Each appearance restyles the bar,
 * runs any pending unknown-outcome reload and starts the login observation that the next
 * disappearance ends. Toasts are separate HUDs made per message through styleAsToast(), while the
 * one progressHud is reused for loading. Delayed calls and notification handlers hold only
 * weakSelf(), so they do nothing once the screen is gone.
 */
#include "BaseViewController.h"

#include <algorithm>

#include "AccountRecord.h"
#include "AccountRequest.h"
#include "AppImages.h"
#include "BaseRequest.h"
#include "SessionKeys.h"
#include "SharedConstants.h"
#include "Theme.h"
#include "UnknownOutcome.h"
#include "UserManager.h"
#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHUD.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {
// A toast shows at most this many characters (UTF-16 units) of a message. A service's message of
// megabytes took seconds to lay out, froze the app and was never seen; its beginning is.
constexpr size_t kToastCharacters = 100;

std::string toastText(const std::string& message) {
    // Example: a message of 150 Chinese characters is one UTF-16 unit and three UTF-8 bytes per
    // character. The cut falls at byte 300, so the toast shows the first 100 characters and "…". A
    // message whose offset reaches its end is shown whole.
    const size_t cut = base::utf16::byteOffset(message, kToastCharacters);
    return cut < message.size() ? message.substr(0, cut) + "…" : message;
}

// A toast: "提示" over the message, on a half-clear box that goes with its hiding. It covers the
// view it is shown on but takes none of its touches: a pull or a tap meanwhile reaches the screen.
void styleAsToast(ui::ProgressHUD& hud, const std::string& message) {
    hud.setMode(ui::ProgressHUDMode::Text);
    hud.userInteractionEnabled = false;
    hud.animationType = ui::ProgressHUDAnimation::Zoom;
    hud.setLabelText("提示");
    hud.setDetailsLabelText(toastText(message));
    hud.setMargin(10);
    hud.opacity = 0.5;
    hud.removeFromSuperViewOnHide = true;
}
std::shared_ptr<ui::ProgressHUD> toastOn(const std::shared_ptr<ui::View>& onView,
                                         const std::string& message) {
    // A new HUD per call, so toasts given in a row stack rather than replace each other, and each
    // removes itself after its own 1.5 s.
    auto hud = ui::ProgressHUD::showHUDAddedTo(onView, true);
    styleAsToast(*hud, message);
    hud->hide(true, 1.5);
    return hud;
}
} // namespace

BaseViewController::BaseViewController() = default;
BaseViewController::~BaseViewController() = default;

void BaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Recorded before configUI(); drawnUnderAnotherSession() compares the stored session with it
    // later.
    drawnUnder_ = UserManager::storedSession();
    configUI();
}

bool BaseViewController::drawnUnderAnotherSession() const {
    return drawnUnder_ != UserManager::storedSession();
}

void BaseViewController::configUI() {
    edgesForExtendedLayout = ui::RectEdgeBottom;
    auto nav = navigationController();
    if (nav) nav->navigationBar().setTranslucent(false);
    // Made once with the view and reused by every showLoading(). A configUI() override that skips
    // this call leaves it null, which showLoading() and hideLoading() tolerate.
    progressHud = ui::ProgressHUD::create(view());
    progressHud->opacity = 0.5;
    if (nav) {
        navBarHairlineImageView = findHairlineImageViewUnder(nav->navigationBarShared());
        if (navBarHairlineImageView) navBarHairlineImageView->setHidden(true);
    }
}

std::shared_ptr<ui::ImageView>
BaseViewController::findHairlineImageViewUnder(const std::shared_ptr<ui::View>& view) {
    if (!view) return nullptr;
    if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view); image && image->bounds().height() <= 1.0)
        return image;
    for (const auto& sub : view->subviews())
        if (auto found = findHairlineImageViewUnder(sub)) return found;
    return nullptr;
}

void BaseViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Restyled on every appearance because the bar belongs to the whole stack, so this screen's
    // look returns after another screen on the same stack.
    if (auto nav = navigationController()) {
        auto& bar = nav->navigationBar();
        bar.setTitleTextAttributes(ui::TextAttributes{theme::navigationTitleFont(), gfx::Color::white()});
        bar.setBarTintColor(theme::kBrandBlue);
        bar.setTintColor(gfx::Color::white());
    }
    // Example: registered when the count was 2, an unknown outcome makes it 3. The next appearance
    // stores 3 first and then reloads once; later appearances at 3 reload nothing.
    if (reloadAfterUnknown_ && unknownOutcomesSeen_ != UnknownOutcome::count()) {
        unknownOutcomesSeen_ = UnknownOutcome::count();
        reloadAfterUnknown_();
    }
    // While visible, a 401 answer anywhere brings up the login screen over this screen.
    std::weak_ptr<BaseViewController> weak = weakSelf();
    // A fresh observation on each appearance, held by the token that viewWillDisappear() resets.
    // The weak handle keeps the handler from holding the screen alive.
    needLoginObservation_ = base::NotificationCenter::defaultCenter().addObserver(
        kNotificationNeedLogin, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->showLogin();
        });
}

void BaseViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The list is taken out before any function runs, so a function that calls
    // afterNextAppearance() again queues for the following appearance instead of this loop.
    // clear() leaves the member empty whatever the move left.
    auto waiting = std::move(nextAppearance_);
    nextAppearance_.clear();
    for (auto& fn : waiting)
        fn();
}

void BaseViewController::reloadsAfterUnknownOutcomes(std::function<void()> reload) {
    reloadAfterUnknown_ = std::move(reload);
    unknownOutcomesSeen_ = UnknownOutcome::count();
}

void BaseViewController::afterNextAppearance(std::function<void()> fn) {
    nextAppearance_.push_back(std::move(fn));
}

void BaseViewController::viewWillDisappear(bool animated) {
    // Ended before anything else, so a 401 answer while the screen leaves no longer brings the
    // login screen over it.
    needLoginObservation_.reset();
    // From its first disappearance on, the screen returns to its stack's root when the gesture
    // lock is given up: one observation, as long as the screen lives.
    if (!gestureSetObservation_.active()) {
        std::weak_ptr<BaseViewController> weak = weakSelf();
        gestureSetObservation_ = base::NotificationCenter::defaultCenter().addObserver(
            kNotificationGestureSet, [weak](const base::Notification&) {
                // A screen that an earlier observer's return to the root has already closed has
                // nothing left to return.
                if (auto self = weak.lock(); self && !self->isClosed()) self->popToRoot();
            });
    }
    ui::ViewController::viewWillDisappear(animated);
}

void BaseViewController::showMessage(const std::string& message) {
    showMessageOnView(view(), message);
}

void BaseViewController::showFailure(int64_t code, const std::string& message) {
    // Unlike showMessage(), an empty message still shows the toast, titled alone. A screen without
    // a view shows nothing.
    if (code == BaseRequest::kAnswerDropped || !view()) return;
    toastOn(view(), message);
}

std::shared_ptr<ui::ProgressHUD>
BaseViewController::showMessageOnView(const std::shared_ptr<ui::View>& onView, const std::string& message) {
    if (!onView || message.empty()) return nullptr;
    return toastOn(onView, message);
}

std::shared_ptr<ui::ProgressHUD> BaseViewController::showMessageAboveAll(const std::string& message) {
    if (message.empty()) return nullptr;
    return showRefusalAboveAll(message);
}

std::shared_ptr<ui::ProgressHUD> BaseViewController::showRefusalAboveAll(const std::string& message) {
    auto window = ui::Application::shared().keyWindow();
    if (!window) return nullptr;
    // Made on the key window and added as an overlay rather than into one screen's view, so it
    // belongs to no screen. Unlike toastOn(), it is shown only after styling.
    auto hud = ui::ProgressHUD::create(std::static_pointer_cast<ui::View>(window));
    window->addOverlay(hud);
    styleAsToast(*hud, message);
    hud->show(true);
    hud->hide(true, 1.5);
    return hud;
}

void BaseViewController::showLoading(const std::string& text) {
    if (!progressHud) return;
    // Added again each time because removeFromSuperViewOnHide takes it off the view at every
    // hideLoading().
    view()->addSubview(progressHud);
    progressHud->setLabelText(text);
    progressHud->removeFromSuperViewOnHide = true;
    progressHud->show(true);
}

void BaseViewController::hideLoading() {
    if (progressHud) progressHud->hide(true);
}

void BaseViewController::baseSetup(int type) {
    view()->setBackgroundColor(theme::kBackground);
    // A tab root gets the background only, with no left item.
    if (type == BackButtonNone) return;
    auto button = ui::Button::create(gfx::Rect{0, 0, 11, 17});
    button->setTitle("", ui::StateNormal);
    button->setBackgroundImage(AppImages::named("navigationBar_popBack"), ui::StateNormal);
    std::weak_ptr<BaseViewController> weak = weakSelf();
    // Any other type value still gets the arrow, but with no action and goesBack false, so a tap
    // does nothing.
    if (type == BackButtonDismiss || type == BackButtonPop || type == BackButtonPopToRoot)
        button->addAction(
            [weak, type](ui::Control&) {
                // Weak, so the button held by this screen's navigation item does not keep the
                // screen alive.
                if (auto self = weak.lock()) self->userBack(type);
            },
            ui::TouchUpInside);
    // The arrow goes back: while the stack holds the way back the bar dims it.
    auto item = ui::BarButtonItem::withCustomView(button);
    item->goesBack = type == BackButtonDismiss || type == BackButtonPop || type == BackButtonPopToRoot;
    navigationItem().setLeftBarButtonItems({ui::BarButtonItem::fixedSpace(-5), item});
}

void BaseViewController::userBack(int type) {
    // A step whose work is on its way keeps the user (its stack holds the way back), and says so.
    if (auto nav = navigationController(); nav && nav->userBackHeld()) {
        nav->userBackRefused();
        return;
    }
    switch (type) {
    case BackButtonDismiss:
        dismissVC();
        break;
    case BackButtonPop:
        popVC();
        break;
    case BackButtonPopToRoot:
        popToRoot();
        break;
    default:
        break;
    }
}

void BaseViewController::dismissVC() {
    // The tab bar controller is looked up before the dismissal and its bar shown afterwards;
    // without one, nothing more happens.
    auto tabs = tabBarController();
    dismissViewController(true);
    if (tabs) tabs->tabBar().setHidden(false);
}

void BaseViewController::popToViewControllerAtIndex(int64_t index) {
    auto nav = navigationController();
    // Out-of-range indices do nothing. With a stack of 3, index 0 pops to the root, 2 to the top
    // screen itself, and 3 or -1 are ignored.
    if (!nav || index < 0) return;
    const auto& stack = nav->viewControllers();
    if (int64_t(stack.size()) > index) nav->popToViewController(stack[size_t(index)].get(), true);
}

void BaseViewController::popToRoot() {
    if (auto nav = navigationController()) nav->popToRootViewController(true);
}

void BaseViewController::popVC() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

void BaseViewController::qxPushViewController(const std::shared_ptr<ui::ViewController>& controller,
                                              bool animated) {
    auto nav = navigationController();
    if (!nav || !controller) return;
    // Only the screen the user sees pushes: a second tap that reaches it while its first push
    // slides in, or a delayed push after the user went on, opens nothing over the screen on top.
    if (nav->topViewController().get() != this) return;
    // From a tab root (a stack of one) the pushed screen hides the tab bar. Pushed from deeper, it
    // keeps its own setting.
    if (nav->viewControllers().size() == 1) controller->hidesBottomBarWhenPushed = true;
    nav->pushViewController(controller, animated);
}

namespace {
std::shared_ptr<ui::Button> barButton(const std::string& imageName, const gfx::Rect& frame,
                                      const std::string& title) {
    auto button = ui::Button::create(frame);
    button->titleLabel()->font = gfx::Font::boldSystemFont(15);
    // A non-empty title wins: the image is set only without one, and the bold font is set either
    // way.
    if (!title.empty())
        button->setTitle(title, ui::StateNormal);
    else
        button->setImage(AppImages::named(imageName), ui::StateNormal);
    button->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Right;
    return button;
}
} // namespace

std::shared_ptr<ui::Button>
BaseViewController::createRightUIBarButtonItemWithImage(const std::string& imageName, const gfx::Rect& frame,
                                                        const std::string& title) {
    auto button = barButton(imageName, frame, title);
    navigationItem().setRightBarButtonItems(
        {ui::BarButtonItem::fixedSpace(0), ui::BarButtonItem::withCustomView(button)});
    return button;
}

std::shared_ptr<ui::Button>
BaseViewController::createLeftUIBarButtonItemWithImage(const std::string& imageName, const gfx::Rect& frame,
                                                       const std::string& title) {
    auto button = barButton(imageName, frame, title);
    navigationItem().setLeftBarButtonItems(
        {ui::BarButtonItem::fixedSpace(0), ui::BarButtonItem::withCustomView(button)});
    return button;
}

void BaseViewController::changeStatusBarStyle(int64_t style) {
    setNeedsStatusBarAppearanceUpdate();
    // Only style 1 gives light content; 0 and any other value give the default style.
    ui::Application::shared().setStatusBarStyle(
        style == 1 ? ui::StatusBarStyle::LightContent : ui::StatusBarStyle::Default, false);
}

void BaseViewController::showLogin() {
    UserManager::sharedUserManager().showLoginPage(sharedController());
}

bool BaseViewController::isPending(const std::string& name) const {
    return std::find(pending_.begin(), pending_.end(), name) != pending_.end();
}

bool BaseViewController::afterDelayOnce(const std::string& name, double seconds, std::function<void()> fn) {
    // Example: two taps within `seconds` that both call this with the same name schedule one call;
    // the second returns false.
    if (isPending(name)) return false;
    pending_.push_back(name);
    std::weak_ptr<BaseViewController> weak = weakSelf();
    base::RunLoop::main().after(seconds, [weak, name, fn = std::move(fn)] {
        auto self = weak.lock();
        if (!self) return;
        // The name is freed before fn runs, so fn may schedule the same name again. If the screen
        // is gone, nothing runs and its pending list goes with it.
        std::erase(self->pending_, name);
        fn();
    });
    return true;
}

void BaseViewController::withAccountRecord(std::function<void()> road) {
    if (!sessionStored() || AccountRecord::isCurrent()) {
        road();
        return;
    }
    showLoading("");
    const auto ticket = AccountRecord::ask();
    // Held strongly by both callbacks: the screen lives until the answer comes, so the overlay is
    // hidden even if the user has left.
    auto self = std::static_pointer_cast<BaseViewController>(sharedController());
    AccountRequest(ticket).getAccountDataWithDict(
        base::Value::object(),
        [self, ticket, road = std::move(road)](const base::Value& result) {
            self->hideLoading();
            AccountRecord::storeAnswer(ticket, result);
            // The answer is stored even when the road is not taken because the screen is closed or
            // covered.
            if (!self->isClosed() && self->isTopOfStack()) road();
        },
        [self](int64_t code, const std::string& message) {
            self->hideLoading();
            self->showFailure(code, message);
        });
}

void BaseViewController::emptySecretFields(ui::View& view) {
    if (auto field = dynamic_cast<ui::TextField*>(&view);
        field &&
        (field->secureTextEntry || field->textContentType == ui::TextField::ContentType::OneTimeCode) &&
        !field->text().empty()) {
        field->setText("");
        // EditingChanged lets whatever listens to the field see it emptied, as typing would.
        field->sendActionsForControlEvents(ui::EditingChanged);
    }
    for (const auto& sub : view.subviews())
        emptySecretFields(*sub);
}

bool BaseViewController::isTopOfStack() const {
    auto nav = navigationController();
    return !nav || nav->topViewController().get() == this;
}
