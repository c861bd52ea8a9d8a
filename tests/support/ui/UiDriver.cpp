/*
 * Drives a view tree as a test would: it finds views by what they show, sends touches through the
 * shared TouchRouter, types through the first responder, moves the main run loop's clock and
 * renders the root. Every finder goes through visibleViews(), which lays the tree out and walks it
 * depth-first in subview order, so later entries sit in front of earlier ones. root() is resolved
 * on each call, from the explicit root or else the static provider. advance() consults the
 * unanswered-request callback unless an AnswersOut guard is alive. ManualClockScope clears the run
 * loop, touches and focus both when made and when destroyed, so no test inherits another's state.
 */
#include "ui/UiDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/LandingClock.h"
#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/Renderer.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/TouchRouter.h"

namespace testsupport {

std::shared_ptr<ui::View> filledBox(const gfx::Rect& frame, gfx::Color background) {
    auto v = std::make_shared<ui::View>(frame);
    v->setBackgroundColor(background);
    return v;
}

namespace {
// Real seconds one advance() waits, all its steps together, for answers to land: generous, as a
// sanitizer build on a loaded machine takes seconds over an answer of many megabytes.
constexpr double kAnswerPatience = 30;
} // namespace

// The loop is reset before the clock is swapped, so work posted under an earlier clock cannot fire
// at manual times; touches and focus are dropped so no gesture or keyboard carries over.
ManualClockScope::ManualClockScope() : clock_{std::make_shared<base::ManualClock>()} {
    base::RunLoop::main().reset();
    base::RunLoop::main().setClock(clock_);
    ui::TouchRouter::shared().cancelAll();
    if (auto r = ui::Responder::firstResponder()) r->forceResignFirstResponder();
}

// Same clearing as the constructor, with the system clock put back last so code after the test
// runs on real time again.
ManualClockScope::~ManualClockScope() {
    ui::TouchRouter::shared().cancelAll();
    if (auto r = ui::Responder::firstResponder()) r->forceResignFirstResponder();
    base::RunLoop::main().reset();
    base::RunLoop::main().setClock(std::make_shared<base::SystemClock>());
}

UiDriver::UiDriver(std::shared_ptr<ui::View> root) : root_{std::move(root)} {}

// One provider for every driver, held in a function-local static; it stays empty until a test
// assigns it.
std::function<std::shared_ptr<ui::View>()>& UiDriver::rootProvider() {
    static std::function<std::shared_ptr<ui::View>()> provider;
    return provider;
}

// An explicit root wins. The provider is asked anew on each call, so a driver follows it as the
// key window changes; with neither, finders see an empty tree.
std::shared_ptr<ui::View> UiDriver::root() const {
    if (root_) return root_;
    if (auto& p = rootProvider()) return p();
    return nullptr;
}

void UiDriver::layout() const {
    if (auto r = root()) r->layoutIfNeeded();
}

// A field shows its placeholder while its text is empty, and displayedText() rather than text()
// otherwise. Any other view gives "", which the finders treat as showing nothing.
std::string UiDriver::textOf(const ui::View& v) {
    if (auto* l = dynamic_cast<const ui::Label*>(&v)) return l->text;
    if (auto* b = dynamic_cast<const ui::Button*>(&v)) return b->currentTitle();
    if (auto* f = dynamic_cast<const ui::TextField*>(&v))
        return f->text().empty() ? f->placeholder.get() : f->displayedText();
    if (auto* t = dynamic_cast<const ui::TextView*>(&v)) return t->text();
    return "";
}

// A view counts only when it is in the root's tree, when neither it nor any ancestor is hidden or
// below 0.01 alpha, and when its rect in root coordinates meets the screen and every clipping
// ancestor.
bool UiDriver::isVisible(const ui::View& v) const {
    auto r = root();
    if (!r) return false;
    if (!v.isDescendantOfView(r.get())) return false;
    for (const ui::View* p = &v; p; p = p->superviewPtr()) {
        if (p->hidden || p->alpha() < 0.01) return false;
    }
    // On screen and inside every clipping ancestor.
    gfx::Rect mine = v.convertRectToView(v.bounds(), r.get());
    // Only a rect empty in both directions is rejected here; a zero-width sliver still goes on to
    // the overlap tests.
    if (mine.width() <= 0 && mine.height() <= 0) return false;
    // The screen is the root's size placed at (0, 0).
    gfx::Rect screen = r->bounds();
    screen.origin = {0, 0};
    // Strict comparisons, so rects that only share an edge do not meet: a view at x 160 next to a
    // 160-wide screen is off it.
    auto meets = [](const gfx::Rect& a, const gfx::Rect& b) {
        return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
    };
    if (!meets(mine, screen)) return false;
    for (const ui::View* p = v.superviewPtr(); p; p = p->superviewPtr()) {
        if (!p->clipsToBounds()) continue;
        if (!meets(mine, p->convertRectToView(p->bounds(), r.get()))) return false;
    }
    return true;
}

// Preorder walk, parents before children and earlier siblings first, so the last entry is
// frontmost. A hidden or faded view prunes its whole subtree. A view that fails isVisible only for
// being off screen still has its subviews walked, since they may reach outside a parent that does
// not clip.
std::vector<std::shared_ptr<ui::View>> UiDriver::visibleViews() const {
    layout();
    std::vector<std::shared_ptr<ui::View>> out;
    auto r = root();
    if (!r) return out;
    std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& v) {
        if (v->hidden || v->alpha() < 0.01) return;
        if (isVisible(*v)) out.push_back(v);
        for (auto& s : v->subviews())
            walk(s);
    };
    walk(r);
    return out;
}

// An empty query matches nothing, so views that show no text are never returned.
std::vector<std::shared_ptr<ui::View>> UiDriver::findAllText(const std::string& text) const {
    std::vector<std::shared_ptr<ui::View>> out;
    for (auto& v : visibleViews())
        if (!text.empty() && textOf(*v) == text) out.push_back(v);
    return out;
}

std::shared_ptr<ui::View> UiDriver::findText(const std::string& text) const {
    auto all = findAllText(text);
    // The frontmost one, as a finger would find it.
    return all.empty() ? nullptr : all.back();
}

// Keeps overwriting, so the last match, the frontmost one, is returned, as findText does.
std::shared_ptr<ui::View> UiDriver::findTextContaining(const std::string& part) const {
    std::shared_ptr<ui::View> found;
    for (auto& v : visibleViews())
        if (!part.empty() && textOf(*v).find(part) != std::string::npos) found = v;
    return found;
}

std::vector<std::string> UiDriver::visibleTexts() const {
    std::vector<std::string> out;
    for (auto& v : visibleViews()) {
        std::string t = textOf(*v);
        if (!t.empty()) out.push_back(t);
    }
    return out;
}

// Lays out first so the frame is current, then converts the bounds' centre into root coordinates.
gfx::Point UiDriver::centerOf(const ui::View& v) const {
    layout();
    gfx::Rect b = v.bounds();
    return v.convertPointToView(b.center(), root().get());
}

std::shared_ptr<ui::View> UiDriver::hitView(gfx::Point p) const {
    layout();
    auto r = root();
    return r ? r->hitTest(p, nullptr) : nullptr;
}

// Ids start at 1000 and only grow per driver. An id is used up even when the router ignores the
// touch, and -1 is returned then or when there is no root.
int UiDriver::touchDown(gfx::Point p) {
    auto r = root();
    if (!r) return -1;
    int id = nextTouch_++;
    return ui::TouchRouter::shared().touchDown(id, p, r) ? id : -1;
}

void UiDriver::touchMove(int id, gfx::Point p) {
    ui::TouchRouter::shared().touchMove(id, p);
}

// The tree is laid out after the lift because a tap's action may change it.
void UiDriver::touchUp(int id, gfx::Point p) {
    ui::TouchRouter::shared().touchUp(id, p);
    layout();
}

bool UiDriver::tapAt(gfx::Point p) {
    int id = touchDown(p);
    if (id < 0) return false;
    touchUp(id, p);
    return true;
}

bool UiDriver::tap(const std::shared_ptr<ui::View>& v) {
    if (!v) return false;
    return tapAt(centerOf(*v));
}

bool UiDriver::tapText(const std::string& text) {
    return tap(findText(text));
}

// Each step first advances the clock by seconds/steps, so the moves carry times. With 8 steps over
// 0.2 s, each step waits 0.025 s and puts the finger at from + (to - from) * i / 8. A step count
// below 1 is raised to 1.
void UiDriver::swipe(gfx::Point from, gfx::Point to, int steps, double seconds) {
    int id = touchDown(from);
    if (id < 0) return;
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        if (seconds > 0) advance(seconds / steps);
        touchMove(id, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
    touchUp(id, to);
}

// The finger starts a quarter of the way down when pulling down (dy > 0), and three quarters down
// otherwise, leaving room to travel inside the view; for bounds at y 0 with height 200, pulling
// down starts at y 50. If the touch is refused, the view is dragged directly instead.
void UiDriver::pull(ui::ScrollView& sv, double dy, int steps) {
    layout();
    gfx::Rect b = sv.bounds();
    gfx::Point start =
        sv.convertPointToView({b.midX(), b.y() + b.height() * (dy > 0 ? 0.25 : 0.75)}, root().get());
    int id = touchDown(start);
    if (id < 0) {
        sv.drag({0, dy}, steps);
        return;
    }
    steps = std::max(1, steps);
    // The first moves pass the drag threshold; the finger then covers the whole distance.
    for (int i = 1; i <= steps; ++i)
        touchMove(id, {start.x, start.y + dy * i / steps});
    touchUp(id, {start.x, start.y + dy});
}

// A tap is tried first; if it did not focus the field, becomeFirstResponder is called directly,
// and 0 is returned when neither works.
int UiDriver::type(const std::shared_ptr<ui::View>& field, const std::string& text) {
    if (!field) return 0;
    if (!field->isFirstResponder()) {
        tap(field);
        if (!field->isFirstResponder()) field->becomeFirstResponder();
    }
    if (!field->isFirstResponder()) return 0;
    int accepted = 0;
    std::u16string u = base::utf16::toUtf16(text);
    for (size_t i = 0; i < u.size(); ++i) {
        // Once the keyboard is gone, nothing more can be typed.
        if (!field->isFirstResponder()) break;
        // A high surrogate (0xD800 to 0xDBFF) followed by another unit is sent together with it as
        // one character; a lone trailing one goes alone.
        size_t n = (u[i] >= 0xD800 && u[i] < 0xDC00 && i + 1 < u.size()) ? 2 : 1;
        std::string ch = base::utf16::toUtf8(u.substr(i, n));
        // Skips the second unit of a pair.
        i += n - 1;
        // A newline goes to insertNewline and is never counted as accepted.
        if (ch == "\n") {
            field->insertNewline();
            continue;
        }
        // A character counts only when the text changed, so one that the field's should-change
        // check refused is left out. For views that are neither TextField nor TextView, both
        // strings stay empty and nothing is counted.
        std::string beforeText;
        if (auto* f = dynamic_cast<ui::TextField*>(field.get()))
            beforeText = f->text();
        else if (auto* t = dynamic_cast<ui::TextView*>(field.get()))
            beforeText = t->text();
        field->insertText(ch);
        std::string afterText;
        if (auto* f = dynamic_cast<ui::TextField*>(field.get()))
            afterText = f->text();
        else if (auto* t = dynamic_cast<ui::TextView*>(field.get()))
            afterText = t->text();
        if (afterText != beforeText) ++accepted;
    }
    layout();
    return accepted;
}

// Finds the field by what it shows, which for an empty field is its placeholder.
int UiDriver::typeText(const std::string& fieldText, const std::string& text) {
    return type(findText(fieldText), text);
}

// Tries a tap to focus but goes on whether or not it worked. A text view replaces its current
// selection. Other views return false.
bool UiDriver::paste(const std::shared_ptr<ui::View>& field, const std::string& text) {
    if (!field) return false;
    if (!field->isFirstResponder()) tap(field);
    if (auto* f = dynamic_cast<ui::TextField*>(field.get())) return f->paste(text);
    if (auto* t = dynamic_cast<ui::TextView*>(field.get())) return t->replace(t->selectedRange(), text);
    return false;
}

// A count of zero or less deletes nothing.
void UiDriver::deleteBackward(const std::shared_ptr<ui::View>& field, int times) {
    if (!field) return;
    if (!field->isFirstResponder()) tap(field);
    for (int i = 0; i < times; ++i)
        field->deleteBackward();
    layout();
}

// Unlike type(), does not focus the field first.
void UiDriver::pressReturn(const std::shared_ptr<ui::View>& field) {
    if (!field) return;
    field->insertNewline();
    layout();
}

// Lays out before scrolling so the rows' geometry is current, and after it so the cell for `path`
// exists. tapRow treats a null cell as failure.
std::shared_ptr<ui::TableViewCell> UiDriver::scrollToRow(ui::TableView& table, const ui::IndexPath& path) {
    layout();
    table.scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    layout();
    return table.cellForRowAtIndexPath(path);
}

bool UiDriver::tapRow(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = scrollToRow(table, path);
    if (!cell) return false;
    return tap(cell);
}

// Selects through the picker's user path rather than through touches.
void UiDriver::pickRow(ui::PickerView& picker, int row, int component) {
    layout();
    picker.userSelectRow(row, component);
    layout();
}

// Moves the loop plainly when no callback is set or an AnswersOut guard is alive; otherwise the
// answers are let land, waiting at most kAnswerPatience real seconds in all.
void UiDriver::advance(double seconds) {
    auto& loop = base::RunLoop::main();
    if (!unanswered_ || answersOut_ > 0) {
        loop.advance(seconds);
    } else if (!base::advanceLettingAnswersLand(
                   seconds, [this] { return unanswered_() == 0; }, kAnswerPatience)) {
        // A local service answers in milliseconds: only a hung one, or a test that holds an answer
        // back without saying so, gets here. The clock has moved on regardless.
        std::fprintf(stderr, "UiDriver: %zu request(s) unanswered after %.0f s; the clock moved on\n",
                     unanswered_(), kAnswerPatience);
    }
    layout();
}

// advance(0) runs what is due without moving the clock, and never waits for answers, even with the
// callback set.
void UiDriver::settle() {
    base::RunLoop::main().advance(0);
    layout();
}

// Null when there is no root.
std::shared_ptr<gfx::Image> UiDriver::render(double scale) const {
    auto r = root();
    if (!r) return nullptr;
    return ui::Renderer::render(*r, scale);
}

// False when there is no root or the PNG could not be written.
bool UiDriver::screenshot(const std::string& path, double scale) const {
    auto r = root();
    return r && ui::Renderer::renderToPng(*r, path, scale);
}

} // namespace testsupport
