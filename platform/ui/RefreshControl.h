#pragma once
// What the pull-to-refresh header and the load-more footer share: a strip attached to a scroll
// view (a table) that watches its drags, a state, and the action it runs when refreshing starts.
// Starting from code runs the action once, after the short start animation (or as it starts, for
// a strip that acts as it slides in); starting while already refreshing runs the action again (the
// newest ask wins: the reload asked for is never swallowed by the one on its way).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/ScrollView.h"
#include "ui/View.h"

namespace ui {

class ActivityIndicator;
class Label;

enum class RefreshState { Idle, Pulling, Refreshing, NoMoreData };

class RefreshControl : public View {
public:
    ~RefreshControl() override;

    // Runs each time refreshing starts.
    std::function<void()> refreshingAction;
    // Runs at once when refreshing begins, before the strip slides in and the action runs (what
    // the pull supersedes is known from the moment it is made).
    std::function<void()> refreshingBegan;

    RefreshState state() const { return state_; }
    bool isRefreshing() const { return state_ == RefreshState::Refreshing; }
    // Refreshing has begun and its action has not run yet (the strip is still sliding in).
    bool isStarting() const { return isRefreshing() && pendingAction_ != 0; }
    void beginRefreshing();
    void endRefreshing();

    std::shared_ptr<ScrollView> scrollView() const { return scrollView_.lock(); }
    // The text shown now (for tests and screenshots).
    std::string statusText() const;

    // How long the strip takes to slide into view before the action runs.
    static constexpr double startDelay = 0.25;
    // The action runs as the strip starts to slide in (on the loop's next turn) instead of once it
    // is in: for a screen whose load should not wait for the strip's animation.
    bool actsAsItSlidesIn{false};

protected:
    explicit RefreshControl(double height);
    void attach(const std::shared_ptr<ScrollView>& scrollView);
    // Ends this strip and takes it off its scroll view (a new strip of the same kind replaces it).
    void detach(ScrollView& scrollView);
    void setState(RefreshState state);
    virtual void scrollViewEvent(ScrollView& scrollView, ScrollEvent event) = 0;
    // The scroll view's extra inset while refreshing, and taking it back.
    virtual void addRefreshInset(ScrollView& scrollView) = 0;
    virtual void removeRefreshInset(ScrollView& scrollView) = 0;
    virtual std::string textFor(RefreshState state) const = 0;
    void place();

    double stripHeight_;
    std::weak_ptr<ScrollView> scrollView_;
    uint64_t observer_{0};
    bool insetAdded_{false};

private:
    void scheduleAction(double delay);

    RefreshState state_{RefreshState::Idle};
    uint64_t pendingAction_{0};
    std::shared_ptr<Label> label_;
    std::shared_ptr<ActivityIndicator> spinner_;
};

} // namespace ui
