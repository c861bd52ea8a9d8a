// The bounds put on a page's nesting before the HTML engine lays it out by recursion.
#include <gtest/gtest.h>

#include <string>

#include "base/Html.h"

namespace {

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

std::string repeated(const std::string& text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// Nested past a bound, the elements past it are dropped and the text stays; up to it, nothing is.
TEST(HtmlBounds, EachBoundKeepsAsManyLevelsAsItSaysAndTheText) {
    const base::HtmlBounds bounds;
    struct Case {
        const char* name;
        std::string open, close, counted;
        size_t bound;
    };
    const Case cases[] = {
        {"elements", "<div>", "</div>", "<div", bounds.depth},
        {"formatting elements", "<b>", "</b>", "<b>", bounds.formatting},
        {"tables in tables", "<table><tr><td>", "</td></tr></table>", "<table", bounds.tables},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string within = repeated(c.open, c.bound / 2) + "正文" + repeated(c.close, c.bound / 2);
        EXPECT_EQ(count(base::boundHtmlNesting(within), c.counted), c.bound / 2);
        const size_t levels = c.bound + 20;
        const std::string deep = repeated(c.open, levels) + "正文" + repeated(c.close, levels);
        const std::string bounded = base::boundHtmlNesting(deep);
        EXPECT_LE(count(bounded, c.counted), c.bound);
        // Only the elements the page's own frame takes (<html>, <body>) are not left for it.
        EXPECT_GE(count(bounded, c.counted) + 3, c.bound);
        EXPECT_EQ(count(bounded, "正文"), 1u);
    }
}

// The work the engine is given, counted at what each element costs it. Tags take all but a share of
// the budget kept for text: a page of thousands of short tags drops the tags past their share and
// keeps its text to the end. A table row costs its weight: of forty thousand rows, about five
// hundred are let in (past them their tags go and their text stays, then it is cut).
TEST(HtmlBounds, TagsLeaveTextItsShareAndRowsCostTheirWeight) {
    const base::HtmlBounds bounds;
    {
        SCOPED_TRACE("four thousand short tags, then the end");
        base::HtmlWork work;
        const std::string out =
            base::boundHtmlNesting(repeated("<i>字</i>", 4000) + "<p>结尾</p>", {}, &work);
        EXPECT_NE(out.find("结尾"), std::string::npos);
        EXPECT_EQ(count(out, "字"), 4000u);
        EXPECT_FALSE(work.cut);
        EXPECT_TRUE(work.tagsDropped);
        EXPECT_LT(count(out, "<i>"), 4000u);
        EXPECT_LE(work.elements, bounds.elements);
    }
    {
        SCOPED_TRACE("forty thousand table rows");
        base::HtmlWork work;
        const std::string out = base::boundHtmlNesting(
            "<p>开头</p><table>" + repeated("<tr><td>行</td></tr>", 40000) + "</table><p>结尾</p>", {},
            &work);
        EXPECT_GE(work.tableRows, 450u);
        EXPECT_LE(work.tableRows, 550u);
        EXPECT_GE(count(out, "<tr>"), 450u);
        EXPECT_LE(count(out, "<tr>"), 550u);
        EXPECT_TRUE(work.tagsDropped);
        EXPECT_TRUE(work.cut);
        EXPECT_LE(work.elements, bounds.elements);
    }
}

} // namespace
