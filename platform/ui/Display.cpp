/*
 * Keeps the frame marks in one thread-local record. `changed` starts true, so each thread's first
 * frame is drawn; `next` is the earliest time asked for by redrawAt. beginFrame clears both before
 * drawing. The count of changes made while drawing is never cleared, not even by reset().
 */
#include "ui/Display.h"

#include <algorithm>
#include <limits>

namespace ui {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

struct Marks {
    bool changed{true};
    double next{kNever};
    bool drawing{false};
    size_t changesWhileDrawing{0};
};
thread_local Marks marks;

} // namespace

void Display::setNeedsDisplay() {
    marks.changed = true;
    if (marks.drawing) ++marks.changesWhileDrawing;
}

void Display::redrawAt(double time) {
    marks.next = std::min(marks.next, time);
}

bool Display::needsFrame(double now) {
    return marks.changed || marks.next <= now;
}

double Display::nextFrameAt() {
    return marks.changed ? 0 : marks.next;
}

void Display::beginFrame() {
    marks.changed = false;
    marks.next = kNever;
    marks.drawing = true;
}

void Display::endFrame() {
    marks.drawing = false;
}

size_t Display::changesWhileDrawing() {
    return marks.changesWhileDrawing;
}

void Display::reset() {
    marks.changed = false;
    marks.next = kNever;
    marks.drawing = false;
}

} // namespace ui
