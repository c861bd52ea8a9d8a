// A label's layout over any text a service could send (titles, names, messages): the budget of the
// text a layout is given (gfx::boundText), then a label measured, fitted and drawn with it. Every
// text is laid out within the bounds however long it is or however many marks a grapheme carries,
// the runs stay within what is laid out, and the label keeps the text it was given. A label with a
// line limit that cuts its text with "…" lays out no more than what those lines show
// (gfx::textCutFor): its start, its end, or both; each run of controls of a one-line label as a space.
//
// Input: byte 0 the label's look (bits 0-1 lines: 1, as many as fit, 2, 3; bits 2-3 alignment;
// bits 4-6 line breaks; bit 7 shrinks to fit), byte 1 how often the text is repeated (low 4 bits:
// 2^n times, up to 1 MB in all: sixteen times what a layout reads; bit 4: a coloured run over its second
// quarter), then the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "base/Utf16.h"
#include "gfx/Canvas.h"
#include "gfx/TextBounds.h"
#include "ui/Label.h"
#include "ui/Renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    if (size < 2) return 0;
    const uint8_t look = data[0], shape = data[1];
    const std::string_view piece = fuzz::text(data + 2, size - 2);
    std::string text;
    const size_t times = size_t(1) << (shape & 0x0f);
    for (size_t i = 0; i < times && text.size() + piece.size() <= (1u << 20); ++i)
        text += piece;

    std::vector<gfx::TextRun> runs;
    if (shape & 0x10) {
        const size_t units = base::utf16::length(text.substr(0, gfx::TextBounds::bytes * 2));
        gfx::TextRun run;
        run.location = units / 4;
        run.length = units / 4;
        run.hasColor = true;
        run.color = gfx::Color::rgb(255, 68, 62);
        runs.push_back(run);
    }

    // The budget.
    gfx::TextWork::reset();
    const gfx::BoundedText bounded = gfx::boundText(text, runs);
    const gfx::TextWork& work = gfx::TextWork::now();
    if (work.mostGraphemes > gfx::TextBounds::graphemes || work.mostBytesRead > gfx::TextBounds::bytes ||
        work.longestGrapheme > gfx::TextBounds::marks + 1 ||
        bounded.text().size() > gfx::TextBounds::bytes + 3)
        std::abort();
    if (bounded.text().find('\0') != std::string_view::npos) std::abort();
    if (bounded.changed() != (bounded.text() != std::string_view(text))) std::abort();
    const size_t laidOut = base::utf16::length(bounded.text());
    for (const auto& run : bounded.runs())
        if (bounded.changed() && (run.location > laidOut || run.length > laidOut - run.location))
            std::abort();

    // A label with it: measured, fitted and drawn.
    static const gfx::TextAlignment alignments[] = {gfx::TextAlignment::Left, gfx::TextAlignment::Center,
                                                    gfx::TextAlignment::Right, gfx::TextAlignment::Left};
    static const int lines[] = {1, 0, 2, 3};
    auto label = std::make_shared<ui::Label>(gfx::Rect{0, 0, 120, 40});
    label->font = gfx::Font::systemFont(13);
    label->numberOfLines = lines[look & 3];
    label->textAlignment = alignments[(look >> 2) & 3];
    label->lineBreakMode = gfx::LineBreakMode(((look >> 4) & 7) % 6);
    label->adjustsFontSizeToFitWidth = (look & 0x80) != 0;
    label->minimumScaleFactor = 0.5;
    label->setText(text);
    label->runs = runs;
    (void)label->sizeThatFits({120, 0});
    (void)gfx::Canvas::measureText(text, label->textStyle(), 120);
    (void)gfx::Font::systemFont(13).sizeOfText(text, {120, 40}, 2);
    gfx::TextWork::reset();
    (void)ui::Renderer::render(*label, 1.0);
    if (!label->adjustsFontSizeToFitWidth) {
        const gfx::TextCut cut = gfx::textCutFor(label->textStyle(), 120);
        const size_t shown = cut.keep == gfx::TextCut::Keep::Ends ? 2 * cut.graphemes : cut.graphemes;
        if (gfx::TextWork::now().mostGraphemes > shown) std::abort();
        // One line: what is laid out holds no control but as a space.
        const gfx::BoundedText laid = gfx::boundText(text, runs, cut);
        if (cut.oneLine)
            for (const char c : laid.text())
                if ((c > 0 && c < 0x20) || c == 0x7f) std::abort();
    }
    // The label keeps what it was given.
    if (label->text.get() != text) std::abort();
    return 0;
}
