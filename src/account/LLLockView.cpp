/*
 * Turns one finger's track over a grid of nine circle buttons into a pattern string. The touch
 * handlers feed positions to updateFingerPosition, which reaches the circles near the finger
 * through reach. reached_, the circles' selected state and selectedButtonArray_ change together,
 * and draw strokes a path through selectedButtonArray_ to the finger. On lift, endPosition clears
 * the grid and passes the digits to the delegate. showErrorCircles replays a pattern in the error
 * look until a timer or the next touch clears it.
 */
#include "LLLockView.h"

#include <algorithm>
#include <cmath>

#include "AccountImages.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "gfx/Path.h"
#include "ui/Button.h"
#include "ui/Screen.h"

LLLockView::LLLockView() : LLLockView(gfx::Rect{}) {}

LLLockView::LLLockView(const gfx::Rect& frame) : ui::View(frame) {
    setClipsToBounds(true);
    initCircles();
}

LLLockView::~LLLockView() {
    for (auto id : timers_)
        base::RunLoop::main().cancel(id);
}

void LLLockView::initCircles() {
    buttonArray_.clear();
    selectedButtonArray_.clear();
    reached_.clear();
    backgroundColor = gfx::Color::clear();
    // Sizes follow the screen's width, not the view's own.
    const double w = ui::Screen::main().bounds().width();
    // With a 320-point screen: side 60, margin 40, step 60 + (240 − 180) / 2 = 90, so circles
    // start at x 40, 130, 220 and y 30, 120, 210.
    const double side = w * 60 / 320;
    const double margin = w * 0.125;
    const double step = side + ((w - 2 * margin) - 3 * side) / 2;
    for (int i = 0; i < 9; ++i) {
        int column = i % 3;
        int row = i / 3;
        double x = std::trunc(margin + column * step);
        double y = std::trunc(margin + row * step - 10);
        auto circle = ui::Button::create({x, y, side, side}, ui::ButtonType::Custom);
        circle->backgroundColor = gfx::Color::clear();
        circle->setBackgroundImage(AccountImages::named("circle_normal"), ui::StateNormal);
        circle->setBackgroundImage(AccountImages::named("circle_selected"), ui::StateSelected);
        circle->userInteractionEnabled = false;
        circle->setAlpha(1);
        circle->tag = kCircleTagBase + 1 + i;
        addSubview(circle);
        buttonArray_.push_back(circle);
    }
    base::Log::format("---%f", height());
}

std::string LLLockView::selectedPattern() const {
    std::string pattern;
    // Reached indices 0, 4, 8 give "159".
    for (size_t index : reached_)
        pattern += std::to_string(index + 1);
    return pattern;
}

void LLLockView::reach(size_t index) {
    // A circle already in the drawing is ignored, so each digit appears at most once in a pattern.
    if (index >= buttonArray_.size() || std::find(reached_.begin(), reached_.end(), index) != reached_.end())
        return;
    reached_.push_back(index);
    buttonArray_[index]->setSelected(true);
    selectedButtonArray_.push_back(buttonArray_[index]);
}

void LLLockView::updateFingerPosition(gfx::Point point) {
    nowPoint_ = point;
    for (size_t i = 0; i < buttonArray_.size(); ++i) {
        gfx::Point c = buttonArray_[i]->center();
        // A square test on both axes; at 320 points the 72-wide boxes around centres 90 apart do
        // not overlap, so one position reaches at most one circle.
        if (std::abs(point.x - c.x) < kHitDistance && std::abs(point.y - c.y) < kHitDistance) reach(i);
    }
    setNeedsDisplay();
}

void LLLockView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty()) return;
    // isDrawing_ is set false here so that clearColorAndSelectedButton below is not skipped, and a
    // lingering error look ends before the new drawing.
    isDrawing_ = false;
    if (isWrongColor_) clearColorAndSelectedButton();
    updateFingerPosition(touches.front()->locationInView(this));
}

void LLLockView::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty()) return;
    isDrawing_ = true;
    updateFingerPosition(touches.front()->locationInView(this));
}

void LLLockView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
    endPosition();
}

void LLLockView::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
    endPosition();
}

void LLLockView::endPosition() {
    isDrawing_ = false;
    std::string pattern = selectedPattern();
    // The pattern is read before clearing, since clearing empties reached_; clearing first also
    // lets the delegate's reply, such as showErrorCircles, start from an empty grid.
    clearColorAndSelectedButton();
    // The screen may go away while it handles the result; keep this view until the call returns.
    auto keepAlive = sharedAs<LLLockView>();
    auto target = delegate.lock();
    if (!target) return;
    // Fewer than four circles goes to setErrorTip with the too-short tip and the partial pattern.
    if (pattern.size() >= 4)
        target->lockString(pattern);
    else
        target->setErrorTip(kTipTooShort, pattern);
}

void LLLockView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    if (selectedButtonArray_.empty()) return;
    gfx::StrokeStyle stroke;
    stroke.color = isWrongColor_ ? errorColor() : pathColor();
    stroke.width = 4;
    stroke.join = gfx::LineJoin::Round;
    stroke.cap = gfx::LineCap::Round;
    gfx::Path path;
    bool first = true;
    for (const auto& circle : selectedButtonArray_) {
        gfx::Point c = circle->center();
        if (first)
            path.moveTo(c);
        else
            path.lineTo(c);
        first = false;
        canvas.fillEllipse({c.x - 2, c.y - 2, 4, 4}, pathColor());
    }
    canvas.strokePath(path, stroke);
    // The last segment runs from the newest reached circle to the finger's last reported position.
    canvas.drawLine(selectedButtonArray_.back()->center(), nowPoint_, stroke);
}

void LLLockView::showErrorCircles(const std::string& pattern) {
    isWrongColor_ = true;
    for (char digit : pattern) {
        const int index = digit - '1';
        if (index >= 0) reach(size_t(index));
    }
    for (const auto& circle : selectedButtonArray_)
        circle->setBackgroundImage(AccountImages::named("circle_wrong"), ui::StateSelected);
    setNeedsDisplay();
    // A timer still pending from an earlier error look keeps running; each one ends the look.
    std::weak_ptr<LLLockView> weak = sharedAs<LLLockView>();
    // The timer id is kept so the destructor can cancel it; the weak capture lets the view be
    // freed before the timer fires.
    timers_.push_back(base::RunLoop::main().after(1.0, [weak] {
        if (auto self = weak.lock()) self->clearColorAndSelectedButton();
    }));
}

void LLLockView::clearColorAndSelectedButton() {
    // Nothing is cleared while the finger is moving, so a timer that fires mid-drawing leaves the
    // drawing and its colour as they are.
    if (isDrawing_) return;
    clearColor();
    clearSelectedButton();
}

void LLLockView::clearColor() {
    if (!isWrongColor_) return;
    isWrongColor_ = false;
    for (const auto& circle : buttonArray_)
        circle->setBackgroundImage(AccountImages::named("circle_selected"), ui::StateSelected);
}

void LLLockView::clearSelectedButton() {
    for (const auto& circle : buttonArray_)
        circle->setSelected(false);
    selectedButtonArray_.clear();
    reached_.clear();
    setNeedsDisplay();
}
