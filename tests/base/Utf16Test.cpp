#include <gtest/gtest.h>

#include "base/Utf16.h"

namespace u = base::utf16;

TEST(Utf16, LengthCountsCodeUnits) {
    EXPECT_EQ(u::length(""), 0u);
    EXPECT_EQ(u::length("abc"), 3u);
    EXPECT_EQ(u::length("投资"), 2u);     // 3 bytes each, one unit each
    EXPECT_EQ(u::length("a😀b"), 4u);     // outside the BMP: a surrogate pair
    EXPECT_EQ(u::length("\xff"), 1u);     // invalid byte counts as one replacement character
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
