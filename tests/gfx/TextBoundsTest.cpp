// The budget of the text a layout is given: honest texts of every script are laid out as they
// stand; a text past a bound is cut there and ends in "…", a grapheme keeps its first marks, a NUL
// no longer ends the text, and a byte that is no UTF-8 reads as U+FFFD.
#include <gtest/gtest.h>

#include <string>

#include "base/Utf16.h"
#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "gfx/TextBounds.h"

using namespace gfx;

namespace {

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

const std::string kMark = "\xcc\x81"; // U+0301 COMBINING ACUTE ACCENT

} // namespace

TEST(TextBounds, HonestTextsOfEveryScriptAreLaidOutAsTheyStand) {
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"empty", ""},
        {"a product title", "稳健理财-18期（新手专享）"},
        {"figures", "12.50% 10,000.00元"},
        {"lines", "第一行\n第二行\r\n第三行\t。"},
        {"a combining accent", "Cafe\xcc\x81"},
        {"Vietnamese with two marks", "Vie\xcc\xa3\xcc\x82t"},
        {"Thai", "ที่นี่"},
        {"Devanagari conjunct", "क्षि"},
        {"Hangul jamo", "\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8"},
        {"a flag", "🇨🇳"},
        {"a family with skin tones", "👨🏻‍👩🏻‍👧🏻‍👦🏻"},
        {"a flag of tags", "🏴󠁧󠁢󠁥󠁮󠁧󠁿"},
        {"thirty marks", "z" + repeat(kMark, TextBounds::marks)},
        {"graphemes to the bound", repeat("字", TextBounds::graphemes)},
        {"bytes to the bound", repeat("a" + repeat(kMark, 3), TextBounds::bytes / 7)},
    };
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        TextWork::reset();
        const BoundedText bounded = boundText(text);
        EXPECT_FALSE(bounded.changed());
        EXPECT_FALSE(bounded.cut());
        EXPECT_EQ(bounded.text(), text);
        EXPECT_EQ(bounded.text().data(), text.data()); // not copied
        EXPECT_EQ(TextWork::now().bytes, text.size());
        EXPECT_LE(TextWork::now().longestGrapheme, TextBounds::marks + 1);
    }
}

TEST(TextBounds, TextsPastABoundAreCutAndEndInAnEllipsis) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected; // "" : only the bounds are checked
        bool cut;
    };
    const std::string zalgo = "稳" + repeat(kMark, 1000000);
    const std::vector<Case> cases = {
        {"a title of 20 MB", repeat("稳健理财", 20 * 1024 * 1024 / 12), "", true},
        {"a grapheme past the bound", repeat("字", TextBounds::graphemes + 1),
         repeat("字", TextBounds::graphemes) + "…", true},
        {"a byte past the bound", repeat("a", TextBounds::bytes + 1), "", true},
        {"a grapheme of a thousand marks", "z" + repeat(kMark, 1000) + "健",
         "z" + repeat(kMark, TextBounds::marks) + "健", false},
        {"a grapheme of a million marks", zalgo, "稳" + repeat(kMark, TextBounds::marks) + "…", true},
        {"many graphemes of many marks", repeat("a" + repeat(kMark, 100), 1000), "", true},
        // Each stray byte is laid out as three (U+FFFD): what is laid out is bounded as what is read.
        {"stray bytes among marks", repeat("z" + repeat(kMark, 30) + "\xff", 2000), "", true},
        {"a NUL", std::string("优选\0计划", 13), "优选\u2060计划", false},
        {"NULs only", std::string(3, '\0'), "\u2060\u2060\u2060", false},
        {"bytes that are no UTF-8",
         "ab\xff\xfe"
         "cd\xe4\xb8",
         "ab\uFFFD\uFFFDcd\uFFFD\uFFFD", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextWork::reset();
        const BoundedText bounded = boundText(c.text);
        EXPECT_TRUE(bounded.changed());
        EXPECT_EQ(bounded.cut(), c.cut);
        if (!c.expected.empty()) EXPECT_EQ(bounded.text(), c.expected);
        EXPECT_EQ(bounded.text().ends_with("…"), c.cut);
        EXPECT_LE(bounded.text().size(), TextBounds::bytes + 3);
        EXPECT_LE(TextWork::now().graphemes, TextBounds::graphemes);
        EXPECT_LE(TextWork::now().mostBytesRead, TextBounds::bytes);
        EXPECT_LE(TextWork::now().longestGrapheme, TextBounds::marks + 1);
        EXPECT_EQ(TextWork::now().cut, c.cut ? 1u : 0u);
    }
}

// Runs (UTF-16 ranges of the text) stay on the characters they were set on when marks are left
// out, and stop where the text is cut.
TEST(TextBounds, RunsMoveWithTheTextKept) {
    TextRun head;
    head.location = 0;
    head.length = 1;
    head.hasColor = true;
    TextRun after;
    after.location = 1 + 40; // "健" after "稳" and its 40 marks
    after.length = 1;
    after.hasColor = true;
    TextRun past;
    past.location = 0;
    past.length = SIZE_MAX;
    past.hasFont = true;
    const std::string text = "稳" + repeat(kMark, 40) + "健";
    const BoundedText bounded = boundText(text, {head, after, past});
    ASSERT_TRUE(bounded.changed());
    ASSERT_EQ(bounded.runs().size(), 3u);
    const std::string kept(bounded.text());
    EXPECT_EQ(base::utf16::substring(kept, bounded.runs()[0].location, bounded.runs()[0].length), "稳");
    EXPECT_EQ(base::utf16::substring(kept, bounded.runs()[1].location, bounded.runs()[1].length), "健");
    EXPECT_EQ(bounded.runs()[2].location, 0u);
    EXPECT_EQ(bounded.runs()[2].length, base::utf16::length(kept));

    const std::string longText = repeat("字", TextBounds::graphemes + 500);
    TextRun tail;
    tail.location = TextBounds::graphemes + 100;
    tail.length = 10;
    tail.hasColor = true;
    const BoundedText cut = boundText(longText, {tail});
    ASSERT_TRUE(cut.cut());
    EXPECT_EQ(cut.runs()[0].length, 0u);
    EXPECT_EQ(cut.runs()[0].location, TextBounds::graphemes);
}

// A NUL ended the text a layout was given: a title with one showed only what came before it.
TEST(TextBounds, TheTextAfterANulIsDrawn) {
    auto draw = [](const std::string& s) {
        auto img = std::make_shared<Image>(200, 40, 2);
        Canvas c(*img);
        c.clear(Color::white());
        TextStyle st;
        st.font = Font::systemFont(16);
        st.color = Color::black();
        c.drawText(s, {0, 0, 100, 20}, st);
        return img;
    };
    const auto withNul = draw(std::string("优选\0计划", 13));
    const auto plain = draw("优选计划");
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 64; x < 200; ++x)
            ink += withNul->pixel(x, y).r < 0.5;
    EXPECT_GT(ink, 40); // "计划" drawn
    EXPECT_EQ(withNul->pngData(), plain->pngData());
    EXPECT_EQ(Font::systemFont(16).sizeOfText(std::string("优选\0计划", 13)).width,
              Font::systemFont(16).sizeOfText("优选计划").width);
}

// A layout of a text past its bounds costs what one of the bounds does: a title of 20 MB and one
// of a million marks are laid out, measured and drawn with the work of a bounded text.
TEST(TextBounds, HostileTextsCostALayoutNoMoreThanTheirBounds) {
    for (const std::string& text :
         {repeat("稳健理财", 20 * 1024 * 1024 / 12), "稳" + repeat(kMark, 1000000)}) {
        TextWork::reset();
        auto img = std::make_shared<Image>(200, 40, 2);
        Canvas c(*img);
        TextStyle st;
        st.font = Font::systemFont(16);
        c.drawText(text, {0, 0, 100, 20}, st);
        const Size size = Canvas::measureText(text, st, kUnbounded);
        EXPECT_GT(size.width, 0);
        EXPECT_EQ(TextWork::now().texts, 2u);
        EXPECT_LE(TextWork::now().graphemes, 2 * TextBounds::graphemes);
        EXPECT_LE(TextWork::now().bytes, 2 * (TextBounds::bytes + 3));
        EXPECT_LE(TextWork::now().longestGrapheme, TextBounds::marks + 1);
    }
}

// What a layout can show of a text is all it is given: its start, its end, or both with "…" between
// (a label cut at its tail, head or middle); a one-line layout is given each run of controls as one
// space, so that a title's name is never pushed out of its line.
TEST(TextBounds, ALayoutIsGivenWhatItsCutKeeps) {
    using Keep = TextCut::Keep;
    struct Case {
        const char* name;
        std::string text;
        TextCut cut;
        std::string expected;
        bool cut_;
        size_t graphemes;
    };
    const std::string flood = repeat("\t\n", 30000);
    const std::vector<Case> cases = {
        {"the start", "一二三四五", {3, Keep::Start, false}, "一二三…", true, 3},
        {"the end", "一二三四五", {3, Keep::End, false}, "…三四五", true, 3},
        {"both ends", "一二三四五", {2, Keep::Ends, false}, "一二…四五", true, 4},
        {"both ends, all of it", "一二三四五六", {3, Keep::Ends, false}, "一二三四五六", false, 6},
        {"the end, all of it", "一二三", {5, Keep::End, false}, "一二三", false, 3},
        {"the end of a text of a million marks",
         repeat(kMark, 1000000) + "名称",
         {4, Keep::End, false},
         "…" + repeat(kMark, TextBounds::marks + 1) + "名称",
         true,
         3},
        {"the end of a text far past what is read",
         repeat("稳健理财", 1 << 18) + "名称",
         {2, Keep::End, false},
         "…名称",
         true,
         2},
        {"both ends of a text far past what is read",
         "名称" + repeat("稳健理财", 1 << 18) + "备注",
         {2, Keep::Ends, false},
         "名称…备注",
         true,
         4},
        {"one line: breaks and tabs", "名称\n\n\t\r\n备注", {10, Keep::Start, true}, "名称 备注", false, 5},
        {"one line: separators and other controls",
         "名\u2028称\u2029备\x1b注\u0085",
         {10, Keep::Start, true},
         "名 称 备 注 ",
         false,
         8},
        {"one line: a newline flood after the name",
         "名称" + flood,
         {10, Keep::Start, true},
         "名称 ",
         false,
         3},
        {"one line: a newline flood before the name",
         flood + "名称",
         {10, Keep::Start, true},
         " 名称",
         false,
         3},
        {"one line: the end after a flood", flood + "名称", {4, Keep::End, true}, " 名称", false, 3},
        {"one line: the end after a flood past what is read",
         repeat("\n", 100000) + "名称",
         {4, Keep::End, true},
         "… 名称",
         true,
         3},
        {"one line: the end before a flood", "稳健理财名称" + flood, {3, Keep::End, true}, "…名称 ", true, 3},
        {"one line: a NUL shows nothing, as ever",
         std::string("优选\0计划\n", 14),
         {10, Keep::Start, true},
         "优选\u2060计划 ",
         false,
         6},
        {"lines: breaks stay", "名称\n备注", {10, Keep::Start, false}, "名称\n备注", false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextWork::reset();
        const BoundedText bounded = boundText(c.text, {}, c.cut);
        EXPECT_EQ(bounded.text(), c.expected);
        EXPECT_EQ(bounded.cut(), c.cut_);
        EXPECT_EQ(bounded.graphemes(), c.graphemes);
        EXPECT_EQ(TextWork::now().graphemes, c.graphemes);
        EXPECT_LE(TextWork::now().mostBytesRead, TextBounds::bytes);
    }
}

// Runs stay on the characters they were set on when the end of a text is kept, or both ends, and
// when a run of controls is laid out as a space.
TEST(TextBounds, RunsStayOnTheirTextAcrossWhatIsLeftOut) {
    const auto run = [](size_t location, size_t length) {
        TextRun r;
        r.location = location;
        r.length = length;
        r.hasColor = true;
        return r;
    };
    const auto on = [](const BoundedText& b, size_t k) {
        return base::utf16::substring(std::string(b.text()), b.runs()[k].location, b.runs()[k].length);
    };
    const std::string middle = repeat("稳健理财", 20000);
    const size_t units = 2 + base::utf16::length(middle);
    const std::string text = "名称" + middle + "备注";
    const BoundedText ends =
        boundText(text, {run(0, 2), run(units, 2), run(1, units)}, {2, TextCut::Keep::Ends, false});
    ASSERT_EQ(ends.text(), "名称…备注");
    EXPECT_EQ(on(ends, 0), "名称");
    EXPECT_EQ(on(ends, 1), "备注");
    EXPECT_EQ(on(ends, 2), "称…备"); // from inside the start to inside the end
    const BoundedText end = boundText(text, {run(units, 1), run(0, 2)}, {2, TextCut::Keep::End, false});
    ASSERT_EQ(end.text(), "…备注");
    EXPECT_EQ(on(end, 0), "备");
    EXPECT_EQ(end.runs()[1].length, 0u); // on what was left out
    const BoundedText line =
        boundText("名称\n\n\n备注", {run(5, 2), run(2, 3)}, {10, TextCut::Keep::Start, true});
    ASSERT_EQ(line.text(), "名称 备注");
    EXPECT_EQ(on(line, 0), "备注");
    EXPECT_EQ(on(line, 1), " ");
}
