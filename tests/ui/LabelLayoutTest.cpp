// Labels, button titles and text fields keep their laid-out text between frames: after any
// change a person could make show — the text (set through the member or the setter), the font,
// the size, the lines, the alignment, a coloured or bolder range, the highlight — the view draws
// exactly as a new view with the same settings would, never the text it showed before.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Utf16.h"
#include "gfx/Canvas.h"
#include "gfx/TextBounds.h"
#include "gfx/TextEngine.h"
#include "ui/Button.h"
#include "ui/Display.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/TextField.h"

using namespace ui;

namespace {

// A digest of the view's pixels drawn at scale 2 (equal pictures, equal digests).
size_t pixels(View& v) {
    auto img = Renderer::render(v, 2.0);
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(img->data()), size_t(img->stride() * img->height())));
}

std::shared_ptr<Label> makeLabel() {
    auto l = std::make_shared<Label>(gfx::Rect{0, 0, 160, 44});
    l->backgroundColor = gfx::Color::white();
    l->text = "票链通-PL2612011期 约定年化收益率";
    l->font = gfx::Font::systemFont(14);
    l->numberOfLines = 2;
    return l;
}

struct LabelChange {
    const char* what;
    std::function<void(Label&)> apply;
};

} // namespace

TEST(LabelLayout, DrawsAsANewLabelAfterEveryChange) {
    const std::vector<LabelChange> changes = {
        {"text through the member", [](Label& l) { l.text = "已满标"; }},
        {"text through the setter", [](Label& l) { l.setText("30.00万"); }},
        {"font", [](Label& l) { l.font = gfx::Font::boldSystemFont(14); }},
        {"font size", [](Label& l) { l.font = gfx::Font::systemFont(11); }},
        {"width",
         [](Label& l) {
             l.setFrame({0, 0, 90, 44});
         }},
        {"height",
         [](Label& l) {
             l.setFrame({0, 0, 160, 20});
         }},
        {"lines", [](Label& l) { l.numberOfLines = 1; }},
        {"line break",
         [](Label& l) {
             l.numberOfLines = 1;
             l.lineBreakMode = gfx::LineBreakMode::TruncateHead;
         }},
        {"alignment", [](Label& l) { l.textAlignment = gfx::TextAlignment::Right; }},
        {"colour", [](Label& l) { l.textColor = gfx::Color::rgb(19, 184, 245); }},
        {"coloured range", [](Label& l) { l.addColor(gfx::Color::red(), 0, 3); }},
        {"bolder range", [](Label& l) { l.addFont(gfx::Font::boldSystemFont(17), 3, 4); }},
        {"highlight",
         [](Label& l) {
             l.highlightedTextColor = gfx::Color::red();
             l.highlighted = true;
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        auto shown = makeLabel();
        const size_t before = pixels(*shown);
        EXPECT_EQ(pixels(*shown), before);
        change.apply(*shown);
        auto fresh = makeLabel();
        change.apply(*fresh);
        const size_t after = pixels(*fresh);
        ASSERT_NE(after, before) << "the change shows";
        EXPECT_EQ(pixels(*shown), after);
        // Laid out once more for the change at most, not on every frame.
        const size_t made = shown->textLayoutCache().layoutsMade();
        pixels(*shown);
        EXPECT_EQ(shown->textLayoutCache().layoutsMade(), made);
    }
}

TEST(LabelLayout, ALabelShrinkingItsTextToFitFitsAgainAfterEveryChange) {
    const auto makeShrinking = [] {
        auto l = makeLabel();
        l->numberOfLines = 1;
        l->adjustsFontSizeToFitWidth = true;
        l->minimumScaleFactor = 0.5;
        l->text = "63.15%";
        l->setFrame({0, 0, 40, 20});
        return l;
    };
    const std::vector<LabelChange> changes = {
        {"longer text", [](Label& l) { l.text = "100.00%"; }},
        {"shorter text", [](Label& l) { l.text = "9%"; }},
        {"narrower",
         [](Label& l) {
             l.setFrame({0, 0, 30, 20});
         }},
        {"wider",
         [](Label& l) {
             l.setFrame({0, 0, 120, 20});
         }},
        {"smallest scale", [](Label& l) { l.minimumScaleFactor = 0.9; }},
        {"font size", [](Label& l) { l.font = gfx::Font::systemFont(20); }},
        {"bolder range", [](Label& l) { l.addFont(gfx::Font::boldSystemFont(22), 0, 2); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        auto shown = makeShrinking();
        const size_t before = pixels(*shown);
        change.apply(*shown);
        auto fresh = makeShrinking();
        change.apply(*fresh);
        const size_t after = pixels(*fresh);
        ASSERT_NE(after, before) << "the change shows";
        EXPECT_EQ(pixels(*shown), after);
        EXPECT_EQ(shown->fittedTextStyle(shown->bounds()), fresh->fittedTextStyle(fresh->bounds()));
    }
}

// A label that shrinks a short text to fit (a rate in its ring) measures no font for its smallest
// size: the text is whole within any cut of its box; a long text is measured at its smallest.
TEST(LabelLayout, AShrinkingLabelOfAShortTextMeasuresNoFontAtItsSmallest) {
    auto label = std::make_shared<Label>(gfx::Rect{0, 0, 40, 20});
    label->backgroundColor = gfx::Color::white();
    // A size no other label of the test draws, so its fonts are new.
    label->font = gfx::Font::systemFont(16.25);
    label->adjustsFontSizeToFitWidth = true;
    label->minimumScaleFactor = 0.5;
    label->text = "63.15%";
    const size_t before = gfx::TextEngine::narrowestMeasured();
    pixels(*label);
    EXPECT_EQ(gfx::TextEngine::narrowestMeasured(), before);
    EXPECT_LT(label->fittedTextStyle(label->bounds()).font.pointSize, 16.25) << "shrunk to fit";
    label->text = std::string(200, '6');
    pixels(*label);
    EXPECT_EQ(gfx::TextEngine::narrowestMeasured(), before + 1) << "at its smallest size";
}

TEST(LabelLayout, SizeThatFitsFollowsTheText) {
    auto l = makeLabel();
    l->numberOfLines = 1;
    const gfx::Size longer = l->sizeThatFits({0, 0});
    l->text = "短";
    const gfx::Size shorter = l->sizeThatFits({0, 0});
    EXPECT_LT(shorter.width, longer.width);
    auto fresh = makeLabel();
    fresh->numberOfLines = 1;
    fresh->text = "短";
    EXPECT_EQ(shorter, fresh->sizeThatFits({0, 0}));
    l->font = gfx::Font::systemFont(20);
    EXPECT_GT(l->sizeThatFits({0, 0}).height, shorter.height);
}

TEST(LabelLayout, ButtonTitleAndTextFieldRedrawTheirNewText) {
    auto button = [](const std::string& title) {
        auto b = std::make_shared<Button>(gfx::Rect{0, 0, 120, 40});
        b->backgroundColor = gfx::Color::white();
        b->setTitle(title);
        b->setTitleColor(gfx::Color::black());
        return b;
    };
    auto b = button("立即投资");
    const size_t first = pixels(*b);
    b->setTitle("已满标");
    EXPECT_NE(pixels(*b), first);
    EXPECT_EQ(pixels(*b), pixels(*button("已满标")));
    b->titleLabel()->font = gfx::Font::boldSystemFont(20);
    auto bold = button("已满标");
    bold->titleLabel()->font = gfx::Font::boldSystemFont(20);
    EXPECT_EQ(pixels(*b), pixels(*bold));

    auto field = [](const std::string& text) {
        auto f = std::make_shared<TextField>(gfx::Rect{0, 0, 200, 40});
        f->backgroundColor = gfx::Color::white();
        f->placeholder = "请输入投资金额";
        f->setText(text);
        return f;
    };
    auto f = field("");
    const size_t empty = pixels(*f);
    f->setText("1000");
    EXPECT_NE(pixels(*f), empty);
    EXPECT_EQ(pixels(*f), pixels(*field("1000")));
    f->setText("");
    EXPECT_EQ(pixels(*f), empty);
}

namespace {

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// The first and the last `n` code points of `text`.
std::string firstCodePoints(const std::string& text, size_t n) {
    size_t i = 0;
    for (size_t k = 0; k < n && i < text.size(); ++k)
        base::utf16::nextCodePoint(text, i);
    return text.substr(0, i);
}
std::string lastCodePoints(const std::string& text, size_t n) {
    size_t i = text.size();
    for (size_t k = 0; k < n && i > 0; ++k) {
        --i;
        while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            --i;
    }
    return text.substr(i);
}

} // namespace

// A label with a line limit that cuts its text with "…" lays out no more than those lines of its
// width can show — its start, its end, or both, as it cuts — measured from its fonts, and shows
// exactly what the whole text shows: a title of a megabyte is drawn as the part of it the label
// shows, short enough to be laid out whole. The work is counted in graphemes laid out.
TEST(LabelLayout, ALabelWithALineLimitLaysOutOnlyWhatItCanShow) {
    struct Look {
        const char* name;
        double width, height, size;
        int lines;
        gfx::LineBreakMode mode;
        gfx::TextAlignment alignment;
        bool smallerRun;
    };
    const std::string title = "稳健理财-18期（新手专享）约定年化收益率12.50%";
    const std::string body = repeat("稳健理财 Tessavon 12.5% ", 40000); // 1 MB
    const std::vector<Look> looks = {
        {"one line, cut at its tail", 200, 20, 15, 1, gfx::LineBreakMode::TruncateTail,
         gfx::TextAlignment::Left, false},
        {"centred, small", 120, 20, 11, 1, gfx::LineBreakMode::TruncateTail, gfx::TextAlignment::Center,
         false},
        {"right, a smaller run", 240, 24, 17, 1, gfx::LineBreakMode::TruncateTail, gfx::TextAlignment::Right,
         true},
        {"cut at its head", 200, 20, 15, 1, gfx::LineBreakMode::TruncateHead, gfx::TextAlignment::Left,
         false},
        {"cut in its middle (a button's title)", 160, 30, 15, 1, gfx::LineBreakMode::TruncateMiddle,
         gfx::TextAlignment::Center, false},
        {"two lines", 160, 44, 14, 2, gfx::LineBreakMode::TruncateTail, gfx::TextAlignment::Left, false},
        {"three lines, narrow", 90, 60, 12, 3, gfx::LineBreakMode::TruncateTail, gfx::TextAlignment::Center,
         false},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        const auto make = [&look](const std::string& text) {
            auto l = std::make_shared<Label>(gfx::Rect{0, 0, look.width, look.height});
            l->backgroundColor = gfx::Color::white();
            l->font = gfx::Font::systemFont(look.size);
            l->numberOfLines = look.lines;
            l->lineBreakMode = look.mode;
            l->textAlignment = look.alignment;
            l->text = text;
            if (look.smallerRun) l->addFont(gfx::Font::systemFont(look.size * 0.6), 2, 6);
            return l;
        };
        const std::string text = title + body + title;
        auto whole = make(text);
        const gfx::TextCut cut = gfx::textCutFor(whole->textStyle(), look.width);
        ASSERT_LT(cut.graphemes, 1000u);
        // What is laid out fills the lines shown and the one after, even of the narrowest
        // characters people write (each end, for a cut at the head or in the middle).
        gfx::TextStyle unbounded = whole->textStyle();
        unbounded.runs.clear();
        for (const char* narrow : {" ", "i", "l", ".", "1", "|", "\u2009", "\u200A"}) {
            const double laidWidth =
                gfx::Canvas::measureText(repeat(narrow, cut.graphemes), unbounded, gfx::kUnbounded).width;
            EXPECT_GE(laidWidth, (look.lines + 1) * look.width) << narrow;
        }
        // What the label shows of it, short enough to be laid out whole.
        const std::string shownPart =
            cut.keep == gfx::TextCut::Keep::Start ? firstCodePoints(text, cut.graphemes - 1)
            : cut.keep == gfx::TextCut::Keep::End
                ? lastCodePoints(text, cut.graphemes - 1)
                : firstCodePoints(text, cut.graphemes - 1) + lastCodePoints(text, cut.graphemes - 1);
        gfx::TextWork::reset();
        const size_t drawn = pixels(*whole);
        EXPECT_LE(gfx::TextWork::now().mostGraphemes,
                  cut.keep == gfx::TextCut::Keep::Ends ? 2 * cut.graphemes : cut.graphemes);
        EXPECT_EQ(gfx::TextWork::now().cut, 1u);
        gfx::TextWork::reset();
        EXPECT_EQ(drawn, pixels(*make(shownPart)));
        EXPECT_EQ(gfx::TextWork::now().cut, 0u); // laid out whole
    }
    // A label that shrinks its text to fit measures what it shows at its smallest.
    auto shrinking = std::make_shared<Label>(gfx::Rect{0, 0, 120, 20});
    shrinking->font = gfx::Font::systemFont(15);
    shrinking->adjustsFontSizeToFitWidth = true;
    shrinking->minimumScaleFactor = 0.5;
    shrinking->text = title + body;
    gfx::TextStyle smallest = shrinking->textStyle();
    smallest.font.pointSize *= 0.5;
    gfx::TextWork::reset();
    const gfx::TextStyle fitted = shrinking->fittedTextStyle(shrinking->bounds());
    EXPECT_EQ(fitted.font.pointSize, 7.5);
    EXPECT_LE(gfx::TextWork::now().mostGraphemes,
              gfx::textCutFor(smallest, 120).graphemes + 1); // and its "…"
    EXPECT_LT(gfx::TextWork::now().mostGraphemes, 1000u);
}

// A one-line label lays out each run of control characters as one space: a title ending in a
// newline flood shows its name (where the layout made lines of it, and centred them out of the
// row), and ten titles of "\t\n" × 30,000 are laid out as ten spaces.
TEST(LabelLayout, AOneLineLabelLaysOutControlsAsSpaces) {
    const auto make = [](const std::string& text, gfx::TextAlignment alignment) {
        auto l = std::make_shared<Label>(gfx::Rect{0, 0, 200, 24});
        l->backgroundColor = gfx::Color::white();
        l->font = gfx::Font::systemFont(15);
        l->textAlignment = alignment;
        l->text = text;
        return l;
    };
    const std::string flood = repeat("\t\n", 30000);
    for (const auto alignment : {gfx::TextAlignment::Left, gfx::TextAlignment::Center}) {
        EXPECT_EQ(pixels(*make("稳健理财-18期" + flood, alignment)),
                  pixels(*make("稳健理财-18期 ", alignment)));
        EXPECT_EQ(pixels(*make(flood + "稳健理财-18期", alignment)),
                  pixels(*make(" 稳健理财-18期", alignment)));
        EXPECT_EQ(pixels(*make("稳健\r\n\r\n理财\u2028-18期", alignment)),
                  pixels(*make("稳健 理财 -18期", alignment)));
    }
    EXPECT_NE(pixels(*make("稳健理财-18期 ", gfx::TextAlignment::Left)),
              pixels(*make("", gfx::TextAlignment::Left)));
    // Cut at the head or in the middle (a text field, a button's title), the name shows too.
    for (const auto mode : {gfx::LineBreakMode::TruncateHead, gfx::LineBreakMode::TruncateMiddle}) {
        auto flooded = make("稳健理财-18期" + flood, gfx::TextAlignment::Left);
        auto spaced = make("稳健理财-18期 ", gfx::TextAlignment::Left);
        flooded->lineBreakMode = mode;
        spaced->lineBreakMode = mode;
        EXPECT_EQ(pixels(*flooded), pixels(*spaced));
    }
    auto row = std::make_shared<View>(gfx::Rect{0, 0, 375, 300});
    for (int i = 0; i < 10; ++i) {
        auto l = make(flood, gfx::TextAlignment::Left);
        l->setFrame({0, 30.0 * i, 375, 24});
        row->addSubview(l);
    }
    gfx::TextWork::reset();
    Renderer::render(*row, 2.0);
    EXPECT_EQ(gfx::TextWork::now().texts, 10u);
    EXPECT_EQ(gfx::TextWork::now().graphemes, 10u);
    // Labels of more lines keep their line breaks.
    auto lines = make("第一行\n第二行", gfx::TextAlignment::Left);
    lines->numberOfLines = 2;
    lines->setFrame({0, 0, 200, 48});
    auto joined = make("第一行 第二行", gfx::TextAlignment::Left);
    joined->numberOfLines = 2;
    joined->setFrame({0, 0, 200, 48});
    EXPECT_NE(pixels(*lines), pixels(*joined));
}

// The text of a frame has its own budget: a screen of labels whose texts ask for far more than it
// (each at the bound of a text) lays out within it, a frame at a time, the rest squeezed to their
// start and laid out again in the frames it asks for, until every label shows its own text as it
// does alone.
TEST(LabelLayout, AFramesTextStaysWithinItsBudgetAndTheRestFollows) {
    ui::Display::reset();
    auto screen = std::make_shared<View>(gfx::Rect{0, 0, 375, 2000});
    std::vector<std::shared_ptr<Label>> labels;
    const auto make = [](int i) {
        auto l = std::make_shared<Label>(gfx::Rect{10, 95.0 * i, 355, 90});
        l->backgroundColor = gfx::Color::white();
        l->font = gfx::Font::systemFont(12);
        l->numberOfLines = 0;
        l->text = std::to_string(i) + repeat("条款", gfx::TextBounds::graphemes / 2);
        return l;
    };
    for (int i = 0; i < 20; ++i) {
        labels.push_back(make(i));
        screen->addSubview(labels.back());
    }
    int frames = 0;
    for (; frames < 20; ++frames) {
        gfx::TextWork::reset();
        ui::Display::beginFrame();
        Renderer::render(*screen, 1.0);
        ui::Display::endFrame();
        EXPECT_LE(gfx::TextWork::now().mostInFrame, gfx::TextBounds::frameGraphemes +
                                                        gfx::TextBounds::graphemes +
                                                        20 * gfx::TextBounds::squeezed);
        if (gfx::TextWork::now().squeezed == 0) break;
        EXPECT_TRUE(ui::Display::needsFrame(0)); // the squeezed ones come in the next frame
    }
    EXPECT_GE(frames, 4);
    EXPECT_LT(frames, 20);
    EXPECT_EQ(ui::Display::changesWhileDrawing(), 0u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(pixels(*labels[size_t(i)]), pixels(*make(i))) << i;
}
