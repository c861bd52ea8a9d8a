#pragma once
// Delivers raw touches (from the desktop host's mouse, or the test driver) into a view tree:
// hit-tests the touch-down, feeds gesture recognisers on the hit view and its ancestors, honours
// exclusive touch, hands a touch that starts dragging inside a scroll view over to that scroll
// view (the touched view gets touches-cancelled), and sends the phases along the responder chain.
// A touch that lands on a scroll view still decelerating belongs to that scroll view from the start.
//
// The mouse wheel goes to the nearest scroller under the pointer that can move in its direction
// (a banner that only scrolls sideways passes a vertical turn on to the list it sits in); a picker
// under it turns its wheel a row a notch.
#include <map>
#include <memory>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/Responder.h"

namespace ui {

class View;
class ScrollView;
class GestureRecognizer;

class TouchRouter {
public:
    static TouchRouter& shared();

    // `root` is the window (or any root view); locations are in its coordinates.
    // touchDown returns false when the touch is ignored (nothing hit, or exclusive touch).
    bool touchDown(int id, gfx::Point location, const std::shared_ptr<View>& root);
    void touchMove(int id, gfx::Point location);
    void touchUp(int id, gfx::Point location);
    void touchCancel(int id);
    // Cancels every active touch (a window going away, tests starting clean).
    void cancelAll();
    // A turn of the mouse wheel by `notches` (positive y: towards the user, showing what lies
    // further down; positive x: to the right) with the pointer at `location`. Returns whether a
    // scroller or picker took it.
    bool wheel(gfx::Point location, gfx::Point notches, const std::shared_ptr<View>& root);
    // Points a scroller moves for one notch.
    static constexpr double kWheelStep = 40;

private:
    struct Active {
        std::shared_ptr<Touch> touch;
        std::shared_ptr<View> view;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        std::shared_ptr<ScrollView> dragging;
        gfx::Point downLocation;
        gfx::Point dragStart;
        bool delivered{true};
        bool exclusive{false};
    };
    void deliver(Active& a, TouchPhase phase);
    void runRecognizers(Active& a, TouchPhase phase);
    std::map<int, Active> active_;
};

} // namespace ui
