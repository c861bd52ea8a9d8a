#include "ui/Display.h"

#include <algorithm>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>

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

bool debugArmed = false;
static void dump(const char* what) {
    if (!debugArmed) return;
    void* frames[8];
    int n = backtrace(frames, 8);
    char** names = backtrace_symbols(frames, n);
    fprintf(stderr, "MARK %s:", what);
    for (int i = 1; i < n; ++i) {
        const char* p = strstr(names[i], "(+");
        fprintf(stderr, " %s", p ? p : names[i]);
    }
    fprintf(stderr, "\n");
    free(names);
}

void Display::setNeedsDisplay() {
    dump("set");
    marks.changed = true;
    if (marks.drawing) ++marks.changesWhileDrawing;
}

void Display::redrawAt(double time) {
    dump("at");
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

bool Display::drawingFrame() {
    return marks.drawing;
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
