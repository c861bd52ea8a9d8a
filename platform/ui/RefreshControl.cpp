/*
 * Base of both pull strips: attach hangs the strip on a scroll view and sends its scroll events to
 * the subclass's scrollViewEvent. beginRefreshing and endRefreshing move the state, while
 * subclasses add and take back the scroll view's inset. The action runs from a run-loop callback
 * whose id in pendingAction_ is what isStarting, endRefreshing and the destructor check and
 * cancel.
 */
#include "ui/RefreshControl.h"

#include "base/RunLoop.h"
#include "ui/ActivityIndicator.h"
#include "ui/Label.h"

namespace ui {

RefreshControl::RefreshControl(double height) : stripHeight_{height} {
    // Touches go to the scroll view the strip hangs on.
    userInteractionEnabled = false;
    label_ = std::make_shared<Label>();
    label_->font = gfx::Font::boldSystemFont(14);
    label_->textColor = gfx::Color::grey(90);
    label_->textAlignment = gfx::TextAlignment::Center;
    addSubview(label_);
    spinner_ = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::Gray);
    addSubview(spinner_);
}

RefreshControl::~RefreshControl() {
    // Cancelling keeps a gone strip's callback from running; the observer is removed only if the
    // scroll view still lives.
    if (pendingAction_) base::RunLoop::main().cancel(pendingAction_);
    if (auto sv = scrollView_.lock(); sv && observer_) sv->removeScrollObserver(observer_);
}

void RefreshControl::attach(const std::shared_ptr<ScrollView>& scrollView) {
    scrollView_ = scrollView;
    // The observer holds only a weak pointer, so the scroll view keeping it does not keep the
    // strip alive.
    std::weak_ptr<View> weak = sharedAs<View>();
    observer_ = scrollView->addScrollObserver([weak](ScrollView& sv, ScrollEvent e) {
        if (auto self = std::static_pointer_cast<RefreshControl>(weak.lock())) self->scrollViewEvent(sv, e);
    });
    scrollView->addSubview(sharedAs<View>());
    // Sets the text and lays out the label and spinner at the width given before attach.
    setState(RefreshState::Idle);
}

void RefreshControl::detach(ScrollView& scrollView) {
    endRefreshing();
    removeFromSuperview();
    scrollView.removeScrollObserver(observer_);
    observer_ = 0;
}

std::string RefreshControl::statusText() const {
    return label_->text;
}

void RefreshControl::beginRefreshing() {
    if (state_ == RefreshState::Refreshing) {
        // Asked again while refreshing: the newest ask wins. What is on its way is superseded, and
        // the action runs anew (at once when the strip is already in; a strip still sliding in
        // runs it as it would have).
        if (refreshingBegan) refreshingBegan();
        if (!pendingAction_) scheduleAction(0);
        return;
    }
    setState(RefreshState::Refreshing);
    if (auto sv = scrollView_.lock()) addRefreshInset(*sv);
    if (refreshingBegan) refreshingBegan();
    scheduleAction(actsAsItSlidesIn ? 0 : startDelay);
}

void RefreshControl::scheduleAction(double delay) {
    std::weak_ptr<View> weak = sharedAs<View>();
    pendingAction_ = base::RunLoop::main().after(delay, [weak] {
        auto self = std::static_pointer_cast<RefreshControl>(weak.lock());
        if (!self) return;
        // Cleared before the action runs, so isStarting is false inside it and a beginRefreshing
        // made from the action schedules anew.
        self->pendingAction_ = 0;
        // Skips the action if refreshing has ended without this callback being cancelled.
        if (self->isRefreshing() && self->refreshingAction) self->refreshingAction();
    });
}

void RefreshControl::endRefreshing() {
    if (pendingAction_) {
        base::RunLoop::main().cancel(pendingAction_);
        pendingAction_ = 0;
    }
    setState(RefreshState::Idle);
    if (auto sv = scrollView_.lock()) removeRefreshInset(*sv);
}

void RefreshControl::setState(RefreshState state) {
    state_ = state;
    label_->setText(textFor(state));
    if (state == RefreshState::Refreshing)
        spinner_->startAnimating();
    else
        spinner_->stopAnimating();
    place();
}

void RefreshControl::place() {
    double w = width();
    gfx::Size text = label_->sizeThatFits({w, stripHeight_});
    label_->setFrame({0, 0, w, stripHeight_});
    // The spinner stands 30 points left of the centred text: width 320 and text 100 wide put it at
    // x 80, and a 44-high strip at y 12.
    spinner_->setFrame({(w - text.width) / 2 - 30, (stripHeight_ - 20) / 2, 20, 20});
}

} // namespace ui
