/*
 * Implements the multi-line text view's editing. Every typed, pasted or deleted change goes
 * through replace(), which checks that the view is editable and the range is valid, asks the
 * delegate, rebuilds the text, collapses the selection after the new text, and then reports
 * did-change and posts the notification. A composition is kept in marked_, apart from the text,
 * and is spliced in at the selection only for measuring and drawing. Becoming first responder asks
 * the delegate, then sets editing_ and puts the caret at the end; resigning drops the composition.
 */
#include "ui/TextView.h"

#include <cmath>

#include "base/NotificationCenter.h"

namespace ui {

TextView::TextView() {
    backgroundColor = gfx::Color::white();
}

TextView::TextView(const gfx::Rect& frame) : ScrollView(frame) {
    backgroundColor = gfx::Color::white();
}

void TextView::setDelegate(const std::shared_ptr<ScrollViewDelegate>& d) {
    // A delegate that is not a TextViewDelegate casts to an empty pointer, so setting a plain
    // scroll delegate also clears textDelegate.
    textDelegate = std::dynamic_pointer_cast<TextViewDelegate>(d);
    ScrollView::setDelegate(d);
}

void TextView::setText(const std::string& t) {
    text_ = t;
    // The caret goes after the last UTF-16 unit: "héllo" gives {5,0}.
    selection_ = {base::utf16::length(text_), 0};
    setNeedsDisplay();
}

void TextView::setSelectedRange(base::utf16::Range r) {
    size_t len = base::utf16::length(text_);
    // Location is clamped first, then length to what remains: with length 6, {10,4} becomes {6,0}
    // and {4,9} becomes {4,2}.
    r.location = std::min(r.location, len);
    r.length = std::min(r.length, len - r.location);
    selection_ = r;
}

bool TextView::replace(base::utf16::Range range, const std::string& replacement) {
    if (!editable) return false;
    size_t len = base::utf16::length(text_);
    // The check is written as length > len - location so that location + length cannot overflow.
    if (range.location > len || range.length > len - range.location) return false;
    // Holds a strong reference to the view until replace returns, across the delegate call and the
    // notification.
    auto keep = shared_from_this();
    if (auto d = textDelegate.lock()) {
        if (!d->textViewShouldChangeText(*this, range, replacement)) return false;
    }
    std::string out;
    // When base::utf16::replace reports failure, the text is unchanged and no did-change is sent.
    if (!base::utf16::replace(text_, range, replacement, out)) return false;
    text_ = std::move(out);
    // The selection collapses after the replacement: replacing {2,3} with "ab" leaves {4,0}.
    selection_ = {range.location + base::utf16::length(replacement), 0};
    if (auto d = textDelegate.lock()) d->textViewDidChange(*this);
    base::NotificationCenter::defaultCenter().post(TextDidChangeNotification, this);
    return true;
}

void TextView::insertText(const std::string& t) {
    // The composition is dropped, not inserted; only `t` replaces the selection.
    unmarkText();
    replace(selection_, t);
}

bool TextView::canPerformAction(const std::string& action) const {
    return action == "paste" && editable && editing_ && isFirstResponder();
}

bool TextView::paste(const std::string& text) {
    unmarkText();
    return replace(selection_, text);
}

// The cursor argument is not used; caretRect places the caret after the whole composition.
void TextView::setMarkedText(const std::string& text, size_t) {
    marked_ = text;
}

void TextView::unmarkText() {
    marked_ = std::string();
}

void TextView::deleteBackward() {
    base::utf16::Range r = selection_;
    if (r.length == 0) {
        // At the start of the text nothing happens and the delegate is not asked.
        if (r.location == 0) return;
        std::u16string u = base::utf16::toUtf16(text_);
        size_t n = 1;
        // A low surrogate (DC00–DFFF) preceded by a high one (D800–DBFF) is one character, so both
        // units go together.
        if (r.location >= 2 && u[r.location - 1] >= 0xDC00 && u[r.location - 1] < 0xE000 &&
            u[r.location - 2] >= 0xD800 && u[r.location - 2] < 0xDC00)
            n = 2;
        r = {r.location - n, n};
    }
    replace(r, "");
}

void TextView::deleteForward() {
    base::utf16::Range r = selection_;
    if (r.length == 0) {
        const std::u16string u = base::utf16::toUtf16(text_);
        // At or past the end there is nothing to delete.
        if (r.location >= u.size()) return;
        const bool pair = u[r.location] >= 0xD800 && u[r.location] < 0xDC00 && r.location + 1 < u.size() &&
                          u[r.location + 1] >= 0xDC00 && u[r.location + 1] < 0xE000;
        r.length = pair ? 2 : 1;
    }
    replace(r, "");
}

bool TextView::becomeFirstResponder() {
    // An existing first responder returns true without asking the delegate again.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto d = textDelegate.lock()) {
        if (!d->textViewShouldBeginEditing(*this)) return false;
    }
    return Responder::becomeFirstResponder();
}

bool TextView::canResignFirstResponder() const {
    if (auto d = textDelegate.lock()) return d->textViewShouldEndEditing(const_cast<TextView&>(*this));
    return true;
}

void TextView::didBecomeFirstResponder() {
    editing_ = true;
    // Each time editing begins, any earlier selection is replaced by a caret at the end.
    selection_ = {base::utf16::length(text_), 0};
    if (auto d = textDelegate.lock()) d->textViewDidBeginEditing(*this);
}

void TextView::didResignFirstResponder() {
    editing_ = false;
    // The composition is dropped, not committed, when editing ends.
    unmarkText();
    if (auto d = textDelegate.lock()) d->textViewDidEndEditing(*this);
}

void TextView::touchesEnded(const TouchSet& touches, const Event&) {
    if (touches.empty()) return;
    // Only the first touch counts, and it must end inside the bounds.
    if (bounds().contains(touches.front()->locationInView(this))) becomeFirstResponder();
}

gfx::TextStyle TextView::textStyle() const {
    gfx::TextStyle st;
    st.font = font;
    st.color = textColor;
    st.alignment = textAlignment;
    st.lines = 0;
    st.lineBreak = gfx::LineBreakMode::WordWrap;
    st.centerVertically = false;
    return st;
}

gfx::Rect TextView::textRect() const {
    // The height is at least the content height, so text below the visible area is laid out in the
    // scrolled region.
    gfx::Rect b{0, 0, bounds().width(), std::max(bounds().height(), contentSize().height)};
    return b.inset(textContainerInset);
}

std::string TextView::shownText() const {
    // With "abcd", selection {1,2} and marked "X", the result is "aXd".
    if (marked_.empty()) return text_;
    const base::utf16::Range r = selection_;
    return base::utf16::substringTo(text_, r.location) + marked_.get() +
           base::utf16::substringFrom(text_, r.location + r.length);
}

gfx::Rect TextView::caretRect() const {
    // After the last character (of the composition, when there is one).
    const gfx::Rect tr = textRect();
    const gfx::TextStyle st = textStyle();
    const std::string shown = shownText();
    gfx::Size all = gfx::Canvas::measureText(shown.empty() ? std::string(" ") : shown, st, tr.width());
    double lh = std::ceil(font.lineHeight());
    // The caret sits after the last logical line, the part after the final '\n'. If that line is
    // wider than the text rect it wraps, and x stays at the left edge. y is the top of the last
    // laid-out line: with a line height of 15 and a total height of 45, y = tr.y() + 30.
    std::string lastLine = shown.substr(shown.rfind('\n') == std::string::npos ? 0 : shown.rfind('\n') + 1);
    double x = tr.x();
    if (!lastLine.empty()) {
        gfx::Size one = gfx::Canvas::measureText(lastLine, st, gfx::kUnbounded);
        if (one.width <= tr.width()) x += one.width;
    }
    double y = tr.y() + (shown.empty() ? 0 : all.height - lh);
    // A trailing line end puts the caret at the start of the empty line below.
    if (!shown.empty() && shown.back() == '\n') {
        x = tr.x();
        y = tr.y() + all.height;
    }
    return {x + 1, y, 2, lh};
}

void TextView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    const gfx::Rect tr = textRect();
    gfx::TextStyle st = textStyle();
    const std::string shown = shownText();
    if (!marked_.empty()) {
        gfx::TextRun run;
        // The run starts at the selection's location in the shown text and covers the
        // composition's UTF-16 length.
        run.location = selection_.get().location;
        run.length = base::utf16::length(marked_);
        run.hasColor = true;
        run.color = gfx::Color::systemBlue();
        st.runs.push_back(run);
    }
    if (!shown.empty()) canvas.drawText(shown, {tr.x(), tr.y(), tr.width(), gfx::kUnbounded / 2}, st);
    // The caret and underline are drawn only while editing and first responder.
    if (editing_ && isFirstResponder()) {
        const gfx::Rect caret = caretRect();
        const base::utf16::Range r = selection_;
        if (!marked_.empty() && r.location + r.length == base::utf16::length(text_) &&
            marked_.find('\n') == std::string::npos) {
            // A composition that ends the text is underlined on the last line, as far as it fits there.
            const gfx::Size marked = gfx::Canvas::measureText(marked_, textStyle(), gfx::kUnbounded);
            const gfx::Size all = gfx::Canvas::measureText(shown, textStyle(), tr.width());
            // Just under the last line's baseline (at about four fifths of the line).
            const double lastLine = tr.y() + all.height - marked.height;
            // x0 is clamped to the left edge so that a composition wider than its line is
            // underlined only from the edge to the caret; caret.x() - 1 is where the text ends.
            const double x0 = std::max(tr.x(), caret.x() - 1 - marked.width);
            canvas.fillRect({x0, lastLine + marked.height * 0.85, caret.x() - 1 - x0, 1}, textColor);
        }
        canvas.fillRect(caret, gfx::Color::systemBlue());
    }
}

} // namespace ui
