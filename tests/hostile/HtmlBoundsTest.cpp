// The bounds put on a page's nesting before the HTML engine lays it out by recursion.
#include <gtest/gtest.h>

#include <string>

#include "web/HtmlBounds.h"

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
    const web::HtmlBounds bounds;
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
        EXPECT_EQ(count(web::boundHtmlNesting(within), c.counted), c.bound / 2);
        const size_t levels = c.bound + 20;
        const std::string deep = repeated(c.open, levels) + "正文" + repeated(c.close, levels);
        const std::string bounded = web::boundHtmlNesting(deep);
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
    const web::HtmlBounds bounds;
    {
        SCOPED_TRACE("four thousand short tags, then the end");
        web::HtmlWork work;
        const std::string out = web::boundHtmlNesting(repeated("<i>字</i>", 4000) + "<p>结尾</p>", {}, &work);
        EXPECT_NE(out.find("结尾"), std::string::npos);
        EXPECT_EQ(count(out, "字"), 4000u);
        EXPECT_FALSE(work.cut);
        EXPECT_TRUE(work.tagsDropped);
        EXPECT_LT(count(out, "<i>"), 4000u);
        EXPECT_LE(work.elements, bounds.elements);
    }
    {
        SCOPED_TRACE("forty thousand table rows");
        web::HtmlWork work;
        const std::string out = web::boundHtmlNesting(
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

// The text of the first <style> element of bounded HTML.
std::string styleOf(const std::string& html) {
    const std::string bounded = web::boundHtmlNesting(html);
    const size_t open = bounded.find("<style>");
    const size_t close = bounded.find("</style>");
    return open == std::string::npos || close == std::string::npos
               ? ""
               : bounded.substr(open + 7, close - open - 7);
}

// A style sheet reaches the engine as it would read it, without the work it would spend on it: its
// comments already out (as it takes them out, a '/' and a '*' brought together by one taken out
// making another), its @media rules nested past the bound dropped with all they hold, and the rest
// as it was.
TEST(HtmlBounds, StyleSheetsComeWithoutCommentsAndWithoutRulesNestedPastTheBound) {
    const size_t nesting = web::HtmlBounds{}.ruleNesting;
    const std::string deep =
        repeated("@media screen{", nesting + 1) + "p{color:red}" + repeated("}", nesting + 1);
    const std::string atBound = repeated("@media screen{", nesting) + "p{color:red}" + repeated("}", nesting);
    struct Case {
        const char* name;
        std::string sheet, given;
        size_t deepest, dropped, comments;
    };
    const Case cases[] = {
        {"a sheet as sheets are written",
         "p{color:#333} @media screen and (max-width:600px){p{font-size:14px}} @supports "
         "(display:grid){h1{}}",
         "p{color:#333} @media screen and (max-width:600px){p{font-size:14px}} @supports "
         "(display:grid){h1{}}",
         1, 0, 0},
        {"comments", "/* head */p{color:red}/* tail", "p{color:red}", 0, 0, 2},
        {"a comment made by taking one out", "p{}//**/*x*/h1{}", "p{}h1{}", 0, 0, 2},
        {"an end tag made by taking a comment out", "p{}</**//style>h1{}", "p{}< /style>h1{}", 0, 0, 1},
        {"@media nested to the bound", atBound, atBound, nesting, 0, 0},
        {"@media nested past the bound, siblings after it", "h1{}" + deep + "h2{}",
         "h1{}" + repeated("@media screen{", nesting) + repeated("}", nesting) + "h2{}", nesting, 1, 0},
        {"eight thousand deep", repeated("@media screen{", 8000) + "p{}" + repeated("}", 8000),
         repeated("@media screen{", nesting) + repeated("}", nesting), nesting, 1, 0},
        {"an unclosed @media", "@media screen{@media print{p{}", "@media screen{@media print{p{}", 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string html = "<style>" + c.sheet + "</style><p>正文</p>";
        EXPECT_EQ(styleOf(html), c.given);
        web::HtmlWork work;
        const std::string bounded = web::boundHtmlNesting(html, {}, &work);
        EXPECT_EQ(work.ruleNesting, c.deepest);
        EXPECT_EQ(work.rulesDropped, c.dropped);
        EXPECT_EQ(work.styleComments, c.comments);
        EXPECT_EQ(count(bounded, "正文"), 1u);
    }
}

// A NUL ended the page the engine was given (it reads the page as a C string): the page's text
// goes on after it, as the HTML standard reads it (no character in the text, U+FFFD elsewhere).
TEST(HtmlBounds, ANulDoesNotEndThePage) {
    const std::string page("<p title=\"a\0b\">前\0后</p><p>结尾</p>", 39);
    const std::string bounded = web::boundHtmlNesting(page);
    EXPECT_EQ(bounded.find('\0'), std::string::npos);
    EXPECT_NE(bounded.find("前后"), std::string::npos);
    EXPECT_NE(bounded.find("a\xEF\xBF\xBD"
                           "b"),
              std::string::npos);
    EXPECT_NE(bounded.find("结尾"), std::string::npos);
}

} // namespace
