/*
 * Implements a one-line editable text field that keeps its text as UTF-8 while every caret and
 * selection offset counts UTF-16 units. Typing, pasting, cutting and deleting all end in
 * applyChange. applyChange bounds-checks the range, asks the delegate, rewrites the text, puts the
 * caret after the inserted text, and posts EditingChanged plus a notification. The selection is
 * stored as a normalised range plus a fixed anchor, and movingEnd gives the end that moves. An
 * input-method composition is shown in place of the selection without touching the text until it
 * is committed, and secure entry shows one dot per character. shownOffset and textOffset map
 * between text offsets and shown offsets. line() builds the shown string, its width and its
 * horizontal scroll, which hit-testing, caretRect and draw all share.
 */
#include "ui/TextField.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/NotificationCenter.h"

namespace ui {

namespace {

// ASCII digits only, so other numeral scripts fail the number pads.
bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

// Joins each valid surrogate pair into one code point, so D83D DE00 becomes 0x1F600. An unpaired
// surrogate is kept as a single value.
std::u32string codePoints(const std::string& utf8) {
    std::u16string u = base::utf16::toUtf16(utf8);
    std::u32string out;
    for (size_t i = 0; i < u.size(); ++i) {
        char32_t c = u[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

bool isLead(char16_t c) {
    return c >= 0xD800 && c < 0xDC00;
}

bool isTrail(char16_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

// UTF-16 length of the character that ends at `caret` (2 for a surrogate pair).
size_t lastCharLength(const std::u16string& u, size_t caret) {
    // Returns 0 at the start or past the end, which makes backward deletion at offset 0 a no-op.
    if (caret == 0 || caret > u.size()) return 0;
    if (isTrail(u[caret - 1]) && caret >= 2 && isLead(u[caret - 2])) return 2;
    return 1;
}

// Converts the whole string on every call.
size_t lastCharLength(const std::string& text, size_t caret) {
    return lastCharLength(base::utf16::toUtf16(text), caret);
}

// UTF-16 length of the character that starts at `caret`.
size_t nextCharLength(const std::u16string& u, size_t caret) {
    if (caret >= u.size()) return 0;
    if (isLead(u[caret]) && caret + 1 < u.size() && isTrail(u[caret + 1])) return 2;
    return 1;
}

// The characters (code points) in the first `units` UTF-16 units of `text`: the dots a secure
// field shows for them.
size_t charactersIn(const std::string& text, size_t units) {
    std::u16string u = base::utf16::toUtf16(text);
    size_t n = 0;
    // The step of at least 1 keeps the loop moving. A pair that is cut off by `units` still counts
    // as one character, so the first 2 units of "a" plus an emoji count 2.
    for (size_t i = 0; i < u.size() && i < units; i += std::max<size_t>(1, nextCharLength(u, i)))
        ++n;
    return n;
}

// The UTF-16 offset in `text` of its character number `characters` (the end past the last).
size_t unitsOfCharacters(const std::string& text, size_t characters) {
    std::u16string u = base::utf16::toUtf16(text);
    size_t i = 0;
    // Stops at the end when fewer than `characters` characters exist, so too large a count gives
    // the length.
    for (size_t n = 0; n < characters && i < u.size(); ++n)
        i += std::max<size_t>(1, nextCharLength(u, i));
    return i;
}

std::string dots(size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += "\u2022";
    return out;
}

// A one-line field never holds a line end: what is typed or pasted is taken without its line ends
// (a number copied with the end of its line), and judged as it will stand in the field.
std::string withoutLineEnds(const std::string& text) {
    // Drops every CR and LF byte, so "42\r\n" becomes "42".
    std::string out;
    for (char c : text)
        if (c != '\n' && c != '\r') out += c;
    return out;
}

// The caret's width, also reserved at the right when scrolling, so the caret stays visible at the
// end of long text.
constexpr double kCaretWidth = 2;

} // namespace

// Every code point must pass the keyboard's set, and an empty string passes. The three ASCII types
// allow only printable 0x20 to 0x7E. Keyboard types not listed accept anything.
bool keyboardAccepts(KeyboardType type, const std::string& text) {
    for (char32_t c : codePoints(text)) {
        switch (type) {
        case KeyboardType::NumberPad:
            if (!isDigit(c)) return false;
            break;
        case KeyboardType::DecimalPad:
            if (!isDigit(c) && c != '.') return false;
            break;
        case KeyboardType::PhonePad:
            if (!isDigit(c) && c != '+' && c != '*' && c != '#' && c != ',' && c != ';') return false;
            break;
        case KeyboardType::ASCIICapable:
        case KeyboardType::EmailAddress:
        case KeyboardType::URL:
            if (c < 0x20 || c > 0x7e) return false;
            break;
        default:
            break;
        }
    }
    return true;
}

TextField::TextField() {
    init();
}

TextField::TextField(const gfx::Rect& frame) : Control(frame) {
    init();
}

void TextField::init() {
    contentVerticalAlignment = ContentVerticalAlignment::Center;
}

// Puts the caret at the end. This sends no EditingChanged, so callers that need the event send it
// themselves, as clear does.
void TextField::setText(const std::string& t) {
    text_ = t;
    size_t len = base::utf16::length(text_);
    select(len, len);
    setNeedsLayout();
}

void TextField::setSelectedRange(base::utf16::Range r) {
    size_t len = base::utf16::length(text_);
    r.location = std::min(r.location, len);
    // The location is clamped to the length before the length is clamped to the rest, so with
    // length 5, {3, 10} becomes {3, 2}.
    r.length = std::min(r.length, len - r.location);
    select(r.location, r.location + r.length);
}

// Both ends are clamped to the text. The range is stored ordered, while anchor_ remembers the
// fixed end, so a backwards selection keeps its direction.
void TextField::select(size_t anchor, size_t caret) {
    const size_t len = base::utf16::length(text_);
    anchor = std::min(anchor, len);
    caret = std::min(caret, len);
    anchor_ = anchor;
    selection_ = {std::min(anchor, caret), anchor > caret ? anchor - caret : caret - anchor};
}

size_t TextField::movingEnd() const {
    const base::utf16::Range r = selection_;
    // With anchor 5 and caret 2, the range is {2, 3}. The anchor differs from the location, so the
    // moving end is 2.
    return anchor_ == r.location ? r.location + r.length : r.location;
}

bool TextField::applyChange(base::utf16::Range range, const std::string& replacement) {
    size_t len = base::utf16::length(text_);
    // Written as `len - location` so a huge length cannot overflow the sum.
    if (range.location > len || range.length > len - range.location) return false;
    if (auto d = delegate.lock()) {
        // The delegate sees the original range and the already-filtered replacement, and can veto
        // the change before anything is modified.
        if (!d->textFieldShouldChangeCharacters(*this, range, replacement)) return false;
    }
    std::string out;
    if (!base::utf16::replace(text_, range, replacement, out)) return false;
    text_ = std::move(out);
    // The caret lands just after the inserted text. For a deletion that is the start of the
    // removed range.
    const size_t caret = range.location + base::utf16::length(replacement);
    select(caret, caret);
    setNeedsLayout();
    sendActionsForControlEvents(EditingChanged);
    base::NotificationCenter::defaultCenter().post(TextDidChangeNotification, this);
    return true;
}

bool TextField::replace(base::utf16::Range range, const std::string& replacement) {
    const std::string line = withoutLineEnds(replacement);
    // Line ends alone change nothing: the return key is insertNewline's.
    if (line.empty() && !replacement.empty()) return false;
    // The check runs on the filtered text, so a trailing line end cannot make a valid number fail.
    if (!keyboardAccepts(keyboardType, line)) return false;
    return applyChange(range, line);
}

bool TextField::paste(const std::string& text) {
    const std::string line = withoutLineEnds(text);
    // Unlike replace, an empty paste is refused outright. The composition is cleared first, so the
    // paste replaces the real selection.
    if (line.empty() || !keyboardAccepts(keyboardType, line)) return false;
    unmarkText();
    return applyChange(selection_, line);
}

void TextField::insertText(const std::string& t) {
    // A bare "\n" is the return key. Other text with line ends has them removed in replace.
    if (t == "\n") {
        insertNewline();
        return;
    }
    // Committed text ends the composition it came from.
    unmarkText();
    replace(selection_, t);
}

bool TextField::canPerformAction(const std::string& action) const {
    // Paste and select-all need active editing. Copy and cut need only a non-empty selection
    // without secure entry. Any other action is refused.
    const bool editing = editing_ && isFirstResponder();
    const base::utf16::Range r = selection_;
    if (action == "paste") return editing;
    if (action == "copy" || action == "cut") return r.length > 0 && !secureTextEntry;
    if (action == "selectAll") return editing && !text_.empty();
    return false;
}

std::string TextField::selectedTextForCopy() const {
    const base::utf16::Range r = selection_;
    // Secure fields never give up their text. An empty result also makes cut a no-op.
    if (secureTextEntry || r.length == 0) return "";
    return base::utf16::substring(text_, r.location, r.length);
}

std::string TextField::cut() {
    std::string taken = selectedTextForCopy();
    // Returns the removed text only if applyChange went through, so a delegate veto yields "".
    if (taken.empty() || !applyChange(selection_, "")) return "";
    return taken;
}

void TextField::selectAll() {
    select(0, base::utf16::length(text_));
}

void TextField::moveCaret(CaretMove move, bool extendSelection) {
    // The input method takes the keys while it composes.
    if (!marked_.empty()) return;
    const std::u16string u = base::utf16::toUtf16(text_);
    const base::utf16::Range r = selection_;
    const size_t from = movingEnd();
    size_t to = from;
    switch (move) {
    case CaretMove::Left:
        // Without Shift, a selection collapses to its start.
        to = (r.length > 0 && !extendSelection) ? r.location : from - lastCharLength(u, from);
        break;
    case CaretMove::Right:
        to = (r.length > 0 && !extendSelection) ? r.location + r.length : from + nextCharLength(u, from);
        break;
    case CaretMove::LineStart:
        to = 0;
        break;
    case CaretMove::LineEnd:
        to = u.size();
        break;
    }
    // Without extension the anchor follows the caret and the selection collapses. With extension
    // anchor_ stays fixed, so repeated Shift moves grow or shrink the same selection.
    select(extendSelection ? anchor_ : to, to);
}

void TextField::setMarkedText(const std::string& text, size_t cursor) {
    marked_ = text;
    // The cursor is clamped to the composition's UTF-16 length. text_ is not changed until text is
    // committed.
    markedCursor_ = std::min(cursor, base::utf16::length(text));
}

void TextField::unmarkText() {
    marked_ = std::string();
    markedCursor_ = 0;
}

void TextField::deleteBackward() {
    base::utf16::Range r = selection_;
    if (r.length == 0) {
        // With no selection, deletes the whole character before the caret, both halves of a
        // surrogate pair. At offset 0 it does nothing.
        size_t n = lastCharLength(text_, r.location);
        if (n == 0) return;
        r = {r.location - n, n};
    }
    applyChange(r, "");
}

void TextField::deleteForward() {
    base::utf16::Range r = selection_;
    if (r.length == 0) {
        // The forward twin: deletes the character starting at the caret, and does nothing at the
        // end.
        r.length = nextCharLength(base::utf16::toUtf16(text_), r.location);
        if (r.length == 0) return;
    }
    applyChange(r, "");
}

void TextField::insertNewline() {
    bool ok = true;
    if (auto d = delegate.lock()) ok = d->textFieldShouldReturn(*this);
    // Editing ends only when the delegate agrees and some target listens for EditingDidEndOnExit.
    // Otherwise return does nothing.
    if (ok && actionCount(EditingDidEndOnExit) > 0) {
        sendActionsForControlEvents(EditingDidEndOnExit);
        resignFirstResponder();
    }
}

void TextField::clear() {
    if (auto d = delegate.lock()) {
        if (!d->textFieldShouldClear(*this)) return;
    }
    // Change events are sent only when text was really removed, because setText sends none.
    bool changed = !text_.empty();
    setText("");
    if (changed) {
        sendActionsForControlEvents(EditingChanged);
        base::NotificationCenter::defaultCenter().post(TextDidChangeNotification, this);
    }
}

bool TextField::canBecomeFirstResponder() const {
    return enabled() && userInteractionEnabled;
}

bool TextField::canResignFirstResponder() const {
    // The delegate takes a mutable field, hence the const_cast.
    if (auto d = delegate.lock()) return d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
    return true;
}

bool TextField::becomeFirstResponder() {
    // An existing first responder returns true without asking the delegate again.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto d = delegate.lock()) {
        if (!d->textFieldShouldBeginEditing(*this)) return false;
    }
    return Responder::becomeFirstResponder();
}

void TextField::didBecomeFirstResponder() {
    editing_ = true;
    // Clearing here goes through setText, so no EditingChanged is sent for it.
    if (clearsOnBeginEditing) setText("");
    const size_t end = base::utf16::length(text_);
    select(end, end);
    // Scrolling restarts at 0 and line() recomputes it around the end caret.
    scroll_ = 0;
    setNeedsLayout();
    if (auto d = delegate.lock()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(EditingDidBegin);
    base::NotificationCenter::defaultCenter().post(TextDidBeginEditingNotification, this);
}

void TextField::didResignFirstResponder() {
    editing_ = false;
    // Any unfinished composition is dropped, not committed.
    unmarkText();
    dragSelecting_ = false;
    setNeedsLayout();
    if (auto d = delegate.lock()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(EditingDidEnd);
    base::NotificationCenter::defaultCenter().post(TextDidEndEditingNotification, this);
}

bool TextField::beginTracking(const Touch& touch) {
    dragSelecting_ = false;
    // Touches on a field that is not editing are still tracked, so touchesEnded can make it first
    // responder.
    if (!editing_ || !isFirstResponder()) return true;
    const gfx::Point p = touch.locationInView(this);
    // The clear button gets 6 points of slop on each side. Its tap is handled in touchesEnded, so
    // no caret move happens here.
    if (showsClearButton() && clearButtonRectForBounds(bounds()).insetBy(-6, -6).contains(p)) return true;
    // A touch while composing drops the composition where it stands.
    unmarkText();
    if (touch.tapCount == 2) {
        // A double tap selects a word. A single tap places the caret and starts a drag selection
        // from it.
        selectWordAt(p);
        return true;
    }
    const size_t at = positionAt(p);
    select(at, at);
    dragSelecting_ = true;
    return true;
}

void TextField::selectWordAt(gfx::Point p) {
    // In a secure field words cannot be told apart, so everything is selected.
    if (secureTextEntry) {
        selectAll();
        return;
    }
    // nearest=false gives the boundary before the touched character, so the word under the finger
    // is found.
    const base::utf16::Range word = base::utf16::wordAt(text_, boundaryAt(p, false));
    select(word.location, word.location + word.length);
}

bool TextField::continueTracking(const Touch& touch) {
    if (dragSelecting_ && editing_ && isFirstResponder())
        select(anchor_, positionAt(touch.locationInView(this)));
    return true;
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
    // Read before Control::touchesEnded runs. Only the first touch is used, and an end outside the
    // bounds does nothing.
    bool wasTracking = isTracking();
    dragSelecting_ = false;
    Control::touchesEnded(touches, event);
    if (!wasTracking || touches.empty()) return;
    gfx::Point p = touches.front()->locationInView(this);
    if (!bounds().contains(p)) return;
    if (showsClearButton() && clearButtonRectForBounds(bounds()).insetBy(-6, -6).contains(p)) {
        clear();
        return;
    }
    // Does nothing new when already first responder, since becomeFirstResponder returns early.
    becomeFirstResponder();
}

bool TextField::showsMode(ViewMode m) const {
    switch (m) {
    case ViewMode::Never:
        return false;
    case ViewMode::Always:
        return true;
    case ViewMode::WhileEditing:
        return editing_;
    case ViewMode::UnlessEditing:
        return !editing_;
    }
    return false;
}

bool TextField::showsClearButton() const {
    // An empty field never shows the clear button, whatever its mode.
    return !text_.empty() && showsMode(clearButtonMode);
}

// Inset of the text from each side per border style: 7 for rounded, 2 for line or bezel, 0
// otherwise.
static double borderPadding(BorderStyle s) {
    switch (s) {
    case BorderStyle::RoundedRect:
        return 7;
    case BorderStyle::Line:
    case BorderStyle::Bezel:
        return 2;
    default:
        return 0;
    }
}

gfx::Rect TextField::leftViewRectForBounds(const gfx::Rect& b) const {
    if (!leftView) return {};
    gfx::Size s = leftView->bounds().size;
    // Vertically centred at the left edge. Without a view the rect is empty.
    return {b.x(), b.y() + (b.height() - s.height) / 2, s.width, s.height};
}

gfx::Rect TextField::rightViewRectForBounds(const gfx::Rect& b) const {
    if (!rightView) return {};
    gfx::Size s = rightView->bounds().size;
    return {b.maxX() - s.width, b.y() + (b.height() - s.height) / 2, s.width, s.height};
}

gfx::Rect TextField::clearButtonRectForBounds(const gfx::Rect& b) const {
    double right = b.maxX() - 5;
    if (rightView && showsMode(rightViewMode)) right -= rightView->bounds().width();
    // A 19-square button 5 from the right edge, moved further left by a shown right view.
    return {right - 19, b.y() + (b.height() - 19) / 2, 19, 19};
}

// For a 200-wide rounded field showing the clear button and no side views, the right edge is
// min(193, 176 - 4) = 172, so the text rect is 7 to 172, 165 wide.
gfx::Rect TextField::textRectForBounds(const gfx::Rect& b) const {
    double pad = borderPadding(borderStyle);
    double left = b.x() + pad, right = b.maxX() - pad;
    if (leftView && showsMode(leftViewMode)) left = std::max(left, b.x() + leftView->bounds().width());
    if (rightView && showsMode(rightViewMode))
        right = std::min(right, b.maxX() - rightView->bounds().width());
    if (showsClearButton()) right = std::min(right, clearButtonRectForBounds(b).x() - 4);
    return {left, b.y(), std::max(0.0, right - left), b.height()};
}

// One dot per code point, so an emoji shows as a single dot.
std::string TextField::displayedText() const {
    if (!secureTextEntry) return text_;
    std::string dots;
    for (size_t i = 0, n = codePoints(text_).size(); i < n; ++i)
        dots += "\u2022";
    return dots;
}

void TextField::layoutSubviews() {
    auto install = [&](std::shared_ptr<View>& installed, const std::shared_ptr<View>& wanted, bool show,
                       const gfx::Rect& r) {
        // The old view is removed when it is replaced or hidden, but only if it is still this
        // field's subview.
        if (installed && (installed != wanted || !show)) {
            if (installed->superviewPtr() == this) installed->removeFromSuperview();
            installed.reset();
        }
        if (wanted && show) {
            if (wanted->superviewPtr() != this) addSubview(wanted);
            wanted->setFrame(r);
            installed = wanted;
        }
    };
    install(installedLeft_, leftView, showsMode(leftViewMode), leftViewRectForBounds(bounds()));
    install(installedRight_, rightView, showsMode(rightViewMode), rightViewRectForBounds(bounds()));
}

gfx::Size TextField::sizeThatFits(gfx::Size) const {
    // Line height plus border padding on both sides, at least 30. The width is kept as is.
    double h = std::ceil(font.lineHeight()) + 2 * borderPadding(borderStyle);
    return {bounds().width(), std::max(h, 30.0)};
}

// Maps a text offset to its offset in the shown string. During composition, offsets past the
// selection start shift because the composition replaces the selection. With selection {2, 3}, a
// 4-unit composition and at = 7: 2 + 4 + (7 - 5) = 8.
size_t TextField::shownOffset(size_t at) const {
    const base::utf16::Range r = selection_;
    size_t shown = secureTextEntry ? charactersIn(text_, at) : at;
    if (marked_.empty() || at <= r.location) return shown;
    // Past the selection the composition stands in for it.
    const size_t start = shownOffset(r.location);
    const size_t after = secureTextEntry ? charactersIn(text_, r.location + r.length) : r.location + r.length;
    const size_t markedShown =
        secureTextEntry ? charactersIn(marked_, base::utf16::length(marked_)) : base::utf16::length(marked_);
    return start + markedShown + (shown >= after ? shown - after : 0);
}

size_t TextField::textOffset(size_t shown) const {
    // Maps a shown offset back to the text, but ignores any composition. Hit-testing reaches it
    // only after beginTracking has cleared the composition.
    return secureTextEntry ? unitsOfCharacters(text_, shown) : std::min(shown, base::utf16::length(text_));
}

size_t TextField::shownCaret() const {
    if (marked_.empty()) return shownOffset(movingEnd());
    const base::utf16::Range r = selection_;
    // While composing, the caret is the composition's start plus its own cursor, counted in dots
    // when secure.
    const size_t cursor = secureTextEntry ? charactersIn(marked_, markedCursor_) : size_t(markedCursor_);
    return shownOffset(r.location) + cursor;
}

TextField::Line TextField::line(const gfx::Rect& b) const {
    Line l;
    l.rect = textRectForBounds(b);
    l.style.font = font;
    l.style.alignment = textAlignment;
    l.style.lines = 1;
    // TruncateHead keeps the end of overlong text, where the caret usually is, in view.
    l.style.lineBreak = gfx::LineBreakMode::TruncateHead;
    l.style.color = textColor;
    l.shown = displayedText();
    if (!marked_.empty()) {
        const base::utf16::Range r = selection_;
        const size_t start = shownOffset(r.location);
        const size_t end =
            secureTextEntry ? charactersIn(text_, r.location + r.length) : r.location + r.length;
        const std::string marked =
            secureTextEntry ? dots(charactersIn(marked_, base::utf16::length(marked_))) : marked_.get();
        // The composition is spliced in place of the selected text, so it shows where it will
        // land.
        l.shown =
            base::utf16::substringTo(l.shown, start) + marked + base::utf16::substringFrom(l.shown, end);
    }
    if (!l.shown.empty()) {
        const gfx::Size size = gfx::Canvas::measureText(l.shown, l.style, gfx::kUnbounded);
        l.width = size.width;
        l.height = size.height;
    }
    const gfx::Rect& tr = l.rect;
    // A non-editing field, or text that fits, is placed by its alignment with no scroll.
    if (!editing_ || l.width <= tr.width()) {
        scroll_ = 0;
        if (textAlignment == gfx::TextAlignment::Right)
            l.originX = tr.maxX() - l.width;
        else if (textAlignment == gfx::TextAlignment::Center)
            l.originX = tr.midX() - l.width / 2;
        else
            l.originX = tr.x();
        return l;
    }
    // Wider than the field while editing: scrolled just enough to show the caret, and never past
    // the text's end.
    l.scrolled = true;
    const double caret = widthTo(l, shownCaret());
    const double room = std::max(0.0, tr.width() - kCaretWidth - 1);
    // The first clamp keeps the caret within [scroll, scroll + room]. The second bounds the scroll
    // at 0 and at the text's end. With width 100, text 300, caret at 250 and scroll 0: room 97
    // gives 153, the maximum is 300 + 3 - 100 = 203, and 153 stays.
    scroll_ = std::clamp(scroll_, caret - room, caret);
    scroll_ = std::clamp(scroll_, 0.0, std::max(0.0, l.width + kCaretWidth + 1 - tr.width()));
    l.originX = tr.x() - scroll_;
    return l;
}

double TextField::widthTo(const Line& l, size_t units) {
    if (units == 0 || l.shown.empty()) return 0;
    // Past the end it returns the whole measured width without measuring again.
    if (units >= base::utf16::length(l.shown)) return l.width;
    return gfx::Canvas::measureText(base::utf16::substringTo(l.shown, units), l.style, gfx::kUnbounded).width;
}

size_t TextField::positionAt(gfx::Point p) const {
    return boundaryAt(p, true);
}

size_t TextField::boundaryAt(gfx::Point p, bool nearest) const {
    const Line l = line(bounds());
    const std::u16string u = base::utf16::toUtf16(l.shown);
    // The character boundaries of what is shown, and the nearest one to the point: widths grow
    // with the boundary, so a binary search finds the first at or past it.
    std::vector<size_t> stops{0};
    for (size_t i = 0; i < u.size();) {
        i += std::max<size_t>(1, nextCharLength(u, i));
        stops.push_back(i);
    }
    const double x = p.x - l.originX;
    // A point past the text's end gives the end, and the binary search gives 0 for a point at or
    // before the start.
    if (x >= l.width) return textOffset(stops.back());
    size_t lo = 0, hi = stops.size() - 1;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (widthTo(l, stops[mid]) < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    size_t best = lo;
    // nearest=true picks the closer of the two boundaries. nearest=false takes the boundary before
    // the point.
    if (lo > 0 && (!nearest || x - widthTo(l, stops[lo - 1]) < widthTo(l, stops[lo]) - x)) best = lo - 1;
    return textOffset(stops[best]);
}

gfx::Rect TextField::caretRect() const {
    // Laid out in bounds(), so it matches draw only when draw's rect sits at the bounds origin.
    const Line l = line(bounds());
    const double h = std::ceil(font.lineHeight());
    double x = l.originX + widthTo(l, shownCaret());
    if (l.shown.empty()) {
        // Empty: at the alignment's start.
        if (textAlignment == gfx::TextAlignment::Right)
            x = l.rect.maxX();
        else if (textAlignment == gfx::TextAlignment::Center)
            x = l.rect.midX();
    }
    // Centred on the boundary between two characters, and never left of the text area.
    return {std::max(l.rect.x(), x - kCaretWidth / 2), l.rect.midY() - h / 2, kCaretWidth, h};
}

void TextField::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    // The border is drawn at `rect`'s origin with the bounds' size.
    gfx::Rect b{rect.x(), rect.y(), bounds().width(), bounds().height()};
    switch (borderStyle) {
    case BorderStyle::RoundedRect:
        canvas.fillRoundedRect(b, 5, gfx::Color::white());
        canvas.strokeRoundedRect(b, 5, 0.5, gfx::Color::grey(204));
        break;
    case BorderStyle::Line:
        canvas.strokeRect(b, 1, gfx::Color::black());
        break;
    case BorderStyle::Bezel:
        canvas.strokeRect(b, 1, gfx::Color::grey(150));
        break;
    default:
        break;
    }
    const Line l = line(b);
    const gfx::Rect& tr = l.rect;
    gfx::TextStyle st = l.style;
    const bool editingHere = editing_ && isFirstResponder();
    const double h = std::ceil(font.lineHeight());
    const base::utf16::Range sel = selection_;
    // A scrolled line can overflow the text rect, so drawing is clipped to it until after the
    // caret.
    if (l.scrolled) {
        canvas.save();
        canvas.clip(tr);
    }
    // The selection fill is shown only while editing here and not composing. A composition is
    // underlined instead.
    if (editingHere && sel.length > 0 && marked_.empty()) {
        const double x0 = l.originX + widthTo(l, shownOffset(sel.location));
        const double x1 = l.originX + widthTo(l, shownOffset(sel.location + sel.length));
        canvas.fillRect({x0, tr.midY() - h / 2, x1 - x0, h}, gfx::Color::systemBlue().withAlpha(0.25));
    }
    if (l.shown.empty()) {
        // The placeholder appears only when nothing is shown, and is tail-truncated unlike the
        // text.
        if (!placeholder.empty()) {
            st.color = placeholderColor;
            st.lineBreak = gfx::LineBreakMode::TruncateTail;
            canvas.drawText(placeholder, tr, st, &textLayout_);
        }
    } else if (l.scrolled) {
        // The whole string is drawn left-aligned at the scrolled origin with unbounded width, so
        // the offsets from widthTo line up.
        st.alignment = gfx::TextAlignment::Left;
        canvas.drawText(l.shown, {l.originX, tr.y(), gfx::kUnbounded, tr.height()}, st, &textLayout_);
    } else {
        canvas.drawText(l.shown, tr, st, &textLayout_);
    }
    if (!marked_.empty()) {
        // The composition, marked by a line under it.
        const size_t start = shownOffset(sel.location);
        const size_t length = secureTextEntry ? charactersIn(marked_, base::utf16::length(marked_))
                                              : base::utf16::length(marked_);
        const double x0 = l.originX + widthTo(l, start);
        const double x1 = l.originX + widthTo(l, start + length);
        // Just under the baseline (which stands at about four fifths of the line).
        canvas.fillRect({x0, tr.midY() + l.height * 0.35, x1 - x0, 1}, textColor);
    }
    if (editingHere && (sel.length == 0 || !marked_.empty())) {
        // The caret as caretRect() places it (`rect` is the bounds the line is laid in).
        canvas.fillRect(caretRect(), gfx::Color::systemBlue());
    }
    if (l.scrolled) canvas.restore();
    // A grey disc with a white cross, each stroke inset 6 from the button's corners.
    if (showsClearButton()) {
        gfx::Rect c = clearButtonRectForBounds(b);
        canvas.fillEllipse(c, gfx::Color::grey(179));
        gfx::StrokeStyle s;
        s.color = gfx::Color::white();
        s.width = 1.5;
        s.cap = gfx::LineCap::Round;
        canvas.drawLine({c.x() + 6, c.y() + 6}, {c.maxX() - 6, c.maxY() - 6}, s);
        canvas.drawLine({c.maxX() - 6, c.y() + 6}, {c.x() + 6, c.maxY() - 6}, s);
    }
}

} // namespace ui
