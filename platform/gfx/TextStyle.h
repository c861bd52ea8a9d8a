#pragma once
// How a text is drawn: its font, colour, alignment, lines and line breaks, and stretches of it with
// a colour or font of their own.
#include <cstddef>
#include <vector>

#include "Color.h"
#include "Font.h"

namespace gfx {

enum class TextAlignment { Left, Center, Right };

// A stretch of text (UTF-16 location and length) with its own colour and/or font.
struct TextRun {
    size_t location{0};
    size_t length{0};
    bool hasColor{false};
    Color color;
    bool hasFont{false};
    Font font;

    bool operator==(const TextRun&) const = default;
};

struct TextStyle {
    Font font;
    Color color{Color::black()};
    TextAlignment alignment{TextAlignment::Left};
    int lines{1}; // 0: as many as fit
    LineBreakMode lineBreak{LineBreakMode::TruncateTail};
    bool centerVertically{true};
    std::vector<TextRun> runs;

    bool operator==(const TextStyle&) const = default;
};

} // namespace gfx
