#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "base/RunLoop.h"

namespace ui {

namespace {

constexpr double kScrollAnimation = 0.3;
constexpr double kFrameInterval = 1.0 / 60;

} // namespace

ScrollView::ScrollView() {
    setClipsToBounds(true);
}

ScrollView::ScrollView(const gfx::Rect& frame) : View(frame) {
    setClipsToBounds(true);
}

void ScrollView::setFrame(const gfx::Rect& frame) {
    View::setFrame(frame);
}

void ScrollView::setContentSize(gfx::Size s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    notify(ScrollEvent::ContentSizeChanged);
}

void ScrollView::setContentInset(const gfx::EdgeInsets& insets) {
    if (insets == contentInset_) return;
    contentInset_ = insets;
    notify(ScrollEvent::ContentInsetChanged);
}

gfx::Point ScrollView::minContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

gfx::Point ScrollView::maxContentOffset() const {
    gfx::Point mn = minContentOffset();
    return {std::max(mn.x, contentSize_.width + contentInset_.right - bounds().width()),
            std::max(mn.y, contentSize_.height + contentInset_.bottom - bounds().height())};
}

void ScrollView::setContentOffset(gfx::Point p) {
    gfx::Rect b = bounds();
    if (b.origin == p) return;
    setBounds({p, b.size});
    didChangeContentOffset();
    notify(ScrollEvent::DidScroll);
}

void ScrollView::setContentOffset(gfx::Point target, bool animated, std::function<void()> completion) {
    uint64_t generation = ++animationGeneration_;
    if (!animated) {
        setContentOffset(target);
        if (completion) completion();
        return;
    }
    auto weak = std::weak_ptr<ScrollView>(std::dynamic_pointer_cast<ScrollView>(weak_from_this().lock()));
    gfx::Point from = contentOffset();
    double start = base::RunLoop::main().now();
    // Each frame's scheduled call holds the step; the step holds itself only weakly, so a run loop
    // dropped in the middle of the animation frees it (and what its completion holds).
    auto step = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weakStep = step;
    *step = [weak, from, target, start, generation, completion, weakStep] {
        auto self = weak.lock();
        if (!self || self->animationGeneration_ != generation) {
            // Superseded (or gone): the completion still comes, once.
            if (completion) completion();
            return;
        }
        double t = (base::RunLoop::main().now() - start) / kScrollAnimation;
        if (t >= 1) {
            self->setContentOffset(target);
            if (auto d = self->delegate_.lock()) d->scrollViewDidEndScrollingAnimation(*self);
            if (completion) completion();
            return;
        }
        double e = 1 - (1 - t) * (1 - t);
        self->setContentOffset({from.x + (target.x - from.x) * e, from.y + (target.y - from.y) * e});
        if (auto again = weakStep.lock()) {
            base::RunLoop::main().after(kFrameInterval, [again] {
                if (*again) (*again)();
            });
        }
    };
    base::RunLoop::main().after(kFrameInterval, [step] {
        if (*step) (*step)();
    });
}

void ScrollView::scrollRectToVisible(const gfx::Rect& r, bool animated) {
    gfx::Point o = contentOffset();
    gfx::Rect b = bounds();
    if (r.maxY() > o.y + b.height()) o.y = r.maxY() - b.height();
    if (r.minY() < o.y) o.y = r.minY();
    if (r.maxX() > o.x + b.width()) o.x = r.maxX() - b.width();
    if (r.minX() < o.x) o.x = r.minX();
    gfx::Point mn = minContentOffset(), mx = maxContentOffset();
    o = {std::clamp(o.x, mn.x, mx.x), std::clamp(o.y, mn.y, mx.y)};
    setContentOffset(o, animated);
}

uint64_t ScrollView::addScrollObserver(std::function<void(ScrollView&, ScrollEvent)> fn) {
    uint64_t id = nextObserver_++;
    observers_.emplace_back(id, std::move(fn));
    return id;
}

void ScrollView::removeScrollObserver(uint64_t id) {
    observers_.erase(
        std::remove_if(observers_.begin(), observers_.end(), [&](auto& o) { return o.first == id; }),
        observers_.end());
}

void ScrollView::notify(ScrollEvent e) {
    auto keep = shared_from_this();
    auto list = observers_;
    for (auto& [id, fn] : list)
        if (fn) fn(*this, e);
    if (e == ScrollEvent::DidScroll) {
        if (auto d = delegate_.lock()) d->scrollViewDidScroll(*this);
    }
}

void ScrollView::beginDrag() {
    if (dragging_) return;
    ++animationGeneration_;
    dragging_ = true;
    dragStartOffset_ = contentOffset();
    dragTranslation_ = {};
    if (auto d = delegate_.lock()) d->scrollViewWillBeginDragging(*this);
    notify(ScrollEvent::WillBeginDragging);
}

void ScrollView::dragBy(gfx::Point translation) {
    if (!dragging_) beginDrag();
    dragTranslation_ = translation;
    gfx::Point mn = minContentOffset(), mx = maxContentOffset();
    auto axis = [&](double start, double t, double lo, double hi, bool scrolls) {
        if (!scrolls) return start;
        double v = start - t;
        if (v < lo) return bounces ? lo - (lo - v) / 2 : lo;
        if (v > hi) return bounces ? hi + (v - hi) / 2 : hi;
        return v;
    };
    bool vert = alwaysBounceVertical || mx.y > mn.y;
    bool horiz = alwaysBounceHorizontal || mx.x > mn.x;
    setContentOffset({axis(dragStartOffset_.x, translation.x, mn.x, mx.x, horiz),
                      axis(dragStartOffset_.y, translation.y, mn.y, mx.y, vert)});
}

void ScrollView::endDrag() {
    if (!dragging_) return;
    dragging_ = false;
    bool decelerate = pagingEnabled;
    if (auto d = delegate_.lock()) d->scrollViewDidEndDragging(*this, decelerate);
    notify(ScrollEvent::DidEndDragging);
    settleAfterDrag();
}

void ScrollView::settleAfterDrag() {
    gfx::Point mn = minContentOffset(), mx = maxContentOffset();
    gfx::Point o = contentOffset();
    gfx::Point target{std::clamp(o.x, mn.x, mx.x), std::clamp(o.y, mn.y, mx.y)};
    if (pagingEnabled) {
        auto page = [&](double start, double t, double size, double lo, double hi) {
            if (size <= 0) return start;
            double startPage = std::round(start / size);
            double p = std::round((start - t) / size);
            // A short flick still turns one page.
            if (p == startPage && std::abs(t) > 30) p = startPage + (t < 0 ? 1 : -1);
            return std::clamp(p * size, lo, hi);
        };
        target = {page(dragStartOffset_.x, dragTranslation_.x, bounds().width(), mn.x, mx.x),
                  page(dragStartOffset_.y, dragTranslation_.y, bounds().height(), mn.y, mx.y)};
        if (auto d = delegate_.lock()) d->scrollViewWillBeginDecelerating(*this);
        auto weak = std::weak_ptr<ScrollView>(std::dynamic_pointer_cast<ScrollView>(weak_from_this().lock()));
        setContentOffset(target, true, [weak] {
            if (auto self = weak.lock())
                if (auto d = self->delegate_.lock()) d->scrollViewDidEndDecelerating(*self);
        });
        return;
    }
    if (target != o) setContentOffset(target, true);
}

void ScrollView::drag(gfx::Point translation, int steps) {
    beginDrag();
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i)
        dragBy({translation.x * i / steps, translation.y * i / steps});
    endDrag();
}

void ScrollView::draw(gfx::Canvas&, const gfx::Rect&) {}

void ScrollView::drawScrollIndicators(gfx::Canvas&) {}

} // namespace ui
