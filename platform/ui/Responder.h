#pragma once
// Touches, events and the responder chain. A touch is delivered to the view hit-tested under it;
// what a responder does not handle goes to its next responder (superview, or the view controller
// that owns the view, then that controller's superview...). One responder at a time is the first
// responder: it receives typed text.
#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {

class View;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
    int id{0};
    TouchPhase phase{TouchPhase::Began};
    gfx::Point location;         // in the root view's (window's) coordinates
    gfx::Point previousLocation; // ditto, at the previous event
    double timestamp{0};
    int tapCount{1};
    std::weak_ptr<View> view;   // the view hit at touch-down
    std::weak_ptr<View> window; // the root the touch happened in

    gfx::Point locationInView(const View* v) const;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

struct Event {
    TouchSet allTouches;
    double timestamp{0};
};

class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder();

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    // Default: pass to the next responder.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Makes this the first responder, after the current one resigned; false when either refuses.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Resigns even when canResignFirstResponder() says no (endEditing with force).
    void forceResignFirstResponder();
    static std::shared_ptr<Responder> firstResponder();

    // Keyboard input reaching the first responder (the desktop host and the test driver).
    virtual void insertText(const std::string& /*text*/) {}
    virtual void deleteBackward() {}
    virtual bool hasText() const { return false; }
    // The return key.
    virtual void insertNewline() { insertText("\n"); }

protected:
    // Called by becomeFirstResponder/resignFirstResponder once the change happened.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
};

} // namespace ui
