#include <gtest/gtest.h>

#include "base/Utf16.h"

namespace u = base::utf16;

TEST(Utf16, LengthCountsCodeUnits) {
    EXPECT_EQ(u::length(""), 0u);
    EXPECT_EQ(u::length("abc"), 3u);
    EXPECT_EQ(u::length("投资"), 2u); // 3 bytes each, one unit each
    EXPECT_EQ(u::length("a😀b"), 4u);  // outside the BMP: a surrogate pair
    EXPECT_EQ(u::length("\xff"), 1u); // invalid byte counts as one replacement character
}

TEST(Utf16, SubstringAndReplaceByUnits) {
    EXPECT_EQ(u::substring("我的账户", 1, 2), "的账");
    EXPECT_EQ(u::substring("a😀b", 1, 2), "😀");
    EXPECT_EQ(u::substring("abc", 2, 10), "c");
    EXPECT_EQ(u::substringFrom("首页投资", 2), "投资");
    EXPECT_EQ(u::substringTo("首页投资", 2), "首页");
    std::string out;
    EXPECT_TRUE(u::replace("138001", {2, 2}, "99", out));
    EXPECT_EQ(out, "139901");
    EXPECT_TRUE(u::replace("我😀", {1, 2}, "们", out));
    EXPECT_EQ(out, "我们");
    EXPECT_FALSE(u::replace("ab", {1, 5}, "x", out));
}

TEST(Utf16, RoundTrip) {
    std::string s = "红包 😀 ¥100";
    EXPECT_EQ(u::toUtf8(u::toUtf16(s)), s);
}

TEST(Utf16, TheWordHoldingACharacter) {
    struct Case {
        const char* text;
        size_t at;
        u::Range word;
    };
    const Case cases[] = {
        {"Lujiazui Ring Road 88", 10, {9, 4}},  // inside a word
        {"Lujiazui Ring Road 88", 9, {9, 4}},   // at its first character
        {"Lujiazui Ring Road 88", 8, {8, 1}},   // a blank is a word of its own
        {"Lujiazui Ring Road 88", 21, {19, 2}}, // at the text's end: the word before it
        {"8.50元", 1, {0, 4}},                  // an amount with its point is one word
        {"a😀b", 1, {1, 2}},                     // an emoji: both its units
        {"", 0, {0, 0}},
    };
    for (const auto& c : cases) {
        const u::Range word = u::wordAt(c.text, c.at);
        EXPECT_EQ(word.location, c.word.location) << c.text << " at " << c.at;
        EXPECT_EQ(word.length, c.word.length) << c.text << " at " << c.at;
    }
}
