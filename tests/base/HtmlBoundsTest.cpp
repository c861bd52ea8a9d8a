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

} // namespace
