#pragma once
// Whether the picture on screen may differ from the last frame drawn: the phone platform's "needs
// display". Whatever changes what is drawn says so — a view's setNeedsDisplay(), every setter and
// drawn property of the platform's views (through ui::Drawn), a change of place, size, order or
// layout, an animation added or removed — and while a frame is drawn, what moves with time (a
// running animation, a spinner) asks for the next one at the time its picture moves on. A host draws
// a frame only when one is needed and otherwise sleeps until the next event or timer. The marks are
// the thread's (all views live on the main thread).
#include <cstddef>

namespace ui {

class Display {
public:
    // Something drawn changed: the next frame must be drawn.
    static void setNeedsDisplay();
    // Called while a frame is drawn by what moves with time: its picture moves on at `time` (the
    // run loop's clock; now or earlier: at the next frame).
    static void redrawAt(double time);

    // Whether a frame must be drawn at `now` (the run loop's clock).
    static bool needsFrame(double now);
    // When the next frame is needed without any further change: 0 when one is needed already,
    // infinity when nothing moves.
    static double nextFrameAt();

    // A host draws a frame between these: the marks made before are taken (and cleared), and what
    // moves with time asks again while it is drawn.
    static void beginFrame();
    static void endFrame();
    // Changes said while frames were drawn, since the thread started (a view that changes what is
    // drawn while it draws would keep the window from ever resting).
    static size_t changesWhileDrawing();

    // Forgets every mark (a test starting afresh): no frame is needed until something changes.
    static void reset();
};

} // namespace ui
