/*
 * Routes the host's touches and wheel notches to views. touchDown hit-tests the root and builds a
 * Touch with a tap count. It then either hands the touch to a decelerating scroll view as a drag,
 * or gathers enabled gesture recognizers from the hit view up through its ancestors and delivers
 * Began to the hit view. touchMove feeds the recognizers. While none has recognized, a touch that
 * moves past kDragStart in a direction some enclosing scroll view scrolls becomes that view's
 * drag, and the hit view gets Cancelled. active_ holds one Active per touch id, shared by all
 * calls; touchUp and touchCancel remove the entry before finishing its drag or delivery.
 */
#include "ui/TouchRouter.h"

#include <algorithm>
#include <cmath>

#include "base/RunLoop.h"
#include "ui/Control.h"
#include "ui/GestureRecognizer.h"
#include "ui/PickerView.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace ui {

namespace {

// Movement that turns a touch inside a scroll view into a drag.
constexpr double kDragStart = 10;

// The last touch that ended without dragging. Its time starts far in the past, so the first touch
// is never a repeat.
struct LastTap {
    gfx::Point location;
    double time{-1e9};
    int count{0};
};

// One record per process, shared by every touch id.
LastTap& lastTap() {
    static LastTap t;
    return t;
}

// Only Began, Changed and Ended count as recognized; any other state, such as Failed, does not.
bool recognized(const GestureRecognizer& g) {
    auto s = g.state();
    return s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended;
}

bool scrollsVertically(const ScrollView& s) {
    auto in = s.contentInset();
    // The content must exceed the bounds by more than half a point: bounds of 400 with content 380
    // and insets of 20 does not scroll.
    return s.alwaysBounceVertical || s.contentSize().height + in.top + in.bottom > s.bounds().height() + 0.5;
}

bool scrollsHorizontally(const ScrollView& s) {
    auto in = s.contentInset();
    return s.alwaysBounceHorizontal || s.contentSize().width + in.left + in.right > s.bounds().width() + 0.5;
}

} // namespace

TouchRouter& TouchRouter::shared() {
    static TouchRouter r;
    return r;
}

bool TouchRouter::touchDown(int id, gfx::Point location, const std::shared_ptr<View>& root) {
    // A second down for an active id is refused, as is any new touch while an exclusive touch is
    // down.
    if (!root || active_.count(id)) return false;
    for (auto& [i, a] : active_)
        if (a.exclusive) return false;
    // Layout runs first so the hit test sees current frames.
    root->layoutIfNeeded();
    Event probe;
    auto hit = root->hitTest(location, &probe);
    if (!hit) return false;
    // A view with exclusiveTouch cannot be touched while another touch is down.
    if (hit->exclusiveTouch && !active_.empty()) return false;

    double now = base::RunLoop::main().now();
    auto touch = std::make_shared<Touch>();
    touch->id = id;
    touch->phase = TouchPhase::Began;
    touch->location = touch->previousLocation = location;
    touch->timestamp = now;
    LastTap& lt = lastTap();
    // A touch is a repeat within 0.35 s and 20 points of the last ended tap: down 0.2 s after a
    // single tap 5 points away gives tapCount 2.
    bool repeat =
        now - lt.time < 0.35 && std::hypot(location.x - lt.location.x, location.y - lt.location.y) < 20;
    touch->tapCount = repeat ? lt.count + 1 : 1;
    touch->view = hit;
    touch->window = root;

    Active a;
    a.touch = touch;
    a.view = hit;
    a.exclusive = hit->exclusiveTouch;
    a.downLocation = location;
    // A finger on content still moving after a drag stops it there and holds it: the touch drags
    // that content from now on and reaches nothing under it (no row is tapped).
    for (View* v = hit.get(); v; v = v->superviewPtr()) {
        auto* sv = dynamic_cast<ScrollView*>(v);
        if (!sv || !sv->isDecelerating()) continue;
        a.dragging = std::dynamic_pointer_cast<ScrollView>(sv->shared_from_this());
        a.dragStart = location;
        a.delivered = false;
        a.exclusive = false;
        // Such a touch gets no recognizers and no view events, since delivered is false.
        active_[id] = a;
        a.dragging->beginDrag();
        return true;
    }
    // Recognisers of the hit view and its ancestors; a control keeps its own taps from
    // recognisers above it.
    bool underControl = false;
    for (View* v = hit.get(); v; v = v->superviewPtr()) {
        for (auto& g : v->gestureRecognizers()) {
            if (!g->enabled) continue;
            // underControl is set only after v's own recognizers are taken, so a control keeps its
            // tap recognizers while tap recognizers above it are skipped; other kinds above it
            // still join.
            if (underControl && dynamic_cast<TapGestureRecognizer*>(g.get())) continue;
            if (g->shouldReceiveTouch && !g->shouldReceiveTouch(*g, *touch)) continue;
            // Each recognizer is reset before it joins the touch.
            g->reset();
            a.recognizers.push_back(g);
        }
        if (dynamic_cast<Control*>(v)) underControl = true;
    }
    active_[id] = a;
    Active& stored = active_[id];
    // Recognizers see Began before the hit view does.
    runRecognizers(stored, TouchPhase::Began);
    deliver(stored, TouchPhase::Began);
    return true;
}

void TouchRouter::touchMove(int id, gfx::Point location) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    Active& a = it->second;
    a.touch->previousLocation = a.touch->location;
    a.touch->location = location;
    a.touch->timestamp = base::RunLoop::main().now();
    a.touch->phase = TouchPhase::Moved;
    if (a.dragging) {
        // dragBy gets the total offset since the drag began, not since the last move: a drag from
        // y 100 to y 130 gives (0, 30).
        a.dragging->dragBy({location.x - a.dragStart.x, location.y - a.dragStart.y});
        return;
    }
    runRecognizers(a, TouchPhase::Moved);
    bool taken = false;
    // While any recognizer has recognized, the touch never turns into a scroll.
    for (auto& g : a.recognizers)
        if (recognized(*g)) taken = true;
    if (!taken) {
        // Displacement is measured from touch down. Vertical wins ties (>=), while horizontal must
        // be strictly larger: dx 12, dy 12 is vertical. A scroll view that does not scroll that
        // way passes the touch to an outer one.
        double dx = location.x - a.downLocation.x, dy = location.y - a.downLocation.y;
        for (View* v = a.view.get(); v; v = v->superviewPtr()) {
            auto* sv = dynamic_cast<ScrollView*>(v);
            if (!sv || !sv->scrollEnabled) continue;
            bool vert = std::abs(dy) > kDragStart && std::abs(dy) >= std::abs(dx) && scrollsVertically(*sv);
            bool horiz = std::abs(dx) > kDragStart && std::abs(dx) > std::abs(dy) && scrollsHorizontally(*sv);
            if (!vert && !horiz) continue;
            // The hit view is told the touch is cancelled before the drag takes it over.
            if (a.delivered) {
                a.touch->phase = TouchPhase::Cancelled;
                deliver(a, TouchPhase::Cancelled);
                a.delivered = false;
            }
            a.dragging = std::dynamic_pointer_cast<ScrollView>(sv->shared_from_this());
            // The drag starts from the current location, so the first 10 or more points of
            // movement do not move the content.
            a.dragStart = location;
            a.dragging->beginDrag();
            return;
        }
    }
    if (a.delivered) deliver(a, TouchPhase::Moved);
}

void TouchRouter::touchUp(int id, gfx::Point location) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    // The entry is copied because it is erased before the delivery below.
    Active a = it->second;
    active_.erase(it);
    a.touch->previousLocation = a.touch->location;
    a.touch->location = location;
    a.touch->timestamp = base::RunLoop::main().now();
    a.touch->phase = TouchPhase::Ended;
    if (a.dragging) {
        a.dragging->dragBy({location.x - a.dragStart.x, location.y - a.dragStart.y});
        a.dragging->endDrag();
        return;
    }
    // Only ups that did not drag are recorded, so a drag never adds to a tap count.
    LastTap& lt = lastTap();
    lt.location = location;
    lt.time = a.touch->timestamp;
    lt.count = a.touch->tapCount;
    runRecognizers(a, TouchPhase::Ended);
    if (a.delivered) deliver(a, TouchPhase::Ended);
}

void TouchRouter::touchCancel(int id) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    Active a = it->second;
    active_.erase(it);
    a.touch->phase = TouchPhase::Cancelled;
    // Recognizers are told of the cancel whether or not the touch was dragging.
    for (auto& g : a.recognizers)
        g->touchCancelled(*a.touch);
    if (a.dragging)
        a.dragging->endDrag();
    else if (a.delivered)
        deliver(a, TouchPhase::Cancelled);
}

void TouchRouter::cancelAll() {
    // Ids are collected first because touchCancel erases from active_, which would break iterating
    // over it.
    std::vector<int> ids;
    for (auto& [i, a] : active_)
        ids.push_back(i);
    for (int i : ids)
        touchCancel(i);
}

bool TouchRouter::wheel(gfx::Point location, gfx::Point notches, const std::shared_ptr<View>& root) {
    if (!root || (notches.x == 0 && notches.y == 0)) return false;
    root->layoutIfNeeded();
    auto hit = root->hitTest(location, nullptr);
    for (View* v = hit.get(); v; v = v->superviewPtr()) {
        if (auto* picker = dynamic_cast<PickerView*>(v)) {
            // The nearest picker takes vertical notches; horizontal-only notches go on to its
            // ancestors. int() truncates toward zero, so 2.7 turns by 2.
            if (notches.y == 0) continue;
            picker->turnByWheel(v->convertPointFromView(location, root.get()), int(notches.y));
            return true;
        }
        auto* sv = dynamic_cast<ScrollView*>(v);
        if (!sv || !sv->scrollEnabled) continue;
        const bool vertical = notches.y != 0 && scrollsVertically(*sv);
        const bool horizontal = notches.x != 0 && scrollsHorizontally(*sv);
        if (!vertical && !horizontal) continue;
        // The view scrolls only along the axes it scrolls, by notches times kWheelStep.
        sv->scrollByWheel({horizontal ? notches.x * kWheelStep : 0, vertical ? notches.y * kWheelStep : 0});
        return true;
    }
    return false;
}

void TouchRouter::runRecognizers(Active& a, TouchPhase phase) {
    for (auto& g : a.recognizers) {
        // A failed recognizer is skipped for the rest of the touch.
        if (g->state() == GestureState::Failed) continue;
        bool before = recognized(*g);
        switch (phase) {
        case TouchPhase::Began:
            g->touchBegan(*a.touch);
            break;
        case TouchPhase::Moved:
            g->touchMoved(*a.touch);
            break;
        case TouchPhase::Ended:
            g->touchEnded(*a.touch);
            break;
        case TouchPhase::Cancelled:
            g->touchCancelled(*a.touch);
            break;
        }
        // The view's touch is cancelled only on the step into recognition, and only for a
        // recognizer with cancelsTouchesInView.
        if (!before && recognized(*g) && g->cancelsTouchesInView && a.delivered) {
            a.touch->phase = TouchPhase::Cancelled;
            deliver(a, TouchPhase::Cancelled);
            a.delivered = false;
        }
    }
}

void TouchRouter::deliver(Active& a, TouchPhase phase) {
    Event e;
    e.timestamp = a.touch->timestamp;
    // The event lists every active touch, plus this one when touchUp or touchCancel has already
    // erased it.
    for (auto& [i, other] : active_)
        e.allTouches.push_back(other.touch);
    if (std::find(e.allTouches.begin(), e.allTouches.end(), a.touch) == e.allTouches.end())
        e.allTouches.push_back(a.touch);
    TouchSet set{a.touch};
    // Events always go to the hit view, even after the touch moves outside it.
    auto view = a.view;
    switch (phase) {
    case TouchPhase::Began:
        view->touchesBegan(set, e);
        break;
    case TouchPhase::Moved:
        view->touchesMoved(set, e);
        break;
    case TouchPhase::Ended:
        view->touchesEnded(set, e);
        break;
    case TouchPhase::Cancelled:
        view->touchesCancelled(set, e);
        break;
    }
}

} // namespace ui
