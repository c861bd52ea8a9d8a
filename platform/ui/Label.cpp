/*
 * Draws and measures read-only text, using a style built from the label's properties. sizeThatFits
 * and draw share textLayout_, so a layout measured once can be drawn again unchanged. For one-line
 * labels that shrink to fit, fittedTextStyle finds a scale that makes the text fit the text
 * rectangle. It keeps the result in lastFitted_ until the text, style, minimum scale or width
 * changes.
 */
#include "ui/Label.h"

#include <algorithm>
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
    // The highlighted colour is used only while highlighted and when it is not clear; otherwise
    // textColor applies.
    s.color = highlighted && !highlightedTextColor.isClear() ? highlightedTextColor : textColor;
    s.alignment = textAlignment;
    s.lines = numberOfLines;
    s.lineBreak = lineBreakMode;
    if (numberOfLines != 1 &&
        (lineBreakMode == gfx::LineBreakMode::WordWrap || lineBreakMode == gfx::LineBreakMode::CharWrap)) {
        // Wrapped labels still cut the last visible line with an ellipsis when out of room.
        s.lineBreak = lineBreakMode;
    }
    // The runs are copied into the style, so they reach measuring and drawing with it.
    s.runs = runs;
    return s;
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    if (text.empty()) return {0, 0};
    gfx::TextStyle s = textStyle();
    // A one-line label measures its full unwrapped width. A multi-line label wraps at the offered
    // width, and a width of zero or less means unbounded.
    double maxWidth = numberOfLines == 1 ? gfx::kUnbounded : (size.width > 0 ? size.width : gfx::kUnbounded);
    gfx::Size m = gfx::Canvas::measureText(text, s, maxWidth, &textLayout_);
    // Rounded up to whole units, so 42.3 by 20.1 becomes 43 by 21.
    return {std::ceil(m.width), std::ceil(m.height)};
}

gfx::TextStyle Label::fittedTextStyle(const gfx::Rect& rect) const {
    gfx::TextStyle s = textStyle();
    if (!adjustsFontSizeToFitWidth || numberOfLines != 1 || text.empty() || rect.width() <= 0) return s;
    Fitted& last = lastFitted_;
    // A cache hit needs all four inputs to match; the width starts at -1, so the first call always
    // measures.
    if (last.width == rect.width() && last.minimumScale == minimumScaleFactor && last.text == text &&
        last.style == s)
        return last.fitted;
    last.text = text;
    last.style = s;
    last.minimumScale = minimumScaleFactor;
    last.width = rect.width();
    const gfx::TextStyle full = s;
    // The style at `scale` of its size, every font of it alike.
    const auto scaled = [&full](const gfx::TextStyle& base, double scale) {
        gfx::TextStyle out = base;
        out.font.pointSize = full.font.pointSize * scale;
        for (size_t i = 0; i < out.runs.size() && i < full.runs.size(); ++i)
            if (out.runs[i].hasFont) out.runs[i].font.pointSize = full.runs[i].font.pointSize * scale;
        return out;
    };
    // What the label shows at its smallest is all that is measured: a text longer than that is
    // wider than the label at any scale.
    gfx::TextStyle smallest = scaled(full, std::max(minimumScaleFactor.get(), 0.1));
    // The text is cut at the tail as it would be at the smallest scale, and the runs are cut to
    // match. Only that part is then measured.
    smallest.lineBreak = gfx::LineBreakMode::TruncateTail;
    const gfx::BoundedText shown =
        gfx::boundText(text.get(), full.runs, gfx::textCutFor(smallest, rect.width(), text.get()));
    const std::string measured(shown.text());
    gfx::TextStyle measuring = full;
    measuring.runs = shown.runs();
    // Measured at full size with no width limit, giving the width that scale is taken from.
    double width = gfx::Canvas::measureText(measured, measuring, gfx::kUnbounded).width;
    double scale = 1;
    // Glyph widths do not shrink quite in proportion (hinting): a second look settles it.
    for (int round = 0; round < 3 && width > rect.width() && scale > minimumScaleFactor; ++round) {
        // Proportional guess with a 2% margin. Measuring 250 wide in a 200-wide rect gives 200 /
        // 250 × 0.98 = 0.784, unless the minimum scale is higher. Up to three rounds run while it
        // still overflows.
        scale = std::max(minimumScaleFactor.get(), scale * rect.width() / width * 0.98);
        width = gfx::Canvas::measureText(measured, scaled(measuring, scale), gfx::kUnbounded).width;
    }
    // The scale is applied to the full style and its original runs, since the whole text is what
    // gets drawn.
    last.fitted = scaled(full, scale);
    return last.fitted;
}

void Label::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    if (text.empty()) return;
    // The text is laid out over the bounds size, placed at the origin of the rect being drawn.
    const gfx::Rect b{rect.x(), rect.y(), bounds().width(), bounds().height()};
    const gfx::Rect r = textRectForBounds(b);
    // The text rect is also the width the font is fitted against.
    canvas.drawText(text, r, fittedTextStyle(r), &textLayout_);
}

} // namespace ui
