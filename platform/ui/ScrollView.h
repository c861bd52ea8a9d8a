#pragma once
// A view whose bounds origin (the content offset) moves over a larger content size: dragged by
// touches, set from code (optionally animated on the run loop's clock), snapped to pages when
// paging is on. Observers see every scroll and drag (pull-to-refresh controls hang off these).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/View.h"

namespace ui {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

enum class ScrollEvent {
    DidScroll,
    WillBeginDragging,
    DidEndDragging,
    ContentSizeChanged,
    ContentInsetChanged
};

class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(const gfx::Rect& frame);

    gfx::Size contentSize() const { return contentSize_; }
    void setContentSize(gfx::Size s);
    gfx::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(gfx::Point p);
    // Animated over 0.3 s; `completion` (and the delegate's did-end-scrolling-animation) after.
    void setContentOffset(gfx::Point p, bool animated, std::function<void()> completion = nullptr);
    gfx::EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const gfx::EdgeInsets& insets);
    // Scrolls the least amount that shows `rect` (content coordinates).
    void scrollRectToVisible(const gfx::Rect& rect, bool animated);
    // The offsets reachable without dragging past the edges.
    gfx::Point minContentOffset() const;
    gfx::Point maxContentOffset() const;

    bool scrollEnabled{true};
    bool pagingEnabled{false};
    bool bounces{true};
    bool alwaysBounceVertical{false};
    bool alwaysBounceHorizontal{false};
    bool showsVerticalScrollIndicator{true};
    bool showsHorizontalScrollIndicator{true};
    bool scrollsToTop{true};

    std::weak_ptr<ScrollViewDelegate> delegate() const { return delegate_; }
    virtual void setDelegate(const std::shared_ptr<ScrollViewDelegate>& d) { delegate_ = d; }

    uint64_t addScrollObserver(std::function<void(ScrollView&, ScrollEvent)> fn);
    void removeScrollObserver(uint64_t id);

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return false; }
    // A finger drag by `translation` (points; positive y pulls the content down): will-begin,
    // did-scroll for each step, did-end (pages snap when paging). Beyond the edges the content
    // follows at half the distance when bouncing.
    void beginDrag();
    void dragBy(gfx::Point translation);
    void endDrag();
    void drag(gfx::Point translation, int steps = 5);

    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void setFrame(const gfx::Rect& frame) override;

protected:
    // Called after the offset changed (subclasses load what became visible).
    virtual void didChangeContentOffset() {}
    void notify(ScrollEvent e);
    void drawScrollIndicators(gfx::Canvas& canvas);

private:
    void settleAfterDrag();
    gfx::Size contentSize_;
    gfx::EdgeInsets contentInset_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::vector<std::pair<uint64_t, std::function<void(ScrollView&, ScrollEvent)>>> observers_;
    uint64_t nextObserver_{1};
    bool dragging_{false};
    gfx::Point dragStartOffset_;
    gfx::Point dragTranslation_;
    uint64_t animationTimer_{0};
    uint64_t animationGeneration_{0};
};

} // namespace ui
