/*
 * Runs the touch-driven state machines behind tap, swipe and pan recognisers. The touch router
 * calls touchBegan, touchMoved and touchEnded (or touchCancelled). Each subclass keeps its
 * starting point in window coordinates and moves its state out of Possible, either by fire() or by
 * fail(). fire() sets the state and then calls the action. Tap and swipe act only while the state
 * is Possible, so reset() must run before a recogniser can fire again.
 */
#include "ui/GestureRecognizer.h"

#include <cmath>

#include "ui/View.h"

namespace ui {

GestureRecognizer::GestureRecognizer(std::function<void(GestureRecognizer&)> a) : action{std::move(a)} {}

// With no view given, the location stays in window coordinates. Otherwise it is converted from the
// root of the attached view, or from nullptr once that view is gone.
gfx::Point GestureRecognizer::locationInView(const View* v) const {
    auto own = view_.lock();
    if (!v) return location_;
    return v->convertPointFromView(location_, own ? own->rootView() : nullptr);
}

void GestureRecognizer::touchCancelled(const Touch&) {
    state_ = GestureState::Cancelled;
}

void GestureRecognizer::reset() {
    state_ = GestureState::Possible;
}

void GestureRecognizer::fire(GestureState s) {
    state_ = s;
    if (action) {
        // Holding a strong reference lets the action drop the last owner of this recogniser
        // without destroying it mid-call; shared_from_this needs the recogniser to be owned by a
        // shared_ptr.
        auto keep = shared_from_this();
        action(*this);
    }
}

// A touch that moves more than this far is no longer a tap.
static constexpr double kTapSlop = 10;

void TapGestureRecognizer::touchBegan(const Touch& t) {
    start_ = t.location;
    location_ = t.location;
}

void TapGestureRecognizer::touchMoved(const Touch& t) {
    location_ = t.location;
    // Distance from the start: a move of (6, 8) is exactly 10 and still counts as a tap, while (8,
    // 8), about 11.3, fails.
    if (std::hypot(t.location.x - start_.x, t.location.y - start_.y) > kTapSlop) fail();
}

void TapGestureRecognizer::touchEnded(const Touch& t) {
    location_ = t.location;
    // With numberOfTapsRequired 2, a lift with tapCount 1 does nothing and the state stays
    // Possible for the second tap.
    if (state() == GestureState::Possible && t.tapCount >= numberOfTapsRequired) fire(GestureState::Ended);
}

// A swipe covers at least this distance, mostly along its direction, within this time.
static constexpr double kSwipeDistance = 50;
static constexpr double kSwipeTime = 0.5;

void SwipeGestureRecognizer::touchBegan(const Touch& t) {
    start_ = t.location;
    location_ = t.location;
    startTime_ = t.timestamp;
}

void SwipeGestureRecognizer::touchMoved(const Touch& t) {
    location_ = t.location;
    // Once fired or failed, later moves only update the location.
    if (state() != GestureState::Possible) return;
    double dx = t.location.x - start_.x, dy = t.location.y - start_.y;
    // Time is checked before distance, so a slow drag fails even if it has gone far enough.
    if (t.timestamp - startTime_ > kSwipeTime) {
        fail();
        return;
    }
    // One axis must be more than twice the other. With dx 60 and dy 25 the swipe is horizontal and
    // goes right; with dx 60 and dy 35 it is neither, and it stays Possible.
    bool horizontal = std::abs(dx) > 2 * std::abs(dy);
    bool vertical = std::abs(dy) > 2 * std::abs(dx);
    unsigned dir = 0;
    if (horizontal && dx >= kSwipeDistance)
        dir = SwipeRight;
    else if (horizontal && dx <= -kSwipeDistance)
        dir = SwipeLeft;
    else if (vertical && dy >= kSwipeDistance)
        dir = SwipeDown;
    else if (vertical && dy <= -kSwipeDistance)
        dir = SwipeUp;
    // direction is a bitmask, so SwipeLeft | SwipeUp accepts either; dir 0 never matches.
    if (dir & direction) fire(GestureState::Ended);
}

void SwipeGestureRecognizer::touchEnded(const Touch& t) {
    // The lift point is judged like a move, so a swipe that reaches its distance only at the lift
    // still fires; otherwise it fails.
    touchMoved(t);
    if (state() == GestureState::Possible) fail();
}

void PanGestureRecognizer::touchBegan(const Touch& t) {
    start_ = t.location;
    location_ = t.location;
}

void PanGestureRecognizer::touchMoved(const Touch& t) {
    location_ = t.location;
    if (state() == GestureState::Possible) {
        if (std::hypot(t.location.x - start_.x, t.location.y - start_.y) > kTapSlop)
            fire(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        fire(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchEnded(const Touch& t) {
    location_ = t.location;
    if (state() == GestureState::Began || state() == GestureState::Changed)
        fire(GestureState::Ended);
    else
        fail();
}

// Unlike the base class, a pan that never began keeps its state rather than becoming Cancelled.
void PanGestureRecognizer::touchCancelled(const Touch& t) {
    location_ = t.location;
    if (state() == GestureState::Began || state() == GestureState::Changed) fire(GestureState::Cancelled);
}

} // namespace ui
