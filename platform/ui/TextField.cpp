#include "ui/TextField.h"

#include <cmath>

#include "base/NotificationCenter.h"

namespace ui {

namespace {

bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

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

// UTF-16 length of the character that ends at `caret` (2 for a surrogate pair).
size_t lastCharLength(const std::string& text, size_t caret) {
    std::u16string u = base::utf16::toUtf16(text);
    if (caret == 0 || caret > u.size()) return 0;
    char16_t c = u[caret - 1];
    if (c >= 0xDC00 && c < 0xE000 && caret >= 2 && u[caret - 2] >= 0xD800 && u[caret - 2] < 0xDC00) return 2;
    return 1;
}

} // namespace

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

void TextField::setText(const std::string& t) {
    text_ = t;
    size_t len = base::utf16::length(text_);
    selection_ = {len, 0};
    setNeedsLayout();
}

void TextField::setSelectedRange(base::utf16::Range r) {
    size_t len = base::utf16::length(text_);
    r.location = std::min(r.location, len);
    r.length = std::min(r.length, len - r.location);
    selection_ = r;
}

bool TextField::applyChange(base::utf16::Range range, const std::string& replacement) {
    size_t len = base::utf16::length(text_);
    if (range.location > len || range.length > len - range.location) return false;
    if (auto d = delegate.lock()) {
        if (!d->textFieldShouldChangeCharacters(*this, range, replacement)) return false;
    }
    std::string out;
    if (!base::utf16::replace(text_, range, replacement, out)) return false;
    text_ = std::move(out);
    selection_ = {range.location + base::utf16::length(replacement), 0};
    setNeedsLayout();
    sendActionsForControlEvents(EditingChanged);
    base::NotificationCenter::defaultCenter().post(TextDidChangeNotification, this);
    return true;
}

bool TextField::replace(base::utf16::Range range, const std::string& replacement) {
    if (!keyboardAccepts(keyboardType, replacement)) return false;
    return applyChange(range, replacement);
}

bool TextField::paste(const std::string& text) {
    return applyChange(selection_, text);
}

void TextField::insertText(const std::string& t) {
    if (t == "\n") {
        insertNewline();
        return;
    }
    replace(selection_, t);
}

void TextField::deleteBackward() {
    base::utf16::Range r = selection_;
    if (r.length == 0) {
        size_t n = lastCharLength(text_, r.location);
        if (n == 0) return;
        r = {r.location - n, n};
    }
    applyChange(r, "");
}

void TextField::insertNewline() {
    bool ok = true;
    if (auto d = delegate.lock()) ok = d->textFieldShouldReturn(*this);
    if (ok && actionCount(EditingDidEndOnExit) > 0) {
        sendActionsForControlEvents(EditingDidEndOnExit);
        resignFirstResponder();
    }
}

void TextField::clear() {
    if (auto d = delegate.lock()) {
        if (!d->textFieldShouldClear(*this)) return;
    }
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
    if (auto d = delegate.lock()) return d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
    return true;
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto d = delegate.lock()) {
        if (!d->textFieldShouldBeginEditing(*this)) return false;
    }
    return Responder::becomeFirstResponder();
}

void TextField::didBecomeFirstResponder() {
    editing_ = true;
    if (clearsOnBeginEditing) setText("");
    selection_ = {base::utf16::length(text_), 0};
    setNeedsLayout();
    if (auto d = delegate.lock()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(EditingDidBegin);
    base::NotificationCenter::defaultCenter().post(TextDidBeginEditingNotification, this);
}

void TextField::didResignFirstResponder() {
    editing_ = false;
    setNeedsLayout();
    if (auto d = delegate.lock()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(EditingDidEnd);
    base::NotificationCenter::defaultCenter().post(TextDidEndEditingNotification, this);
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
    bool wasTracking = isTracking();
    Control::touchesEnded(touches, event);
    if (!wasTracking || touches.empty()) return;
    gfx::Point p = touches.front()->locationInView(this);
    if (!bounds().contains(p)) return;
    if (showsClearButton() && clearButtonRectForBounds(bounds()).insetBy(-6, -6).contains(p)) {
        clear();
        return;
    }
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
    return !text_.empty() && showsMode(clearButtonMode);
}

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
    return {right - 19, b.y() + (b.height() - 19) / 2, 19, 19};
}

gfx::Rect TextField::textRectForBounds(const gfx::Rect& b) const {
    double pad = borderPadding(borderStyle);
    double left = b.x() + pad, right = b.maxX() - pad;
    if (leftView && showsMode(leftViewMode)) left = std::max(left, b.x() + leftView->bounds().width());
    if (rightView && showsMode(rightViewMode))
        right = std::min(right, b.maxX() - rightView->bounds().width());
    if (showsClearButton()) right = std::min(right, clearButtonRectForBounds(b).x() - 4);
    return {left, b.y(), std::max(0.0, right - left), b.height()};
}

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
    double h = std::ceil(font.lineHeight()) + 2 * borderPadding(borderStyle);
    return {bounds().width(), std::max(h, 30.0)};
}

void TextField::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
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
    gfx::Rect tr = textRectForBounds(b);
    gfx::TextStyle st;
    st.font = font;
    st.alignment = textAlignment;
    st.lines = 1;
    st.lineBreak = gfx::LineBreakMode::TruncateHead;
    std::string shown = displayedText();
    if (shown.empty()) {
        if (!placeholder.empty()) {
            st.color = placeholderColor;
            st.lineBreak = gfx::LineBreakMode::TruncateTail;
            canvas.drawText(placeholder, tr, st, &textLayout_);
        }
    } else {
        st.color = textColor;
        canvas.drawText(shown, tr, st, &textLayout_);
    }
    if (editing_ && isFirstResponder()) {
        // The caret, after the text (or at the alignment's start when empty).
        double w = shown.empty()
                       ? 0
                       : std::min(tr.width(), gfx::Canvas::measureText(shown, st, gfx::kUnbounded, &textLayout_).width);
        double x = tr.x() + w;
        if (textAlignment == gfx::TextAlignment::Right)
            x = tr.maxX();
        else if (textAlignment == gfx::TextAlignment::Center)
            x = tr.midX() + w / 2;
        double h = std::ceil(font.lineHeight());
        canvas.fillRect({x + 1, tr.midY() - h / 2, 2, h}, gfx::Color::systemBlue());
    }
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
