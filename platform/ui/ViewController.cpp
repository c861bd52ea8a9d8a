/*
 * Runs a screen's lifecycle: it loads the view on first use, keeps the parent and child links,
 * sends the appearance calls down to children, and presents or dismisses full-screen controllers
 * over a window. Presentation links live only on the outermost controller of a parent chain
 * (presentationRoot), so a child inside a container presents and dismisses through that container.
 * Each presentation or dismissal begins its appearance transitions at once and ends them in a
 * callback started on `presentation_`, which holds only weak references. A process-wide record
 * counts calls that reach out from screens already closed, as isClosed defines it.
 */
#include "ui/ViewController.h"

#include <cxxabi.h>

#include <cstdio>
#include <typeinfo>

#include "base/Log.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/TabBarItem.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {

// How long a modal presentation or dismissal slides or fades.
constexpr double kModalDuration = 0.4;

// Returns null when the view is missing or its window is not a Window.
std::shared_ptr<Window> windowOf(const std::shared_ptr<View>& view) {
    if (!view) return nullptr;
    return std::dynamic_pointer_cast<Window>(view->window());
}

} // namespace

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // Unlinks the view from this controller so that its responder chain no longer reaches it.
    if (view_) view_->nextResponderOverride.reset();
}

const std::shared_ptr<View>& ViewController::view() {
    // `loadingView_` stops a loadView that calls view() from loading again; viewDidLoad runs once,
    // after the flag is cleared.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        // A loadView override that sets no view still leaves a screen-sized empty view.
        if (!view_) setView(std::make_shared<View>(Screen::main().bounds()));
        loadingView_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // The old view stops routing responder calls here before the new one is linked.
    if (view_) view_->nextResponderOverride.reset();
    view_ = std::move(view);
    if (view_) view_->nextResponderOverride = weak_from_this();
}

void ViewController::loadView() {
    setView(std::make_shared<View>(Screen::main().bounds()));
}

void ViewController::setTitle(const std::string& title) {
    title_ = title;
    // Both items are made here if missing, so setting a title creates them.
    navigationItem().setTitle(title);
    tabBarItem().setTitle(title);
}

NavigationItem& ViewController::navigationItem() {
    return *navigationItemShared();
}

std::shared_ptr<NavigationItem> ViewController::navigationItemShared() {
    if (!navigationItem_) {
        navigationItem_ = std::make_shared<NavigationItem>();
        // A lazily made item takes the title set so far.
        navigationItem_->setTitle(title_);
    }
    return navigationItem_;
}

TabBarItem& ViewController::tabBarItem() {
    return *tabBarItemShared();
}

std::shared_ptr<TabBarItem> ViewController::tabBarItemShared() {
    if (!tabBarItem_) tabBarItem_ = std::make_shared<TabBarItem>(title_, nullptr);
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    tabBarItem_ = std::move(item);
}

// ---- containment ------------------------------------------------------------------------------

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    // A null child or this controller itself is ignored.
    if (!child || child.get() == this) return;
    // Adding a child a second time changes nothing.
    if (child->parent_.lock().get() == this) return;
    // Detaches the child from any earlier parent first, so it is in one children list only.
    child->removeFromParentViewController();
    children_.push_back(child);
    // The parent link is weak, while the parent's children list holds the strong reference.
    child->parent_ = std::static_pointer_cast<ViewController>(shared_from_this());
    didAddChild(*child);
}

// Clears the link before the early return, so a parent already destroyed still leaves no stale
// weak link.
void ViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    parent_.reset();
    if (!parent) return;
    auto& list = parent->children_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        // Only the first matching entry is erased.
        if (it->get() == this) {
            list.erase(it);
            break;
        }
    }
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    noteCallWhenClosed("asked for its navigation controller");
    // Starts at the parent, not at this controller, and the first match up the chain wins.
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    noteCallWhenClosed("asked for its tab bar controller");
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto tab = std::dynamic_pointer_cast<TabBarController>(p)) return tab;
    }
    return nullptr;
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    // A controller whose view was never loaded ends the chain.
    if (!view_) return nullptr;
    return view_->superview();
}

std::string ViewController::debugName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // When demangling fails, the mangled name is used as it stands.
    std::string name = (status == 0 && readable) ? readable : mangled;
    std::free(readable);
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + name + ": " + address + ">";
}

// ---- appearance -------------------------------------------------------------------------------

std::vector<std::shared_ptr<ViewController>> ViewController::childViewControllersForAppearance() const {
    std::vector<std::shared_ptr<ViewController>> result;
    if (!view_) return result;
    for (const auto& child : children_) {
        // For example, a child whose view is loaded but not yet added inside this view gets no
        // appearance calls.
        if (child->view_ && child->view_->isDescendantOfView(view_.get())) result.push_back(child);
    }
    return result;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        // A screen that is already visible hears no second viewWillAppear; appearing loads the
        // view first.
        if (isVisible()) return;
        view();
        appearance_ = AppearanceState::Appearing;
    } else {
        if (appearance_ == AppearanceState::Disappeared || appearance_ == AppearanceState::Disappearing)
            return;
        appearance_ = AppearanceState::Disappearing;
    }
    appearanceAnimated_ = animated;
    // Holds this controller while its overrides run, so that they may drop its last outside
    // reference.
    auto keepAlive = shared_from_this();
    // While the depth is above zero, isClosed reports false, so the screen's own appearance calls
    // are not counted as late calls.
    ++appearanceCallDepth_;
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    --appearanceCallDepth_;
    // Children follow their parent, so a parent's viewWillAppear comes before its children's.
    for (const auto& child : childViewControllersForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto keepAlive = shared_from_this();
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        everAppeared_ = true;
        ++appearanceCallDepth_;
        viewDidAppear(appearanceAnimated_);
        --appearanceCallDepth_;
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        ++appearanceCallDepth_;
        viewDidDisappear(appearanceAnimated_);
        --appearanceCallDepth_;
    } else {
        // Without a transition begun, neither this controller nor its children hear a did-call.
        return;
    }
    for (const auto& child : childViewControllersForAppearance())
        child->endAppearanceTransition();
}

// ---- modal presentation -----------------------------------------------------------------------

ViewController* ViewController::presentationRoot() {
    ViewController* vc = this;
    // Walks the weak parent links up to the outermost controller.
    while (auto p = vc->parent_.lock())
        vc = p.get();
    return vc;
}

const ViewController* ViewController::presentationRoot() const {
    const ViewController* vc = this;
    while (auto p = vc->parent_.lock())
        vc = p.get();
    return vc;
}

// ---- closed screens ---------------------------------------------------------------------------

namespace {

// How many descriptions of calls to closed screens are kept for a failure message.
constexpr size_t kClosedCallLogSize = 8;

struct ClosedScreenCalls {
    int count{0};
    std::vector<std::string> log;
};

ClosedScreenCalls& closedScreenCallRecord() {
    static ClosedScreenCalls record;
    return record;
}

} // namespace

bool ViewController::isClosed() const {
    const ViewController* root = presentationRoot();
    // A screen inside its own or its root's appearance calls counts as not closed.
    if (appearanceCallDepth_ > 0 || root->appearanceCallDepth_ > 0) return false;
    // A screen that never appeared, or that has not fully disappeared, is not closed.
    if (!root->everAppeared_ || root->appearance_ != AppearanceState::Disappeared) return false;
    if (root->presented_ || root->presenting_.lock()) return false;
    return !windowOf(root->view_);
}

void ViewController::noteCallWhenClosed(const char* what) const {
    if (!isClosed()) return;
    auto& record = closedScreenCallRecord();
    ++record.count;
    // Every call is counted, but only the first eight are described, keeping the failure message
    // short.
    if (record.log.size() < kClosedCallLogSize) record.log.push_back(debugName() + " " + what);
}

int ViewController::closedScreenCalls() {
    return closedScreenCallRecord().count;
}

std::vector<std::string> ViewController::closedScreenCallLog() {
    return closedScreenCallRecord().log;
}

void ViewController::resetClosedScreenCalls() {
    // Clears both the count and the log.
    closedScreenCallRecord() = {};
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    // Asked of the root, so that any controller inside a presenting container sees what that
    // container presents.
    return presentationRoot()->presented_;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    return presentationRoot()->presenting_.lock();
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    noteCallWhenClosed("presented a screen");
    if (!controller) return;
    ViewController* root = presentationRoot();
    if (root->presented_) {
        base::Log::line("Warning: Attempt to present " + controller->debugName() + " on " +
                        root->debugName() + " which is already presenting " + root->presented_->debugName());
        return;
    }
    // A screen on its way out cannot take a new one: what it presented would leave with it and be
    // left on screen without a presenter.
    if (root->beingDismissed_) {
        base::Log::line("Warning: Attempt to present " + controller->debugName() + " on " +
                        root->debugName() + " while it is being dismissed!");
        return;
    }
    // Refuses this root itself, a controller that sits in a container, and one that is already
    // presented elsewhere.
    if (controller.get() == root || controller->parentViewController() || controller->presenting_.lock()) {
        base::Log::line("Application tried to present modally an active controller " +
                        controller->debugName() + ".");
        return;
    }
    // Presenting needs the root's view to be in a window, since the presented view goes into that
    // same window.
    auto window = windowOf(root->view_);
    if (!window) {
        base::Log::line("Warning: Attempt to present " + controller->debugName() + " on " +
                        root->debugName() + " whose view is not in the window hierarchy!");
        return;
    }
    auto rootShared = root->sharedController();
    root->presented_ = controller;
    controller->presenting_ = rootShared;
    controller->beingPresented_ = true;

    // view() loads the presented controller's view on first presentation.
    const auto& shown = controller->view();
    gfx::Rect bounds = window->bounds();
    shown->setFrame(bounds);
    shown->setAlpha(1);
    controller->layoutChildViews();
    // Added under any window overlays, so overlays stay on top.
    window->insertPresentedView(shown);

    // The covered screen begins disappearing before the new screen begins appearing, the order in
    // which their will-calls arrive.
    root->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);

    if (animated) {
        if (controller->modalTransitionStyle == ModalTransitionStyle::CrossDissolve) {
            shown->setAlpha(0);
            View::animate(kModalDuration, [&] { shown->setAlpha(1); });
        } else {
            // Cover-vertical starts one screen height lower: for bounds of height 812, the frame
            // starts at y 812 and slides up to 0.
            shown->setFrame(bounds.offsetBy(0, bounds.height()));
            View::animate(kModalDuration, [&] { shown->setFrame(bounds); });
        }
    }

    std::weak_ptr<ViewController> weakRoot = rootShared;
    std::weak_ptr<ViewController> weakShown = controller;
    // The callback holds weak references only, so a pending transition does not keep either
    // controller alive.
    root->presentation_.start(
        animated, kModalDuration, [weakRoot, weakShown, completion = std::move(completion)] {
            auto presenter = weakRoot.lock();
            auto presented = weakShown.lock();
            if (presented) {
                presented->beingPresented_ = false;
                presented->endAppearanceTransition();
            }
            if (presenter) {
                presenter->endAppearanceTransition();
                // A full-screen presentation takes the covered screen out of the window.
                if (presented && presenter->presented_ == presented && presenter->view_) {
                    presenter->view_->removeFromSuperview();
                }
            }
            if (completion) completion();
        });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    noteCallWhenClosed("asked to dismiss");
    ViewController* root = presentationRoot();
    if (root->presented_) {
        root->dismissPresented(animated, std::move(completion));
        return;
    }
    if (auto presenter = root->presenting_.lock())
        presenter->dismissPresented(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
    // Checked again below because finishing a pending transition can run a dismissal callback that
    // clears `presented_`.
    if (!presented_) return;
    presentation_.finishNow();
    if (!presented_) return;
    auto keepAlive = sharedController();

    std::vector<std::shared_ptr<ViewController>> chain;
    // Follows the presented links upward: if A presents B and B presents C, the chain is [B, C]
    // and C is the top.
    for (auto c = presented_; c; c = c->presented_)
        chain.push_back(c);
    auto top = chain.back();
    // A dismissal already running for this chain ends it; asking again changes nothing.
    if (top->beingDismissed_) return;
    // Settles any transition still pending in the chain before the views are moved.
    for (auto& c : chain)
        c->presentation_.finishNow();

    // The covered screen comes back under the lowest presented one.
    auto window = windowOf(chain.front()->view_);
    if (!window) window = windowOf(top->view_);
    if (window && view_) {
        view_->setFrame(window->bounds());
        // In the A, B, C example, A's view goes back right below B's view, or to the bottom of the
        // window if B's view is not directly in it.
        if (chain.front()->view_ && chain.front()->view_->superviewPtr() == window.get()) {
            window->insertSubviewBelow(view_, chain.front()->view_.get());
        } else if (!view_->superviewPtr()) {
            window->insertSubview(view_, 0);
        }
        layoutChildViews();
    }
    // Screens between this one and the top leave at once, without appearance calls: they are
    // already covered.
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        // In that example, only B's view is removed here; C's view stays up until its leave
        // animation ends.
        if (chain[i]->view_) chain[i]->view_->removeFromSuperview();
    }

    // Marking the top as being dismissed makes a second dismissal request, and any presentation on
    // it, a no-op until the callback clears it.
    top->beingDismissed_ = true;
    top->beginAppearanceTransition(false, animated);
    beginAppearanceTransition(true, animated);

    if (animated && top->view_) {
        auto leaving = top->view_;
        if (top->modalTransitionStyle == ModalTransitionStyle::CrossDissolve) {
            View::animate(kModalDuration, [&] { leaving->setAlpha(0); });
        } else {
            gfx::Rect f = leaving->frame();
            // Cover-vertical slides the leaving view down by one full height.
            View::animate(kModalDuration, [&] { leaving->setFrame(f.offsetBy(0, f.height())); });
        }
    }

    std::weak_ptr<ViewController> weakSelf = keepAlive;
    std::vector<std::weak_ptr<ViewController>> weakChain(chain.begin(), chain.end());
    presentation_.start(animated, kModalDuration, [weakSelf, weakChain, completion = std::move(completion)] {
        auto self = weakSelf.lock();
        auto topNow = weakChain.back().lock();
        // The links go first: by the time the presenter hears viewDidAppear it presents nothing,
        // so it may present again from there, as on the phone.
        for (const auto& w : weakChain) {
            if (auto c = w.lock()) {
                c->presenting_.reset();
                c->presented_.reset();
            }
        }
        // Also clears the link when the chain's controllers are already gone.
        if (self) self->presented_.reset();
        if (self) self->endAppearanceTransition();
        if (topNow) {
            topNow->endAppearanceTransition();
            topNow->beingDismissed_ = false;
            if (topNow->view_) {
                topNow->view_->removeFromSuperview();
                // The alpha goes back to 1, so a cross-dissolved screen is not invisible when it
                // is shown again.
                topNow->view_->setAlpha(1);
            }
        }
        if (completion) completion();
    });
}

} // namespace ui
