// The app's one text engine: a font's description is made once however often its text is measured
// and drawn; texts at the screen's scale share one context, and a canvas under another
// transformation gets one of its own, kept while a few others are drawn through; Pango's question
// about a new font size's fallback order reaches the engine's worker instead of a thread of its own;
// the descriptions and contexts kept stay within their bounds.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/TextEngine.h"

using namespace gfx;

namespace {

// A text in `font` drawn on a canvas of the screen's scale, scaled further by `scale`.
void drawText(const Font& font, double scale = 1) {
    Image img(200, 80, 2);
    Canvas c(img);
    c.scaleBy(scale, scale);
    TextStyle style;
    style.font = font;
    style.lines = 1;
    style.lineBreak = LineBreakMode::TruncateTail;
    c.drawText("年化收益率 9.50% abc", Rect{0, 0, 90, 30}, style);
}

// A font size no other test of this process uses (each test its own range).
Font freshFont(double base, int i) {
    return Font::systemFont(base + i / 64.0);
}

} // namespace

TEST(TextEngine, AFontsDescriptionIsMadeOnceForEveryUse) {
    const Font font = freshFont(13, 1);
    const size_t before = TextEngine::descriptionsMade();
    for (int i = 0; i < 5; ++i) {
        font.sizeOfText("年化收益率");
        font.sizeOfText("年化收益率 9.50%", {60, 100}, 2, LineBreakMode::WordWrap);
        (void)font.lineHeight();
        drawText(font);
    }
    EXPECT_EQ(TextEngine::descriptionsMade() - before, 1u);
    // Another size and the bold face are fonts of their own.
    drawText(freshFont(13, 2));
    drawText(Font{font.family, font.pointSize, true});
    EXPECT_EQ(TextEngine::descriptionsMade() - before, 3u);
}

TEST(TextEngine, TextsAtTheScreensScaleShareOneContextAndAnotherScaleGetsItsOwn) {
    drawText(freshFont(14, 1));
    const size_t before = TextEngine::contextsMade();
    for (int i = 2; i < 6; ++i)
        drawText(freshFont(14, i));
    freshFont(14, 7).sizeOfText("年化收益率");
    EXPECT_EQ(TextEngine::contextsMade(), before) << "measuring and drawing at the screen's scale";

    drawText(freshFont(14, 8), 0.75);
    EXPECT_EQ(TextEngine::contextsMade(), before + 1);
    drawText(freshFont(14, 9), 0.75);
    drawText(freshFont(14, 10));
    EXPECT_EQ(TextEngine::contextsMade(), before + 1) << "the scaled canvas's context is kept";
}

TEST(TextEngine, ContextsOfOtherScalesAreKeptForTheLastFewOnly) {
    const Font font = freshFont(15, 1);
    // Scales that no other test draws with.
    auto scale = [](int i) { return 0.5 + i / 128.0; };
    drawText(font, scale(0));
    const size_t before = TextEngine::contextsMade();
    for (int i = 1; i <= 7; ++i)
        drawText(font, scale(i));
    drawText(font, scale(0));
    EXPECT_EQ(TextEngine::contextsMade(), before + 7) << "eight transformations are kept";
    drawText(font, scale(8));
    drawText(font, scale(1));
    EXPECT_EQ(TextEngine::contextsMade(), before + 9) << "the ninth lets the least recently drawn go";
}

TEST(TextEngine, DescriptionsKeptStayWithinTheirBound) {
    const Font first = freshFont(40, 0);
    TextEngine::description(first);
    const size_t before = TextEngine::descriptionsMade();
    // A label fitted to its width asks for sizes of every kind.
    for (int i = 1; i <= 300; ++i)
        TextEngine::description(freshFont(40, i));
    EXPECT_EQ(TextEngine::descriptionsMade() - before, 300u);
    TextEngine::description(first);
    EXPECT_EQ(TextEngine::descriptionsMade() - before, 301u) << "the first was let go past the bound";
    TextEngine::description(first);
    EXPECT_EQ(TextEngine::descriptionsMade() - before, 301u);
}

// A character the system face lacks and the fallback order's first faces have (a chess king).
constexpr const char* kNotInTheSystemFace = "\u2654";

TEST(TextEngine, ANewFontSizesFallbackOrderIsAskedOnTheEnginesWorker) {
    // The questions this thread left unanswered (earlier tests') are answered as it waits for one.
    EXPECT_GT(freshFont(17, 5).sizeOfText(kNotInTheSystemFace).width, 0);
    const size_t before = TextEngine::fallbackOrdersAsked();
    const size_t answered = TextEngine::fallbackOrdersWorkedOut();
    for (int i = 1; i <= 3; ++i)
        freshFont(17, i).sizeOfText("年化收益率 9.50%");
    // Pango asks once for the size laid out and once for the size its metrics are measured at.
    EXPECT_GE(TextEngine::fallbackOrdersAsked() - before, 3u);
    // The system face has every character of these: no fallback order is worked out for them.
    EXPECT_EQ(TextEngine::fallbackOrdersWorkedOut(), answered);
    // A character the system face lacks is laid out in the first face of the fallback order that
    // has it: the layout waits for the answer, which the thread that waits works out.
    const Size thin = freshFont(17, 4).sizeOfText("\u205F\u205F\u205F");
    EXPECT_GT(thin.width, 0);
    const Size king = freshFont(17, 6).sizeOfText(kNotInTheSystemFace);
    EXPECT_GT(king.width, 0);
    EXPECT_GE(TextEngine::fallbackOrdersWorkedOut() - answered,
              TextEngine::fallbackOrdersAsked() - before - 1)
        << "all but the last question asked (the one for the size its metrics are measured at) answered";
}

// Questions nobody waits for are kept a few dozen at most: past them, the oldest is answered as the
// next is asked; the rest are answered once one of them is waited for.
TEST(TextEngine, FallbackOrdersNobodyWaitsForAreKeptWithinTheirBound) {
    EXPECT_GT(freshFont(30, 0).sizeOfText(kNotInTheSystemFace).width, 0);
    const size_t before = TextEngine::fallbackOrdersAsked();
    const size_t answered = TextEngine::fallbackOrdersWorkedOut();
    for (int i = 1; i <= 100; ++i)
        freshFont(30, i).sizeOfText("年化收益率");
    const size_t asked = TextEngine::fallbackOrdersAsked() - before;
    ASSERT_GE(asked, 100u);
    const size_t answeredWhileAsking = TextEngine::fallbackOrdersWorkedOut() - answered;
    EXPECT_GE(answeredWhileAsking, asked - 64);
    EXPECT_LT(answeredWhileAsking, asked) << "the last ones asked are kept";
    EXPECT_GT(freshFont(30, 101).sizeOfText(kNotInTheSystemFace).width, 0);
    EXPECT_GE(TextEngine::fallbackOrdersWorkedOut() - answered, asked);
}

TEST(TextEngine, AShortTextIsCutAsTheNarrowestCharacterWouldCutIt) {
    // Around the lengths the fonts' sizes allow the box (width 60 over size 12, or 9 with the run:
    // 12 or 16 for one line, 24 for three) and the lengths the narrowest character allows it (a
    // point wide: 122 for one line, 244 for three), of every kind a cut reads differently.
    const std::vector<std::pair<const char*, std::string>> units = {
        {"letters", "a"},
        {"ideographs", "字"},
        {"combining marks", "e\xcc\x81"},
        {"controls", "\t"},
        {"narrow characters", "\u200A"},
    };
    struct Shape {
        const char* name;
        int lines;
        LineBreakMode mode;
        bool smallerRun;
    };
    const Shape shapes[] = {{"one line, tail", 1, LineBreakMode::TruncateTail, false},
                            {"one line, head", 1, LineBreakMode::TruncateHead, false},
                            {"one line, middle", 1, LineBreakMode::TruncateMiddle, false},
                            {"three lines, tail", 3, LineBreakMode::TruncateTail, false},
                            {"one line, a smaller run", 1, LineBreakMode::TruncateTail, true}};
    for (const Shape& shape : shapes) {
        TextStyle style;
        style.font = Font::systemFont(12);
        style.lines = shape.lines;
        style.lineBreak = shape.mode;
        if (shape.smallerRun) {
            TextRun run;
            run.location = 0;
            run.length = 1;
            run.hasFont = true;
            run.font = Font::systemFont(9);
            style.runs.push_back(run);
        }
        for (const auto& [kind, unit] : units) {
            for (size_t n : {1, 12, 13, 16, 17, 24, 25, 121, 122, 123, 244, 245, 2000}) {
                SCOPED_TRACE(std::string(shape.name) + ", " + kind + " x" + std::to_string(n));
                std::string text;
                for (size_t i = 0; i < n; ++i)
                    text += unit;
                const BoundedText shortCut = boundText(text, style.runs, textCutFor(style, 60, text));
                const BoundedText exact = boundText(text, style.runs, textCutFor(style, 60));
                EXPECT_EQ(shortCut.text(), exact.text());
                EXPECT_EQ(shortCut.cut(), exact.cut());
                EXPECT_EQ(shortCut.graphemes(), exact.graphemes());
            }
        }
    }
}

TEST(TextEngine, AShortTextIsLaidOutWithoutMeasuringItsFontsNarrowestCharacter) {
    const size_t before = TextEngine::narrowestMeasured();
    // A label's title, a rate, a button: one line of a box, cut at its tail.
    drawText(freshFont(12, 1));
    freshFont(18, 2).sizeOfText("年化收益率 9.50%", {90, 30}, 1, LineBreakMode::WordWrap);
    EXPECT_EQ(TextEngine::narrowestMeasured(), before);
    // A text longer than the fonts' sizes tell the box holds is cut as the narrowest would cut it.
    Image img(200, 80, 2);
    Canvas c(img);
    TextStyle style;
    style.font = freshFont(12, 3);
    style.lines = 1;
    style.lineBreak = LineBreakMode::TruncateTail;
    c.drawText(std::string(40, 'i'), Rect{0, 0, 90, 30}, style);
    EXPECT_EQ(TextEngine::narrowestMeasured(), before + 1);
}
