#pragma once
// Recognisers attached to a view see the touches of that view and its subviews before the views
// do. A tap recogniser fires when a touch lifts close to where it went down; a swipe recogniser
// when a touch travels far enough, fast enough, in its direction. When one fires, the touched
// view gets touches-cancelled instead of touches-ended (unless cancelsTouchesInView is off).
// Controls keep their own taps: a recogniser on a control's ancestor does not take them.
#include <functional>
#include <memory>

#include "gfx/Geometry.h"
#include "ui/Responder.h"

namespace ui {

class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    explicit GestureRecognizer(std::function<void(GestureRecognizer&)> action = nullptr);
    virtual ~GestureRecognizer() = default;

    std::function<void(GestureRecognizer&)> action;
    bool enabled{true};
    bool cancelsTouchesInView{true};
    // Return false to keep this recogniser out of a touch.
    std::function<bool(GestureRecognizer&, const Touch&)> shouldReceiveTouch;

    GestureState state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    gfx::Point locationInView(const View* v) const;

    // Fed by the touch router.
    virtual void touchBegan(const Touch& t) = 0;
    virtual void touchMoved(const Touch& t) = 0;
    virtual void touchEnded(const Touch& t) = 0;
    virtual void touchCancelled(const Touch& t);
    virtual void reset();

protected:
    void fire(GestureState s);
    void fail() { state_ = GestureState::Failed; }
    gfx::Point location_; // window coordinates

private:
    friend class View;
    std::weak_ptr<View> view_;
    GestureState state_{GestureState::Possible};
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired{1};

    void touchBegan(const Touch& t) override;
    void touchMoved(const Touch& t) override;
    void touchEnded(const Touch& t) override;

private:
    gfx::Point start_;
};

enum SwipeDirection : unsigned { SwipeRight = 1, SwipeLeft = 2, SwipeUp = 4, SwipeDown = 8 };

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    unsigned direction{SwipeRight};

    void touchBegan(const Touch& t) override;
    void touchMoved(const Touch& t) override;
    void touchEnded(const Touch& t) override;

private:
    gfx::Point start_;
    double startTime_{0};
};

// Follows a dragging touch; translation is from where it began (window coordinates).
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    gfx::Point translation() const { return {location_.x - start_.x, location_.y - start_.y}; }

    void touchBegan(const Touch& t) override;
    void touchMoved(const Touch& t) override;
    void touchEnded(const Touch& t) override;
    void touchCancelled(const Touch& t) override;

private:
    gfx::Point start_;
};

} // namespace ui
