#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "base/RunLoop.h"
#include "ui/Screen.h"

namespace ui {

namespace {

constexpr double kScrollAnimation = 0.3;
constexpr double kFrameInterval = 1.0 / 60;
// The release velocity: from the moves of this last stretch of time.
constexpr double kVelocityWindow = 0.1;
// Points per second; a stray pair of moves close in time cannot fling the content away.
constexpr double kMaxVelocity = 8000;
// A glide this close to where it would stop ends there.
constexpr double kRestDistance = 0.5;
// The spring back onto an edge (per second; it settles in about half a second), and when it rests.
constexpr double kSpringStiffness = 18;
constexpr double kSpringRest = 0.25;
constexpr double kSpringRestSpeed = 10;
// Paging: the move onto a page, the drag that turns a page without a flick, and a flick's speed.
constexpr double kPageDuration = 0.3;
constexpr double kPageDrag = 30;
constexpr double kFlickVelocity = 250;

double maxSpringSpeed(double extent) {
    // A spring from the edge at speed v runs at most v / (ω·e) past it: a quarter of the view.
    return std::max(0.0, extent / 4) * kSpringStiffness * std::exp(1.0);
}

double resisted(double free, double lo, double hi, bool bounces) {
    if (free < lo) return bounces ? lo - (lo - free) / 2 : lo;
    if (free > hi) return bounces ? hi + (free - hi) / 2 : hi;
    return free;
}

double unresisted(double at, double lo, double hi, bool bounces) {
    if (!bounces) return at;
    if (at < lo) return lo - (lo - at) * 2;
    if (at > hi) return hi + (at - hi) * 2;
    return at;
}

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
    if (bounds().origin == p) return;
    // Content placed from code stays where it is put.
    stopMotion(true);
    moveContent(p);
}

void ScrollView::moveContent(gfx::Point p) {
    gfx::Rect b = bounds();
    if (b.origin == p) return;
    setBounds({p, b.size});
    didChangeContentOffset();
    notify(ScrollEvent::DidScroll);
}

void ScrollView::setContentOffset(gfx::Point target, bool animated, std::function<void()> completion) {
    uint64_t generation = ++animationGeneration_;
    stopMotion(true);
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
            self->moveContent(target);
            if (auto d = self->delegate_.lock()) d->scrollViewDidEndScrollingAnimation(*self);
            if (completion) completion();
            return;
        }
        double e = 1 - (1 - t) * (1 - t);
        self->moveContent({from.x + (target.x - from.x) * e, from.y + (target.y - from.y) * e});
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
    // A finger on moving content holds it where it is.
    stopMotion(false);
    dragging_ = true;
    dragStartOffset_ = contentOffset();
    gfx::Point mn = minContentOffset(), mx = maxContentOffset();
    dragStartFree_ = {unresisted(dragStartOffset_.x, mn.x, mx.x, bounces),
                      unresisted(dragStartOffset_.y, mn.y, mx.y, bounces)};
    dragTranslation_ = {};
    samples_.clear();
    samples_.emplace_back(base::RunLoop::main().now(), dragStartOffset_);
    if (auto d = delegate_.lock()) d->scrollViewWillBeginDragging(*this);
    notify(ScrollEvent::WillBeginDragging);
}

void ScrollView::dragBy(gfx::Point translation) {
    if (!dragging_) beginDrag();
    dragTranslation_ = translation;
    gfx::Point mn = minContentOffset(), mx = maxContentOffset();
    bool vert = alwaysBounceVertical || mx.y > mn.y;
    bool horiz = alwaysBounceHorizontal || mx.x > mn.x;
    auto axis = [&](double start, double free, double t, double lo, double hi, bool scrolls) {
        return scrolls ? resisted(free - t, lo, hi, bounces) : start;
    };
    moveContent({axis(dragStartOffset_.x, dragStartFree_.x, translation.x, mn.x, mx.x, horiz),
                 axis(dragStartOffset_.y, dragStartFree_.y, translation.y, mn.y, mx.y, vert)});
    if (!dragging_) return;
    double now = base::RunLoop::main().now();
    samples_.emplace_back(now, contentOffset());
    // The velocity looks back from the last move to the newest move a window before it: a move
    // older than one that is already that far back is never looked at again.
    while (samples_.size() > 2 && now - samples_[1].first >= kVelocityWindow - 1e-9)
        samples_.pop_front();
}

gfx::Point ScrollView::measureVelocity() const {
    if (samples_.size() < 2) return {};
    const auto& last = samples_.back();
    // The newest sample at least a velocity window before the last one (or the oldest kept): a
    // finger held still before it lifts has no velocity left.
    const std::pair<double, gfx::Point>* anchor = &last;
    for (size_t i = samples_.size() - 1; i-- > 0;) {
        anchor = &samples_[i];
        if (last.first - anchor->first >= kVelocityWindow - 1e-9) break;
    }
    double dt = last.first - anchor->first;
    if (dt <= 1e-6) return {};
    auto clampSpeed = [](double v) { return std::clamp(v, -kMaxVelocity, kMaxVelocity); };
    return {clampSpeed((last.second.x - anchor->second.x) / dt),
            clampSpeed((last.second.y - anchor->second.y) / dt)};
}

void ScrollView::endDrag() {
    if (!dragging_) return;
    dragging_ = false;
    releaseVelocity_ = measureVelocity();
    AxisMotion x, y;
    planRelease(releaseVelocity_, x, y);
    bool decelerate = pagingEnabled || x.kind != AxisMotion::Kind::Rest || y.kind != AxisMotion::Kind::Rest;
    if (auto d = delegate_.lock()) d->scrollViewDidEndDragging(*this, decelerate);
    notify(ScrollEvent::DidEndDragging);
    if (dragging_) return;
    // From wherever the observers left the content (a refresh strip that began holds it open).
    planRelease(releaseVelocity_, motionX_, motionY_);
    bool moving = motionX_.kind != AxisMotion::Kind::Rest || motionY_.kind != AxisMotion::Kind::Rest;
    if (!decelerate && !moving) return;
    decelerating_ = true;
    uint64_t generation = ++motionGeneration_;
    if (auto d = delegate_.lock()) d->scrollViewWillBeginDecelerating(*this);
    if (generation != motionGeneration_) return;
    if (!moving) {
        finishDeceleration();
        return;
    }
    startMotion();
}

void ScrollView::planRelease(gfx::Point velocity, AxisMotion& x, AxisMotion& y) const {
    const double now = base::RunLoop::main().now();
    const gfx::Point o = contentOffset(), mn = minContentOffset(), mx = maxContentOffset();
    // An axis that does not move rests where it is.
    x = {AxisMotion::Kind::Rest, now, o.x, 0, 0, 0};
    y = {AxisMotion::Kind::Rest, now, o.y, 0, 0, 0};
    const bool horiz = alwaysBounceHorizontal || mx.x > mn.x;
    const bool vert = alwaysBounceVertical || mx.y > mn.y;
    if (pagingEnabled) {
        auto page = [&](AxisMotion& m, double at, double start, double free, double t, double v, double size,
                        double lo, double hi, bool scrolls) {
            if (!scrolls && at >= lo && at <= hi) return;
            double target = std::clamp(at, lo, hi);
            if (scrolls && size > 0) {
                double startPage = std::round(start / size);
                double reached = (free - t) / size;
                double p = std::round(reached);
                // A short drag still turns one page; a flick turns to the page it moves towards.
                if (p == startPage && std::abs(t) > kPageDrag) p = startPage + (t < 0 ? 1 : -1);
                if (std::abs(v) > kFlickVelocity)
                    p = v > 0 ? std::ceil(reached - 1e-9) : std::floor(reached + 1e-9);
                p = std::clamp(p, startPage - 1, startPage + 1);
                target = std::clamp(p * size, lo, hi);
            }
            if (target == at) return;
            m = {AxisMotion::Kind::Page, now, at, 0, target, 0};
        };
        page(x, o.x, dragStartOffset_.x, dragStartFree_.x, dragTranslation_.x, velocity.x, bounds().width(),
             mn.x, mx.x, horiz);
        page(y, o.y, dragStartOffset_.y, dragStartFree_.y, dragTranslation_.y, velocity.y, bounds().height(),
             mn.y, mx.y, vert);
        return;
    }
    const double k = decelerationConstant();
    auto plan = [&](AxisMotion& m, double at, double v, double lo, double hi, bool scrolls, double extent) {
        if (at < lo || at > hi) {
            // Past an end: back onto it, the release velocity carried into the spring.
            int outside = at < lo ? -1 : 1;
            m = {AxisMotion::Kind::Spring, now, at, v, outside < 0 ? lo : hi, outside};
            if (v * outside > 0) m.velocity = outside * std::min(std::abs(v), maxSpringSpeed(extent));
            return;
        }
        if (scrolls && std::abs(v) / k >= kRestDistance) m = {AxisMotion::Kind::Glide, now, at, v, 0, 0};
    };
    plan(x, o.x, horiz ? velocity.x : 0, mn.x, mx.x, horiz, bounds().width());
    plan(y, o.y, vert ? velocity.y : 0, mn.y, mx.y, vert, bounds().height());
}

double ScrollView::decelerationConstant() const {
    // Velocity kept per millisecond → decay per second (v(t) = v0 · e^(−k·t)). A rate that would
    // never slow down (1 or more), or is no rate at all, still comes to rest.
    double rate = decelerationRate;
    if (!(rate >= 0.5)) rate = 0.5;
    if (!(rate <= 0.9999)) rate = 0.9999;
    return -std::log(rate) * 1000;
}

double ScrollView::stepAxis(AxisMotion& m, double now, double lo, double hi, double extent,
                            double& velocity) const {
    using Kind = AxisMotion::Kind;
    const double k = decelerationConstant();
    const double w = kSpringStiffness;
    // A step may pass from one phase into the next (a glide reaching an edge, a spring coming back
    // inside); each pass moves the phase on, so a few always end it.
    for (int pass = 0; pass < 4; ++pass) {
        const double dt = std::max(0.0, now - m.start);
        switch (m.kind) {
        case Kind::Rest:
            velocity = 0;
            return m.from;
        case Kind::Page: {
            double t = dt / kPageDuration;
            if (t >= 1) {
                m = {Kind::Rest, now, m.target, 0, 0, 0};
                continue;
            }
            velocity = (m.target - m.from) * 2 * (1 - t) / kPageDuration;
            return m.from + (m.target - m.from) * (1 - (1 - t) * (1 - t));
        }
        case Kind::Glide: {
            const double decay = std::exp(-k * dt);
            const double at = m.from + m.velocity / k * (1 - decay);
            velocity = m.velocity * decay;
            const bool pastLow = at < lo && m.velocity<0, pastHigh = at> hi && m.velocity > 0;
            if (pastLow || pastHigh) {
                const double edge = pastLow ? lo : hi;
                const int outside = pastLow ? -1 : 1;
                double crossing = 0, speed = m.velocity, from = m.from;
                if ((m.from - edge) * outside <= 0) {
                    // When the glide reached the edge: from + v/k·(1 − e^(−k·t)) = edge.
                    double left = 1 - (edge - m.from) * k / m.velocity;
                    if (left > 0 && left <= 1) {
                        crossing = -std::log(left) / k;
                        speed = m.velocity * left;
                    }
                    from = edge;
                }
                if (!bounces) {
                    m = {Kind::Rest, now, edge, 0, 0, 0};
                    continue;
                }
                speed = outside * std::min(std::abs(speed), maxSpringSpeed(extent));
                m = {Kind::Spring, m.start + crossing, from, speed, edge, outside};
                continue;
            }
            if (std::abs(velocity) / k < kRestDistance) {
                m = {Kind::Rest, now, std::clamp(m.from + m.velocity / k, lo, hi), 0, 0, 0};
                continue;
            }
            return at;
        }
        case Kind::Spring: {
            // Critically damped: x(t) = (x0 + (v0 + ω·x0)·t)·e^(−ω·t) from the edge.
            const double x0 = m.from - m.target;
            const double d = m.velocity + w * x0;
            if (d != 0 && x0 * m.outside > 0 && d * m.outside < 0) {
                const double back = -x0 / d;
                if (back > 0 && back <= dt) {
                    // Back inside with speed to spare: it glides on from the edge.
                    m = {Kind::Glide, m.start + back, m.target, d * std::exp(-w * back), 0, 0};
                    continue;
                }
            }
            const double decay = std::exp(-w * dt);
            const double x = (x0 + d * dt) * decay;
            velocity = (m.velocity - w * d * dt) * decay;
            if (dt > 0 && std::abs(x) < kSpringRest && std::abs(velocity) < kSpringRestSpeed) {
                m = {Kind::Rest, now, m.target, 0, 0, 0};
                continue;
            }
            return m.target + x;
        }
        }
    }
    velocity = 0;
    return m.from;
}

void ScrollView::startMotion() {
    auto weak = std::weak_ptr<ScrollView>(std::dynamic_pointer_cast<ScrollView>(weak_from_this().lock()));
    uint64_t generation = motionGeneration_;
    motionFrame_ = base::RunLoop::main().after(kFrameInterval, [weak, generation] {
        auto self = weak.lock();
        if (self && self->motionGeneration_ == generation) self->motionFrame();
    });
}

void ScrollView::motionFrame() {
    using Kind = AxisMotion::Kind;
    const double now = base::RunLoop::main().now();
    const gfx::Point mn = minContentOffset(), mx = maxContentOffset();
    // On the way the content stands on whole pixels (text stays sharp); it rests exactly on its end.
    auto pixel = [](double v) {
        double scale = std::max(1.0, Screen::main().scale);
        return std::round(v * scale) / scale;
    };
    // An edge that moved while the content springs back onto it (a refresh strip opening or
    // closing) is where the spring now goes, from where the content is. One that moved past the
    // content (rows added under it: a next page that came during the spring) leaves nothing to
    // spring back from: the content stays where it is, over what came in.
    auto follow = [&](AxisMotion& m, double lo, double hi, double extent) {
        if (m.kind != Kind::Spring) return;
        double edge = m.outside < 0 ? lo : hi;
        if (edge == m.target) return;
        double v = 0;
        double at = stepAxis(m, now, lo, hi, extent, v);
        if (m.kind != Kind::Spring) return;
        if (at >= lo && at <= hi)
            m = {Kind::Rest, now, pixel(at), 0, 0, 0};
        else
            m = {Kind::Spring, now, at, v, at < lo ? lo : hi, at < lo ? -1 : 1};
    };
    follow(motionX_, mn.x, mx.x, bounds().width());
    follow(motionY_, mn.y, mx.y, bounds().height());
    double vx = 0, vy = 0;
    double x = stepAxis(motionX_, now, mn.x, mx.x, bounds().width(), vx);
    double y = stepAxis(motionY_, now, mn.y, mx.y, bounds().height(), vy);
    const bool rest = motionX_.kind == Kind::Rest && motionY_.kind == Kind::Rest;
    if (motionX_.kind != Kind::Rest) x = pixel(x);
    if (motionY_.kind != Kind::Rest) y = pixel(y);
    uint64_t generation = motionGeneration_;
    moveContent({x, y});
    if (generation != motionGeneration_) return;
    if (rest) {
        finishDeceleration();
        return;
    }
    startMotion();
}

void ScrollView::stopMotion(bool tellDelegate) {
    if (!decelerating_) return;
    ++motionGeneration_;
    if (motionFrame_) base::RunLoop::main().cancel(motionFrame_);
    motionFrame_ = 0;
    motionX_ = {};
    motionY_ = {};
    decelerating_ = false;
    if (tellDelegate)
        if (auto d = delegate_.lock()) d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::finishDeceleration() {
    ++motionGeneration_;
    motionFrame_ = 0;
    motionX_ = {};
    motionY_ = {};
    decelerating_ = false;
    if (auto d = delegate_.lock()) d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::scrollByWheel(gfx::Point delta) {
    if (dragging_ || !scrollEnabled) return;
    const gfx::Point o = contentOffset(), mn = minContentOffset(), mx = maxContentOffset();
    const bool pastEnd = delta.y > 0 && o.y >= mx.y;
    setContentOffset({std::clamp(o.x + delta.x, mn.x, mx.x), std::clamp(o.y + delta.y, mn.y, mx.y)});
    if (pastEnd) notify(ScrollEvent::WheelPastEnd);
}

void ScrollView::drag(gfx::Point translation, int steps) {
    beginDrag();
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i)
        dragBy({translation.x * i / steps, translation.y * i / steps});
    endDrag();
}

void ScrollView::draw(gfx::Canvas&, const gfx::Rect&) {}

} // namespace ui
