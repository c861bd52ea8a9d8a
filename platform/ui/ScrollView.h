#pragma once
// A view whose bounds origin (the content offset) moves over a larger content size: dragged by
// touches, set from code (optionally animated on the run loop's clock), snapped to pages when
// paging is on. Observers see every scroll and drag (pull-to-refresh controls hang off these).
//
// A released drag carries on: with the velocity of the finger's last moves the content glides on
// and slows down by `decelerationRate` each millisecond; reaching an end it runs past it and
// springs back (when `bounces`), and content dragged past an end springs back on release. Paged
// content settles on the page the drag or flick points to. All of it runs on the run loop's clock,
// one step each frame; a touch on the moving content stops it (and touches nothing under it).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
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
    ContentInsetChanged,
    // The wheel pushed on past an end the content already rested on (scrollByWheel).
    WheelPastEnd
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

    // The fraction of its velocity a released drag keeps per millisecond (held between 0.5 and
    // 0.9999, so that it always comes to rest).
    static constexpr double DecelerationRateNormal = 0.998;
    static constexpr double DecelerationRateFast = 0.99;
    double decelerationRate{DecelerationRateNormal};

    bool isDragging() const { return dragging_; }
    // From the end of a drag until the content has come to rest (gliding, springing back from past
    // an end, or settling on a page).
    bool isDecelerating() const { return decelerating_; }
    // A finger drag by `translation` (points; positive y pulls the content down): will-begin,
    // did-scroll for each step, did-end, then the deceleration (see above). Beyond the edges the
    // content follows at half the distance when bouncing. The velocity on release comes from the
    // moves of the last tenth of a second on the run loop's clock: a drag made in no time (or held
    // still before the release) is released at rest.
    void beginDrag();
    void dragBy(gfx::Point translation);
    void endDrag();
    void drag(gfx::Point translation, int steps = 5);
    // The content's velocity at the last release, in points per second (positive: the offset grows).
    gfx::Point releaseVelocity() const { return releaseVelocity_; }

    // A turn of the mouse wheel: moves the content by `delta` points (positive y shows what lies
    // further down), no further than its ends. A turn towards the bottom end the content already
    // rests on goes past it, as a drag past it would: the observers hear WheelPastEnd (a load-more
    // strip loads). Nothing happens while a finger drags.
    void scrollByWheel(gfx::Point delta);

    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void setFrame(const gfx::Rect& frame) override;

protected:
    // Called after the offset changed (subclasses load what became visible).
    virtual void didChangeContentOffset() {}
    void notify(ScrollEvent e);

private:
    // One axis of the motion after a release: a glide that slows down, a spring back onto an
    // edge, or an eased move onto a page.
    struct AxisMotion {
        enum class Kind { Rest, Glide, Spring, Page } kind{Kind::Rest};
        double start{0};    // when this phase began (run loop clock)
        double from{0};     // the offset then
        double velocity{0}; // points per second then
        double target{0};   // Spring: the edge; Page: the page's offset
        int outside{0};     // Spring: -1 past the low edge, +1 past the high edge
    };
    // The offset an axis shows at `now`, moving the phase on (a glide that reaches an edge turns
    // into a spring, a spring that comes back inside into a glide); Rest once it has stopped.
    double stepAxis(AxisMotion& m, double now, double lo, double hi, double extent, double& velocity) const;
    // Per second: v(t) = v0 · e^(−k·t) for the deceleration rate.
    double decelerationConstant() const;
    void planRelease(gfx::Point velocity, AxisMotion& x, AxisMotion& y) const;
    void startMotion();
    void motionFrame();
    // Ends the deceleration where it is; the delegate hears of its end unless a finger caught it.
    void stopMotion(bool tellDelegate);
    void finishDeceleration();
    // Moves the content without ending a deceleration (drags and the motions themselves).
    void moveContent(gfx::Point p);
    gfx::Point measureVelocity() const;
    gfx::Size contentSize_;
    gfx::EdgeInsets contentInset_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::vector<std::pair<uint64_t, std::function<void(ScrollView&, ScrollEvent)>>> observers_;
    uint64_t nextObserver_{1};
    bool dragging_{false};
    bool decelerating_{false};
    gfx::Point dragStartOffset_;
    // The drag's start as if no edge held the content back (a drag that catches content past an
    // edge continues from where the finger would have had it).
    gfx::Point dragStartFree_;
    gfx::Point dragTranslation_;
    // (time, offset) of the moves of this drag the release velocity may still look at.
    std::deque<std::pair<double, gfx::Point>> samples_;
    gfx::Point releaseVelocity_;
    AxisMotion motionX_;
    AxisMotion motionY_;
    uint64_t motionFrame_{0};
    uint64_t motionGeneration_{0};
    uint64_t animationGeneration_{0};
};

} // namespace ui
