/*
 * Keeps a list of actions, each with an id and an event mask, and turns the first touch of each
 * touch set into control events. touchesBegan starts tracking and highlights the control.
 * touchesMoved follows inside and outside, with slack around the bounds. touchesEnded and
 * touchesCancelled clear tracking and the highlight; only if tracking was on do they call the
 * subclass hook and send the closing event. The highlighted, enabled and selected flags make up
 * the state mask.
 */
#include "ui/Control.h"

#include <algorithm>

namespace ui {

// How far outside its bounds a finger still counts as inside the control.
static constexpr double kTrackingSlack = 70;

uint64_t Control::addAction(Action action, unsigned events) {
    // Ids start at 1 and only grow, so a removed id is never reused and removing it again does
    // nothing.
    uint64_t id = nextId_++;
    actions_.push_back({id, events, std::move(action)});
    return id;
}

void Control::removeAction(uint64_t id) {
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [&](auto& e) { return e.id == id; }),
                   actions_.end());
}

void Control::removeAllActions() {
    actions_.clear();
}

size_t Control::actionCount(unsigned events) const {
    return size_t(
        std::count_if(actions_.begin(), actions_.end(), [&](auto& e) { return (e.events & events) != 0; }));
}

void Control::sendActionsForControlEvents(unsigned events) {
    // Actions may remove actions or the control itself from its tree.
    auto keep = shared_from_this();
    // Iterating a copy means actions added during a send first run on the next send, and ones
    // removed during it still run this time.
    auto list = actions_;
    for (auto& e : list)
        if ((e.events & events) && e.action) e.action(*this);
}

unsigned Control::state() const {
    unsigned s = StateNormal;
    if (highlighted_) s |= StateHighlighted;
    if (!enabled_) s |= StateDisabled;
    if (selected_) s |= StateSelected;
    return s;
}

std::shared_ptr<View> Control::hitTest(gfx::Point point, const Event* event) {
    if (!enabled_) return nullptr;
    return View::hitTest(point, event);
}

bool Control::isInsideForTracking(gfx::Point p) const {
    // Example: for a 44×44 control, x from −70 to 114 still counts as inside.
    return bounds().insetBy(-kTrackingSlack, -kTrackingSlack).contains(p);
}

void Control::touchesBegan(const TouchSet& touches, const Event&) {
    if (touches.empty() || !enabled_) return;
    const Touch& t = *touches.front();
    tracking_ = beginTracking(t);
    touchInside_ = true;
    if (tracking_) setHighlighted(true);
    unsigned ev = TouchDown;
    if (t.tapCount > 1) ev |= TouchDownRepeat;
    sendActionsForControlEvents(ev);
}

void Control::touchesMoved(const TouchSet& touches, const Event&) {
    if (touches.empty() || !tracking_) return;
    const Touch& t = *touches.front();
    bool inside = isInsideForTracking(t.locationInView(this));
    if (inside != touchInside_) sendActionsForControlEvents(inside ? TouchDragEnter : TouchDragExit);
    touchInside_ = inside;
    setHighlighted(inside);
    sendActionsForControlEvents(inside ? TouchDragInside : TouchDragOutside);
    // Once continueTracking refuses, later moves are ignored and touchesEnded sends no touch-up.
    if (!continueTracking(t)) tracking_ = false;
}

void Control::touchesEnded(const TouchSet& touches, const Event&) {
    if (touches.empty()) return;
    const Touch& t = *touches.front();
    bool wasTracking = tracking_;
    tracking_ = false;
    bool inside = isInsideForTracking(t.locationInView(this));
    setHighlighted(false);
    // The highlight is cleared even when tracking had stopped, but no event is sent then.
    if (!wasTracking) return;
    endTracking(t, inside);
    sendActionsForControlEvents(inside ? TouchUpInside : TouchUpOutside);
}

void Control::touchesCancelled(const TouchSet&, const Event&) {
    bool wasTracking = tracking_;
    tracking_ = false;
    setHighlighted(false);
    if (!wasTracking) return;
    cancelTracking();
    sendActionsForControlEvents(TouchCancel);
}

} // namespace ui
