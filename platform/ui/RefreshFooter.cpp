/*
 * Load-more strip: attach replaces any footer already on the scroll view, places the new one under
 * the content and hooks it up. Each scroll event first re-follows the content's end. It then
 * decides whether to begin refreshing, in startAtEnd for an automatic footer or by pull distance
 * otherwise. textFor picks the text from the state, isComplete and listHasItems.
 */
#include "ui/RefreshFooter.h"

#include "ui/TableView.h"

namespace ui {

RefreshFooter::RefreshFooter() : RefreshControl(height) {}

std::shared_ptr<RefreshFooter> RefreshFooter::attach(const std::shared_ptr<ScrollView>& scrollView,
                                                     std::function<void()> action) {
    if (!scrollView) return nullptr;
    if (auto old = of(*scrollView)) old->detach(*scrollView);
    auto footer = std::make_shared<RefreshFooter>();
    footer->refreshingAction = std::move(action);
    // Sets the frame first, so the state set by the base attach lays out at the scroll view's
    // width.
    footer->follow(*scrollView);
    footer->RefreshControl::attach(scrollView);
    return footer;
}

std::shared_ptr<RefreshFooter> RefreshFooter::of(const ScrollView& scrollView) {
    for (auto& sub : scrollView.subviews()) {
        if (auto f = std::dynamic_pointer_cast<RefreshFooter>(sub)) return f;
    }
    return nullptr;
}

void RefreshFooter::follow(ScrollView& sv) {
    gfx::Rect f{0, sv.contentSize().height, sv.bounds().width(), height};
    // Lays out again only when the frame moved or resized; the text is checked every time, since
    // isComplete and the item count can change without a state change.
    if (frame() != f) {
        setFrame(f);
        place();
    }
    // The list may have become complete (or empty, or filled) since the text was set.
    if (statusText() != textFor(state())) setState(state());
}

void RefreshFooter::startAtEnd(ScrollView& sv, ScrollEvent event) {
    const double y = sv.contentOffset().y;
    const double previous = lastOffsetY_;
    lastOffsetY_ = y;
    const gfx::EdgeInsets inset = sv.contentInset();
    // Example: bounds 600 high, top inset 64, content 500: 564 does not exceed 600, so only a drag
    // that ends above the rest offset starts loading.
    const bool fillsView = inset.top + sv.contentSize().height > sv.bounds().height();
    if (fillsView) {
        // Only a move towards the end (y above the last offset) that reaches it starts, so resting
        // at the end or bouncing back from it does not.
        if (event == ScrollEvent::DidScroll && y > previous && y >= sv.maxContentOffset().y)
            beginRefreshing();
    } else if (event == ScrollEvent::DidEndDragging && y > sv.minContentOffset().y) {
        beginRefreshing();
    }
}

void RefreshFooter::scrollViewEvent(ScrollView& sv, ScrollEvent event) {
    follow(sv);
    if (state() == RefreshState::Refreshing || state() == RefreshState::NoMoreData) {
        // Still tracked, so startAtEnd compares against the current place once the strip is idle
        // again.
        lastOffsetY_ = sv.contentOffset().y;
        return;
    }
    if (event == ScrollEvent::WheelPastEnd) {
        // As a drag past the end would: the strip loads, in view under the content.
        beginRefreshing();
        // Runs after beginRefreshing, whose bottom inset is in place by then.
        sv.setContentOffset(sv.maxContentOffset());
        lastOffsetY_ = sv.contentOffset().y;
        return;
    }
    if (automaticallyRefresh) {
        startAtEnd(sv, event);
        return;
    }
    // How far the content is pulled up past its end.
    double past = sv.contentOffset().y - sv.maxContentOffset().y;
    if (event == ScrollEvent::DidScroll && sv.isDragging()) {
        // Example: pulled 50 points past the end, 50 ≥ 44 shows Pulling; back to 30, Idle again.
        setState(past >= height ? RefreshState::Pulling : RefreshState::Idle);
    } else if (event == ScrollEvent::DidEndDragging) {
        if (past >= height)
            beginRefreshing();
        else if (state() == RefreshState::Pulling)
            setState(RefreshState::Idle);
    }
}

void RefreshFooter::addRefreshInset(ScrollView& sv) {
    if (insetAdded_) return;
    // The flag keeps add and remove paired, so beginning twice adds the 44 points once.
    insetAdded_ = true;
    gfx::EdgeInsets inset = sv.contentInset();
    inset.bottom += height;
    sv.setContentInset(inset);
}

void RefreshFooter::removeRefreshInset(ScrollView& sv) {
    if (!insetAdded_) return;
    insetAdded_ = false;
    gfx::EdgeInsets inset = sv.contentInset();
    inset.bottom -= height;
    sv.setContentInset(inset);
}

void RefreshFooter::endRefreshingWithNoMoreData() {
    // endRefreshing sets Idle and takes back the inset; NoMoreData then replaces the Idle text.
    endRefreshing();
    setState(RefreshState::NoMoreData);
}

void RefreshFooter::resetNoMoreData() {
    if (state() == RefreshState::NoMoreData) setState(RefreshState::Idle);
}

bool RefreshFooter::listHasItems() const {
    if (hasItems) return hasItems();
    auto sv = scrollView();
    if (!sv) return false;
    // A table's items are its rows (headers, footers and a table header are no items).
    if (auto table = std::dynamic_pointer_cast<TableView>(sv)) {
        for (int s = 0; s < table->numberOfSections(); ++s)
            if (table->numberOfRowsInSection(s) > 0) return true;
        return false;
    }
    return sv->contentSize().height > 0;
}

std::string RefreshFooter::textFor(RefreshState state) const {
    // Only Idle and Pulling: a complete list still shows its loading text while a pull's action
    // runs.
    if ((state == RefreshState::Idle || state == RefreshState::Pulling) && isComplete && isComplete())
        return listHasItems() ? "已全部加载" : "";
    // Nothing to load more of: an empty list (one reloading from its first page included) does not
    // invite a pull.
    if (state == RefreshState::Idle && !listHasItems()) return "";
    switch (state) {
    case RefreshState::Pulling:
        return "释放立即加载";
    case RefreshState::Refreshing:
        return "加载中…";
    case RefreshState::NoMoreData:
        return "已全部加载";
    default:
        return "上拉加载更多";
    }
}

} // namespace ui
