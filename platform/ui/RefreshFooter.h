#pragma once
// The load-more strip after a scroll view's content: pulled up past its height and released, it
// starts refreshing (loading the next page). An automatic one starts as soon as the end of the
// content is reached instead: when the content moves up to its end (by a drag or from code), or,
// for content shorter than the view, when a drag up ends. Either kind starts as well when the
// mouse wheel turns on past the end, and the content moves up to show it loading. When the list
// has no more pages it shows so and ignores pulls until reset. A list that knows it is complete
// says so through `isComplete`. Under a list without items (emptied for a reload, say) the strip
// says nothing until it loads.
#include <functional>
#include <memory>

#include "ui/RefreshControl.h"

namespace ui {

class RefreshFooter : public RefreshControl {
public:
    // Adds a footer running `action` to `scrollView` (replacing an earlier footer).
    static std::shared_ptr<RefreshFooter> attach(const std::shared_ptr<ScrollView>& scrollView,
                                                 std::function<void()> action);
    static std::shared_ptr<RefreshFooter> of(const ScrollView& scrollView);

    static constexpr double height = 44;

    // Starts when the end of the content is reached, rather than on a pull past it.
    bool automaticallyRefresh{false};

    RefreshFooter();

    // Ends refreshing and shows that every page is loaded.
    void endRefreshingWithNoMoreData();
    // Back to pulling for more.
    void resetNoMoreData();

    // Asked whenever the strip's text is set: true while the list holds its last page. The strip
    // then says that everything is loaded (and nothing under an empty list) instead of inviting a
    // pull; a pull still runs the action, which tells the user there is no more.
    std::function<bool()> isComplete;
    // Whether the list holds any item, asked with isComplete: a complete list without items says
    // nothing. Unset, a table's rows are its items (its headers and table header are not), and any
    // content of another scroll view; a list with rows that are no items (a link row) says so here.
    std::function<bool()> hasItems;

protected:
    void scrollViewEvent(ScrollView& scrollView, ScrollEvent event) override;
    void addRefreshInset(ScrollView& scrollView) override;
    void removeRefreshInset(ScrollView& scrollView) override;
    std::string textFor(RefreshState state) const override;

private:
    bool listHasItems() const;
    void follow(ScrollView& scrollView);
    // The automatic start; `lastOffsetY_` tells a move towards the end from one away from it.
    void startAtEnd(ScrollView& scrollView, ScrollEvent event);
    double lastOffsetY_{0};
};

} // namespace ui
