#include "ui/Label.h"

#include <cmath>

namespace ui {

Label::Label() {
    userInteractionEnabled = false;
}

Label::Label(const gfx::Rect& frame) : View(frame) {
    userInteractionEnabled = false;
}

void Label::addColor(gfx::Color c, size_t location, size_t length) {
    gfx::TextRun r;
    r.location = location;
    r.length = length;
    r.hasColor = true;
    r.color = c;
    runs.push_back(r);
}

void Label::addFont(const gfx::Font& f, size_t location, size_t length) {
    gfx::TextRun r;
    r.location = location;
    r.length = length;
    r.hasFont = true;
    r.font = f;
    runs.push_back(r);
}

gfx::TextStyle Label::textStyle() const {
    gfx::TextStyle s;
    s.font = font;
    s.color = highlighted && !highlightedTextColor.isClear() ? highlightedTextColor : textColor;
    s.alignment = textAlignment;
    s.lines = numberOfLines;
    s.lineBreak = lineBreakMode;
    if (numberOfLines != 1 &&
        (lineBreakMode == gfx::LineBreakMode::WordWrap || lineBreakMode == gfx::LineBreakMode::CharWrap)) {
        // Wrapped labels still cut the last visible line with an ellipsis when out of room.
        s.lineBreak = lineBreakMode;
    }
    s.runs = runs;
    return s;
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    if (text.empty()) return {0, 0};
    gfx::TextStyle s = textStyle();
    double maxWidth = numberOfLines == 1 ? gfx::kUnbounded : (size.width > 0 ? size.width : gfx::kUnbounded);
    gfx::Size m = gfx::Canvas::measureText(text, s, maxWidth, &textLayout_);
    return {std::ceil(m.width), std::ceil(m.height)};
}

void Label::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    if (text.empty()) return;
    canvas.drawText(text, {rect.x(), rect.y(), bounds().width(), bounds().height()}, textStyle(), &textLayout_);
}

} // namespace ui
