/*
 * Pull-to-refresh strip: attach replaces any header and sets the new one 54 points above the
 * content's origin. Scroll events keep its width and switch it between Idle and Pulling during a
 * drag. Releasing past the threshold begins refreshing, and the inset methods keep the strip in
 * view meanwhile.
 */
#include "ui/RefreshHeader.h"

namespace ui {

RefreshHeader::RefreshHeader() : RefreshControl(height) {}

std::shared_ptr<RefreshHeader> RefreshHeader::attach(const std::shared_ptr<ScrollView>& scrollView,
                                                     std::function<void()> action) {
    if (!scrollView) return nullptr;
    if (auto old = of(*scrollView)) old->detach(*scrollView);
    auto header = std::make_shared<RefreshHeader>();
    header->refreshingAction = std::move(action);
    header->setFrame({0, -height, scrollView->bounds().width(), height});
    header->RefreshControl::attach(scrollView);
    return header;
}

std::shared_ptr<RefreshHeader> RefreshHeader::of(const ScrollView& scrollView) {
    for (auto& sub : scrollView.subviews()) {
        if (auto h = std::dynamic_pointer_cast<RefreshHeader>(sub)) return h;
    }
    return nullptr;
}

void RefreshHeader::scrollViewEvent(ScrollView& sv, ScrollEvent event) {
    if (frame().width() != sv.bounds().width()) {
        setFrame({0, -height, sv.bounds().width(), height});
        place();
    }
    // While refreshing, events change nothing, so the strip keeps its text until endRefreshing.
    if (state() == RefreshState::Refreshing) return;
    // Example: a top inset of 64 gives -118; a drag to offset -120 is past it.
    double threshold = -sv.contentInset().top - height;
    if (event == ScrollEvent::DidScroll && sv.isDragging()) {
        setState(sv.contentOffset().y <= threshold ? RefreshState::Pulling : RefreshState::Idle);
    } else if (event == ScrollEvent::DidEndDragging) {
        if (sv.contentOffset().y <= threshold)
            beginRefreshing();
        else if (state() == RefreshState::Pulling)
            setState(RefreshState::Idle);
    }
}

void RefreshHeader::addRefreshInset(ScrollView& sv) {
    if (insetAdded_) return;
    // The flag keeps add and remove paired; the offset is left alone during a drag, so the finger
    // keeps its hold on the content.
    insetAdded_ = true;
    gfx::EdgeInsets inset = sv.contentInset();
    inset.top += height;
    sv.setContentInset(inset);
    // The strip slides into view and stays there while refreshing.
    if (!sv.isDragging()) sv.setContentOffset({sv.contentOffset().x, -inset.top});
}

void RefreshHeader::removeRefreshInset(ScrollView& sv) {
    if (!insetAdded_) return;
    insetAdded_ = false;
    gfx::EdgeInsets inset = sv.contentInset();
    inset.top -= height;
    sv.setContentInset(inset);
    // Scrolls back only if the strip's space still shows: the top inset going from 118 back to 64
    // moves offset -118 to -64, while content scrolled further down stays where it is.
    if (!sv.isDragging() && sv.contentOffset().y < -inset.top) {
        sv.setContentOffset({sv.contentOffset().x, -inset.top});
    }
}

std::string RefreshHeader::textFor(RefreshState state) const {
    switch (state) {
    case RefreshState::Pulling:
        return "释放立即刷新";
    case RefreshState::Refreshing:
        return "刷新中…";
    default:
        return "下拉刷新";
    }
}

} // namespace ui
