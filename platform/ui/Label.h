#pragma once
// Read-only text: one font and colour, or runs with their own colour and font; aligned, wrapped or
// cut to a number of lines, vertically centred in the bounds.
#include <string>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "ui/View.h"

namespace ui {

class Label : public View {
public:
    // Labels let touches through to what is behind them unless interaction is turned on.
    Label();
    explicit Label(const gfx::Rect& frame);

    Drawn<std::string> text{this};
    void setText(const std::string& t) {
        text = t;
        if (!runs.empty()) runs.clear();
    }
    Drawn<gfx::Font> font{this, gfx::Font::systemFont(17)};
    Drawn<gfx::Color> textColor{this, gfx::Color::black()};
    Drawn<gfx::Color> highlightedTextColor{this, gfx::Color::clear()};
    Drawn<bool> highlighted{this, false};
    Drawn<gfx::TextAlignment> textAlignment{this, gfx::TextAlignment::Left};
    // 0: as many lines as the height allows.
    Drawn<int> numberOfLines{this, 1};
    Drawn<gfx::LineBreakMode> lineBreakMode{this, gfx::LineBreakMode::TruncateTail};
    // Per-range colour and font (UTF-16 ranges of `text`); cleared by setText.
    Drawn<std::vector<gfx::TextRun>> runs{this};
    void addColor(gfx::Color c, size_t location, size_t length);
    void addFont(const gfx::Font& f, size_t location, size_t length);
    // A one-line text wider than its text rectangle is drawn smaller, every font of it scaled alike
    // down to `minimumScaleFactor` of its size (then cut as `lineBreakMode` says). `font` and the
    // runs keep their sizes.
    Drawn<bool> adjustsFontSizeToFitWidth{this, false};
    Drawn<double> minimumScaleFactor{this, 0};

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

    gfx::TextStyle textStyle() const;
    // Where the text is laid out within `bounds`: the whole of it unless a subclass narrows it.
    virtual gfx::Rect textRectForBounds(const gfx::Rect& bounds) const { return bounds; }
    // The style the text is drawn with in `rect`: textStyle(), made smaller to fit when asked.
    gfx::TextStyle fittedTextStyle(const gfx::Rect& rect) const;

    // The label's text as last laid out and measured: drawn again as it is until the text, a
    // layout input (font, alignment, lines, line breaks, runs) or the size changes. Buttons draw
    // and measure their title through their title label's.
    gfx::TextLayoutCache& textLayoutCache() const { return textLayout_; }

private:
    mutable gfx::TextLayoutCache textLayout_;
    // The last style fitted, for the text, style, minimum scale and width it was fitted to: a label
    // that shrinks its text to fit measures it again only when one of them changes.
    struct Fitted {
        std::string text;
        gfx::TextStyle style;
        double minimumScale{0};
        double width{-1};
        gfx::TextStyle fitted;
    };
    mutable Fitted lastFitted_;
};

} // namespace ui
