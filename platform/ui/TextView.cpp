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
    textDelegate = std::dynamic_pointer_cast<TextViewDelegate>(d);
    ScrollView::setDelegate(d);
}

void TextView::setText(const std::string& t) {
    text_ = t;
    selection_ = {base::utf16::length(text_), 0};
    setNeedsDisplay();
}

void TextView::setSelectedRange(base::utf16::Range r) {
    size_t len = base::utf16::length(text_);
    r.location = std::min(r.location, len);
    r.length = std::min(r.length, len - r.location);
    selection_ = r;
}

bool TextView::replace(base::utf16::Range range, const std::string& replacement) {
    if (!editable) return false;
    size_t len = base::utf16::length(text_);
    if (range.location > len || range.length > len - range.location) return false;
    auto keep = shared_from_this();
    if (auto d = textDelegate.lock()) {
        if (!d->textViewShouldChangeText(*this, range, replacement)) return false;
    }
    std::string out;
    if (!base::utf16::replace(text_, range, replacement, out)) return false;
    text_ = std::move(out);
    selection_ = {range.location + base::utf16::length(replacement), 0};
    if (auto d = textDelegate.lock()) d->textViewDidChange(*this);
    base::NotificationCenter::defaultCenter().post(TextDidChangeNotification, this);
    return true;
}

void TextView::insertText(const std::string& t) {
    replace(selection_, t);
}

void TextView::deleteBackward() {
    base::utf16::Range r = selection_;
    if (r.length == 0) {
        if (r.location == 0) return;
        std::u16string u = base::utf16::toUtf16(text_);
        size_t n = 1;
        if (r.location >= 2 && u[r.location - 1] >= 0xDC00 && u[r.location - 1] < 0xE000 &&
            u[r.location - 2] >= 0xD800 && u[r.location - 2] < 0xDC00)
            n = 2;
        r = {r.location - n, n};
    }
    replace(r, "");
}

bool TextView::becomeFirstResponder() {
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
    selection_ = {base::utf16::length(text_), 0};
    if (auto d = textDelegate.lock()) d->textViewDidBeginEditing(*this);
}

void TextView::didResignFirstResponder() {
    editing_ = false;
    if (auto d = textDelegate.lock()) d->textViewDidEndEditing(*this);
}

void TextView::touchesEnded(const TouchSet& touches, const Event&) {
    if (touches.empty()) return;
    if (bounds().contains(touches.front()->locationInView(this))) becomeFirstResponder();
}

void TextView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    gfx::Rect b{0, 0, bounds().width(), std::max(bounds().height(), contentSize().height)};
    gfx::Rect tr = b.inset(textContainerInset);
    gfx::TextStyle st;
    st.font = font;
    st.color = textColor;
    st.alignment = textAlignment;
    st.lines = 0;
    st.lineBreak = gfx::LineBreakMode::WordWrap;
    st.centerVertically = false;
    if (!text_.empty()) canvas.drawText(text_, {tr.x(), tr.y(), tr.width(), gfx::kUnbounded / 2}, st);
    if (editing_ && isFirstResponder()) {
        // The caret after the last character.
        gfx::Size all =
            gfx::Canvas::measureText(text_.empty() ? std::string(" ") : text_.get(), st, tr.width());
        double lh = std::ceil(font.lineHeight());
        std::string lastLine =
            text_.substr(text_.rfind('\n') == std::string::npos ? 0 : text_.rfind('\n') + 1);
        double x = tr.x();
        if (!lastLine.empty()) {
            gfx::Size one = gfx::Canvas::measureText(lastLine, st, gfx::kUnbounded);
            if (one.width <= tr.width()) x += one.width;
        }
        double y = tr.y() + (text_.empty() ? 0 : all.height - lh);
        if (!text_.empty() && text_.back() == '\n') {
            x = tr.x();
            y = tr.y() + all.height;
        }
        canvas.fillRect({x + 1, y, 2, lh}, gfx::Color::systemBlue());
    }
}

} // namespace ui
