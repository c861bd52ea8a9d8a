/*
 * Keeps the one first responder in a process-wide weak pointer, so a destroyed responder stops
 * being first without any resign call. Becoming first asks the current first responder to resign
 * before the switch. Touch calls a responder leaves unhandled walk on through nextResponder().
 */
#include "ui/Responder.h"

#include "ui/View.h"

namespace ui {

namespace {

std::weak_ptr<Responder>& current() {
    static std::weak_ptr<Responder> r;
    return r;
}

} // namespace

gfx::Point Touch::locationInView(const View* v) const {
    auto root = window.lock();
    // With no view, the location stays in the root's coordinates.
    if (!v) return location;
    return v->convertPointFromView(location, root.get());
}

Responder::~Responder() = default;

void Responder::touchesBegan(const TouchSet& t, const Event& e) {
    if (auto n = nextResponder()) n->touchesBegan(t, e);
}
void Responder::touchesMoved(const TouchSet& t, const Event& e) {
    if (auto n = nextResponder()) n->touchesMoved(t, e);
}
void Responder::touchesEnded(const TouchSet& t, const Event& e) {
    if (auto n = nextResponder()) n->touchesEnded(t, e);
}
void Responder::touchesCancelled(const TouchSet& t, const Event& e) {
    if (auto n = nextResponder()) n->touchesCancelled(t, e);
}

bool Responder::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto cur = current().lock()) {
        if (!cur->resignFirstResponder()) return false;
    }
    // Set before didBecomeFirstResponder runs, so that hook already sees isFirstResponder() true.
    current() = weak_from_this();
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    // Cleared before the hook runs, so didResignFirstResponder already sees this as no longer
    // first.
    current().reset();
    didResignFirstResponder();
    return true;
}

void Responder::forceResignFirstResponder() {
    if (!isFirstResponder()) return;
    current().reset();
    didResignFirstResponder();
}

bool Responder::isFirstResponder() const {
    auto cur = current().lock();
    return cur && cur.get() == this;
}

std::shared_ptr<Responder> Responder::firstResponder() {
    return current().lock();
}

} // namespace ui
