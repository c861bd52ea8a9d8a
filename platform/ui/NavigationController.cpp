/*
 * Keeps a stack of child view controllers, mirrors it into the bar's items, and shows only the top
 * screen's view, below the bar. Push, pop and setViewControllers first call finishNow on any
 * running transition and change stack_. They then call stackChanged and hand the old and new top
 * to move. move either swaps views silently or runs appearance calls and a slide, and lets go of
 * the leaving screens when the transition ends. Back requests from the bar's button or a right
 * swipe go through userBack. While any token from holdUserBack lives, userBack calls the newest
 * hold's answer instead of popping, and the bar shows the back views dimmed.
 */
#include "ui/NavigationController.h"

#include <algorithm>

#include "base/Log.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"
#include "ui/View.h"

namespace ui {

NavigationController::NavigationController() : bar_{std::make_shared<NavigationBar>()} {
    // The bar is owned by this controller and cleared in the destructor, so `this` is safe here.
    bar_->onBack = [this] { userBack(); };
}

NavigationController::~NavigationController() {
    bar_->onBack = nullptr;
}

// A null root leaves the stack empty.
std::shared_ptr<NavigationController>
NavigationController::create(const std::shared_ptr<ViewController>& root) {
    auto nav = std::make_shared<NavigationController>();
    if (root) nav->setViewControllers({root}, false);
    return nav;
}

NavigationBar& NavigationController::navigationBar() {
    return *bar_;
}
std::shared_ptr<NavigationBar> NavigationController::navigationBarShared() {
    return bar_;
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

// The bar is added first, and content views are always inserted below it, so it stays on top. Both
// gesture hooks hold the controller weakly because the view, which this controller owns, keeps
// them.
void NavigationController::loadView() {
    auto v = std::make_shared<View>(Screen::main().bounds());
    setView(v);
    v->addSubview(bar_);
    std::weak_ptr<ViewController> weakSelf = sharedController();
    backSwipe_ = std::make_shared<SwipeGestureRecognizer>([weakSelf](GestureRecognizer&) {
        auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock());
        if (self && self->swipeBackPossible()) self->userBack();
    });
    backSwipe_->direction = SwipeRight;
    // A held stack still takes the swipe: it is answered rather than lost.
    backSwipe_->shouldReceiveTouch = [weakSelf](GestureRecognizer&, const Touch&) {
        auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock());
        return self && self->swipeBackPossible();
    };
    v->addGestureRecognizer(backSwipe_);
    installTopSilently();
    layoutChildViews();
}

// A swipe back needs a screen below, a top screen that allows it, and no transition in progress.
bool NavigationController::swipeBackPossible() const {
    return stack_.size() > 1 && !stack_.back()->interactivePopDisabled && !transition_.active();
}

void NavigationController::userBack() {
    if (userBackHeld())
        userBackRefused();
    else
        popViewController(true);
}

// Only weak references to holds are kept, so a hold lasts as long as the caller keeps the returned
// pointer. Expired entries are pruned on each new hold. When the last copy is released, its
// deleter recomputes the bar's held state, unless the controller is already gone.
std::shared_ptr<void> NavigationController::holdUserBack(std::function<void()> answer) {
    std::erase_if(backHolds_, [](const BackHold& h) { return h.hold.expired(); });
    // Letting go of the hold tells the bar, while this stack lives.
    std::weak_ptr<ViewController> weakSelf = sharedController();
    std::shared_ptr<void> hold(new char(0), [weakSelf](char* p) {
        delete p;
        if (auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock()))
            self->backHoldsChanged();
    });
    backHolds_.push_back({hold, std::move(answer)});
    backHoldsChanged();
    return hold;
}

bool NavigationController::userBackHeld() const {
    for (const auto& h : backHolds_)
        if (!h.hold.expired()) return true;
    return false;
}

// The newest live hold that has an answer is the only one called. A newer hold without an answer
// is passed over in favour of an older one.
void NavigationController::userBackRefused() {
    for (auto it = backHolds_.rbegin(); it != backHolds_.rend(); ++it) {
        if (it->hold.expired() || !it->answer) continue;
        // A copy: the answer may make or let go of holds.
        auto answer = it->answer;
        answer();
        return;
    }
}

void NavigationController::backHoldsChanged() {
    bar_->setBackHeld(userBackHeld());
}

// Appearance calls go only to the top screen; screens below it are off screen.
std::vector<std::shared_ptr<ViewController>> NavigationController::childViewControllersForAppearance() const {
    if (stack_.empty()) return {};
    return {stack_.back()};
}

void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/) {
    barHidden_ = hidden;
    bar_->setHidden(hidden);
    layoutChildViews();
}

// The content starts below the status bar and the bar unless the bar is hidden, or it is
// translucent and the screen extends under its top edge. It stops above the tab bar when one is
// shown, unless that bar is translucent and the screen extends under its bottom edge. The height
// never goes below 0.
gfx::Rect NavigationController::contentFrameFor(const ViewController& controller) {
    gfx::Rect b = isViewLoaded() ? view()->bounds() : Screen::main().bounds();
    double top = 0;
    if (!barHidden_ && !(bar_->isTranslucent() && (controller.edgesForExtendedLayout & RectEdgeTop))) {
        top = Screen::statusBarHeight + Screen::navigationBarHeight;
    }
    double bottom = 0;
    if (auto tab = tabBarController()) {
        const TabBar& tabBar = tab->tabBar();
        if (!tabBar.isHidden() &&
            (!tabBar.isTranslucent() || !(controller.edgesForExtendedLayout & RectEdgeBottom))) {
            bottom = Screen::tabBarHeight;
        }
    }
    return {0, top, b.width(), std::max(0.0, b.height() - top - bottom)};
}

void NavigationController::layoutChildViews() {
    if (!isViewLoaded()) return;
    gfx::Rect b = view()->bounds();
    bar_->setFrame({0, Screen::statusBarHeight, b.width(), Screen::navigationBarHeight});
    // During a transition the slide owns the frames; its completion calls this again.
    if (transition_.active()) return;
    if (auto top = topViewController(); top && top->isViewLoaded()) {
        top->view()->setFrame(contentFrameFor(*top));
        top->layoutChildViews();
    }
}

// The bar gets one item per stack entry, bottom first.
void NavigationController::stackChanged() {
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& vc : stack_)
        items.push_back(vc->navigationItemShared());
    bar_->setItems(std::move(items));
    if (auto tab = tabBarController()) tab->updateTabBarVisibility();
}

// No appearance calls are made here. Views of other children that still sit in the container are
// taken off, and the top's view is put in below the bar and sized.
void NavigationController::installTopSilently() {
    if (!isViewLoaded()) return;
    auto top = topViewController();
    for (auto& child : childViewControllers()) {
        if (child != top && child->isViewLoaded() && child->view()->superviewPtr() == view().get()) {
            child->view()->removeFromSuperview();
        }
    }
    if (!top) return;
    const auto& v = top->view();
    if (v->superviewPtr() != view().get()) view()->insertSubviewBelow(v, bar_.get());
    v->setFrame(contentFrameFor(*top));
    top->layoutChildViews();
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool animated) {
    if (!controller) return;
    // Each instance may be on the stack once, and a screen owned by a parent or a presenter is
    // refused; both cases are logged and nothing changes.
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
        base::Log::line("Pushing the same view controller instance more than once is not supported " +
                        controller->debugName());
        return;
    }
    if (controller->parentViewController() || controller->presentingViewController()) {
        base::Log::line("Pushing a view controller that belongs elsewhere is not supported " +
                        controller->debugName());
        return;
    }
    // finishNow runs first, so from is the settled top and not one still sliding.
    transition_.finishNow();
    auto from = topViewController();
    addChildViewController(controller);
    stack_.push_back(controller);
    stackChanged();
    move(from, controller, animated, Direction::Forward, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    if (stack_.size() < 2) return nullptr;
    // The screen popped is the old top, which is the last entry of the popped range.
    auto popped = popToViewController(stack_[stack_.size() - 2].get(), animated);
    return popped.empty() ? nullptr : popped.back();
}

NavigationController::Stack NavigationController::popToRootViewController(bool animated) {
    // A stack of one also returns empty, since its root is already the top.
    if (stack_.empty()) return {};
    return popToViewController(stack_.front().get(), animated);
}

NavigationController::Stack NavigationController::popToViewController(const ViewController* controller,
                                                                      bool animated) {
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](auto& vc) { return vc.get() == controller; });
    // The stack is unchanged when the controller is not on it or is already the top.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    transition_.finishNow();
    auto from = stack_.back();
    Stack popped(it + 1, stack_.end());
    stack_.erase(it + 1, stack_.end());
    auto to = stack_.back();
    stackChanged();
    move(from, to, animated, Direction::Back, popped);
    return popped;
}

void NavigationController::setViewControllers(Stack controllers, bool animated) {
    // Null entries are dropped before anything is compared.
    controllers.erase(std::remove(controllers.begin(), controllers.end(), nullptr), controllers.end());
    transition_.finishNow();
    auto from = topViewController();
    Stack old = stack_;
    auto wasOn = [&old](const std::shared_ptr<ViewController>& vc) {
        return std::find(old.begin(), old.end(), vc) != old.end();
    };
    // Screens in the old stack but not in the new one leave; screens kept keep their parent link.
    Stack leaving;
    for (auto& old : stack_) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            leaving.push_back(old);
    }
    for (auto& vc : controllers)
        addChildViewController(vc);
    stack_ = std::move(controllers);
    stackChanged();
    auto to = topViewController();
    // With an empty new stack there is no top to move to. The leaving screens are let go at once,
    // then the container is cleared silently.
    if (!to) {
        for (auto& vc : leaving)
            vc->removeFromParentViewController();
        installTopSilently();
        return;
    }
    // Back when the old top leaves and the new top was already on the stack.
    bool fromLeaves = std::find(leaving.begin(), leaving.end(), from) != leaving.end();
    // [A,B,C] to [A,B] goes back, since C leaves and B was on. [A,B] to [A,B,C] goes forward,
    // since B stays. [A,B] to [D] also goes forward, since D is new.
    Direction direction = (fromLeaves && wasOn(to)) ? Direction::Back : Direction::Forward;
    move(from, to, animated, direction, leaving);
}

void NavigationController::move(const std::shared_ptr<ViewController>& from,
                                const std::shared_ptr<ViewController>& to, bool animated, Direction direction,
                                Stack leaving) {
    std::weak_ptr<ViewController> weakSelf = sharedController();
    // A leaving screen is kept if it is back on the stack by the time this runs, for example after
    // a later setViewControllers put it back.
    auto release = [weakSelf](const Stack& gone) {
        auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock());
        for (auto& vc : gone) {
            bool stillOn =
                self && std::find(self->stack_.begin(), self->stack_.end(), vc) != self->stack_.end();
            if (!stillOn) vc->removeFromParentViewController();
        }
    };
    AppearanceState state = appearanceState();
    // Nothing slides when the container has no view, there is no old top, the top did not change,
    // or the stack is not on screen or coming on. The view swap is then silent.
    if (!isViewLoaded() || !from || from == to ||
        (state != AppearanceState::Appeared && state != AppearanceState::Appearing)) {
        // The views of the screens leaving go while they are still children (installTopSilently
        // takes off the views of the children below the top), then the screens themselves.
        installTopSilently();
        release(leaving);
        return;
    }
    const auto& container = view();
    const auto& toView = to->view();
    gfx::Rect target = contentFrameFor(*to);
    if (toView->superviewPtr() != container.get()) container->insertSubviewBelow(toView, bar_.get());
    // A push slides over the screen below; a pop slides the top screen off over the one below.
    if (direction == Direction::Back && from->isViewLoaded())
        container->insertSubviewBelow(toView, from->view().get());
    toView->setFrame(target);
    to->layoutChildViews();

    // While the stack itself is still appearing, the old top goes at once and the new one begins
    // appearing without animation. Its end call is left to the stack's own appearance.
    if (state == AppearanceState::Appearing) {
        // The stack is still coming on screen: the new top appears with it.
        from->beginAppearanceTransition(false, false);
        if (from->isViewLoaded()) from->view()->removeFromSuperview();
        from->endAppearanceTransition();
        to->beginAppearanceTransition(true, false);
        release(leaving);
        return;
    }

    from->beginAppearanceTransition(false, animated);
    to->beginAppearanceTransition(true, animated);

    auto fromView = from->isViewLoaded() ? from->view() : nullptr;
    if (animated && fromView) {
        double w = container->bounds().width();
        gfx::Rect fromFrame = fromView->frame();
        // On a 375-wide container a push starts the new view at x 375 and moves the old one to
        // -112.5. A pop starts the new view at -112.5 and slides the old one to 375.
        if (direction == Direction::Forward) {
            toView->setFrame(target.offsetBy(w, 0));
            View::animate(transitionDuration, [&] {
                toView->setFrame(target);
                fromView->setFrame(fromFrame.offsetBy(-w * 0.3, 0));
            });
        } else {
            toView->setFrame(target.offsetBy(-w * 0.3, 0));
            View::animate(transitionDuration, [&] {
                toView->setFrame(target);
                fromView->setFrame(fromFrame.offsetBy(w, 0));
            });
        }
    }

    std::weak_ptr<ViewController> weakFrom = from, weakTo = to;
    // Touches are ignored only for an animated move, until the completion resets the returned
    // value.
    if (animated) touchesIgnored_ = Application::shared().ignoreInteractionEvents();
    // The completion holds only weak references to the controllers, so none of them is kept alive
    // by a pending transition.
    transition_.start(animated, transitionDuration, [weakSelf, weakFrom, weakTo, leaving, release] {
        auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock());
        if (self) self->touchesIgnored_.reset();
        auto f = weakFrom.lock();
        auto t = weakTo.lock();
        // The old top's view is kept if it is the top again by the time the completion runs, for
        // example after a push followed by a pop.
        if (f && f->isViewLoaded() && (!self || self->topViewController() != f)) {
            f->view()->removeFromSuperview();
        }
        if (f) f->endAppearanceTransition();
        if (t) t->endAppearanceTransition();
        release(leaving);
        // Layout skipped during the transition is done once it ends.
        if (self) self->layoutChildViews();
    });
}

} // namespace ui
