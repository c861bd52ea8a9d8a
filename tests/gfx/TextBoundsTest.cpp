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
