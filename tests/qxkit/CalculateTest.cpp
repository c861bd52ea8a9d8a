/*
 * Exercises the Calculate string helpers as pure functions with fixed inputs and exact expected
 * outputs: trimming and blank tests, containment, currency display, email, phone and hex-color
 * checks, URL escaping, digests, UUIDs, multi-target replacement, query parsing and text
 * measurement. Only the currency case depends on the process environment, and only the text-size
 * case on the system font; every other case gives the same result on any host.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "KitTestSupport.h"
#include "QXTools/Category/Calculate.h"

namespace {

using Calculate::CaseInsensitive;
using Calculate::Literal;

// One row of the trim table: an input and what each of the four helpers must return for it.
struct TrimCase {
    std::string text;
    std::string trimmed;             // trimmingWhitespace
    std::string trimmedWithNewlines; // trimmingWhitespaceAndNewlines
    bool whitespace;                 // isWhitespace
    bool emptyOrWhitespace;          // isEmptyOrWhitespace
};

// Across every row, isEmptyOrWhitespace is true exactly when trimmingWhitespace leaves nothing,
// and isWhitespace exactly when trimmingWhitespaceAndNewlines does. So line ends (\n, \r, U+2028,
// U+2029) survive the plain trim, and "  \n" is whitespace but not empty-or-whitespace.
TEST(CalculateTest, TrimmingAndBlankTestsOverChineseBlankAndLineEndTexts) {
    const std::vector<TrimCase> cases = {
        {"", "", "", true, true},
        {"  \n", "\n", "", true, false},
        {"\n\r\n", "\n\r\n", "", true, false},
        {" \t ", "", "", true, true},
        {"  中文密码  ", "中文密码", "中文密码", false, false},
        {"\u3000中文\u3000", "中文", "中文", false, false}, // ideographic space is a space separator
        {"\u00a0abc\u00a0", "abc", "abc", false, false},    // no-break space too
        {"\t密码\r\n", "密码\r\n", "密码", false, false},
        {"a b\n c", "a b\n c", "a b\n c", false, false},
        {"\u2028 x \u2029", "\u2028 x \u2029", "x", false, false},
        {"\u3000\u3000", "", "", true, true},
    };
    for (const auto& c : cases) {
        // The brackets make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE("text: [" + c.text + "]");
        EXPECT_EQ(Calculate::trimmingWhitespace(c.text), c.trimmed);
        EXPECT_EQ(Calculate::trimmingWhitespaceAndNewlines(c.text), c.trimmedWithNewlines);
        EXPECT_EQ(Calculate::isWhitespace(c.text), c.whitespace);
        EXPECT_EQ(Calculate::isEmptyOrWhitespace(c.text), c.emptyOrWhitespace);
    }
}

// The result is the second argument when the first is non-empty and empty otherwise; an empty
// second argument yields empty in either case.
TEST(CalculateTest, CheckLengthDependsOnTheReceiverOnly) {
    EXPECT_EQ(Calculate::checkLengthWithString("", "anything"), "");
    EXPECT_EQ(Calculate::checkLengthWithString("x", ""), "");
    EXPECT_EQ(Calculate::checkLengthWithString("x", "value"), "value");
}

// An empty needle or an empty haystack never matches. Literal makes the search case-sensitive and
// turns off canonical equivalence, while options 0 still match precomposed and decomposed forms.
TEST(CalculateTest, ContainsStringIgnoresCaseByDefault) {
    EXPECT_TRUE(Calculate::containsString("HTTP 401 UNAUTHORIZED", "unauthorized"));
    EXPECT_TRUE(Calculate::containsString("请求失败 401", "401"));
    EXPECT_TRUE(Calculate::containsString("中国银行储蓄卡", "银行"));
    EXPECT_TRUE(Calculate::containsString("ÄRGER", "ärger"));
    EXPECT_FALSE(Calculate::containsString("abc", ""));
    EXPECT_FALSE(Calculate::containsString("", "a"));
    EXPECT_FALSE(Calculate::containsString("ABC", "abc", Literal));
    // Without the literal option, canonically equivalent texts match (é precomposed vs decomposed).
    EXPECT_TRUE(Calculate::containsString("caf\u00e9", "cafe\u0301", 0));
    EXPECT_FALSE(Calculate::containsString("caf\u00e9", "cafe\u0301", Literal));
}

// Amounts keep their grouping whatever locale the process runs under. ctest also runs this case
// under LANG=C.UTF-8 (see CMakeLists.txt), where ICU's default locale is en_US_POSIX, whose number
// style has no grouping at all.
TEST(CalculateTest, CurrencyTextHasGroupingAndTwoDecimalsInAnyEnvironment) {
    // When the harness sets this variable, first prove ICU really runs under en_US_POSIX, so a
    // pass shows that the grouping does not come from the default locale.
    if (std::getenv("BREVANTO_TEST_POSIX_LOCALE")) {
        ASSERT_STREQ(icu::Locale::getDefault().getName(), "en_US_POSIX") << "the environment did not apply";
    }
    // Rounding is half to even on the decimal digits: 2.675 keeps the odd 7 and rounds up to 2.68,
    // while 2.665 keeps the even 6 and stays 2.66. Non-numbers, NaN, Infinity, an overflowing
    // 1e309 and the 16-digit integer all give an empty text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"5", "5.00"},
        {"0", "0.00"},
        {"1234.5", "1,234.50"},
        {"1234567.891", "1,234,567.89"},
        {"52360.85", "52,360.85"},
        {"2.675", "2.68"}, // half to even, on the decimal value
        {"2.665", "2.66"},
        {"-1000", "-1,000.00"},
        // Read as every money text of the service: grouping taken, a unit after the figure ignored;
        // what is no number shows as a missing value, nothing.
        {"1,000.00", "1,000.00"},
        {"88.8元", "88.80"},
        {"abc", ""},
        {"NaN", ""},
        {"Infinity", ""},
        {"1e309", ""},
        {"1234567890123456", ""},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(Calculate::stringToFormatCurrencyString(in), out);
    }
}

// Only the second argument is checked. A valid first argument cannot rescue an invalid second one,
// and an empty first argument does not block a valid one.
TEST(CalculateTest, EmailAndPhoneTestsLookAtTheArgument) {
    EXPECT_TRUE(Calculate::isValitadeEmail("", "user.name+tag@example.com"));
    EXPECT_FALSE(Calculate::isValitadeEmail("user@example.com", "user@example"));
    EXPECT_FALSE(Calculate::isValitadeEmail("", "a@b.comcom"));
    EXPECT_FALSE(Calculate::isValitadeEmail("", "用户@example.com"));
    EXPECT_TRUE(Calculate::phoneNumberByRegex("", "13812345678"));
    EXPECT_FALSE(Calculate::phoneNumberByRegex("13812345678", "15412345678"));
}

// Exactly six characters, or eight with a 0x prefix, are read; eight unprefixed digits give 0.
// Within a valid length, parsing stops at the first non-hex digit, so "FFGG00" yields 0xFF. The
// six Chinese characters are 18 UTF-8 bytes and so give 0.
TEST(CalculateTest, RgbValueReadsSixOrPrefixedEightCharacters) {
    EXPECT_EQ(Calculate::RGBValue("FF8800"), 0xFF8800u);
    EXPECT_EQ(Calculate::RGBValue("0x13b8f5"), 0x13B8F5u);
    EXPECT_EQ(Calculate::RGBValue("FF880"), 0u);
    EXPECT_EQ(Calculate::RGBValue("FF88001"), 0u);
    EXPECT_EQ(Calculate::RGBValue("00FF8800"), 0u);
    EXPECT_EQ(Calculate::RGBValue("FFGG00"), 0xFFu); // stops at the first non-hex digit
    EXPECT_EQ(Calculate::RGBValue("中文中文中文"), 0u);
}

// Every byte except ASCII letters, digits and -._~ is escaped in upper-case percent form, one
// escape per UTF-8 byte. Decoding keeps '+' as it is and gives nullopt for a short escape, a
// non-hex escape, or bytes that are not valid UTF-8.
TEST(CalculateTest, UrlEscapingRoundTrips) {
    EXPECT_EQ(Calculate::URLEncodedString("a b&c=中/?#[]@!$'()*+,;%"),
              "a%20b%26c%3D%E4%B8%AD%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2B%2C%3B%25");
    EXPECT_EQ(Calculate::URLEncodedString("safe-._~AZaz09"), "safe-._~AZaz09");
    EXPECT_EQ(Calculate::URLDecodedString("a%20b%26c%3D%E4%B8%AD"), "a b&c=中");
    EXPECT_EQ(Calculate::URLDecodedString("plus+stays"), "plus+stays");
    EXPECT_EQ(Calculate::URLDecodedString("%E4%B8"), std::nullopt); // not UTF-8
    EXPECT_EQ(Calculate::URLDecodedString("%zz"), std::nullopt);
    EXPECT_EQ(Calculate::URLDecodedString("%4"), std::nullopt);
}

// Hex digests are lower case, and sha1_data returns the 20 raw bytes. Input is read only up to its
// first NUL, so "abc\0def" hashes like "abc".
TEST(CalculateTest, DigestsAreLowerCaseAndStopAtTheFirstZeroByte) {
    EXPECT_EQ(Calculate::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Calculate::sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Calculate::sha1_data("abc").size(), 20u);
    EXPECT_EQ(Calculate::md5(std::string("abc\0def", 7)), Calculate::md5("abc"));
    EXPECT_EQ(Calculate::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
}

// Two calls must differ. Each result has 36 characters, with dashes at 8, 13, 18 and 23 and
// upper-case hex digits everywhere else.
TEST(CalculateTest, GuidStringIsAFreshUpperCaseUuid) {
    const std::string a = Calculate::GUIDString();
    const std::string b = Calculate::GUIDString();
    EXPECT_NE(a, b);
    ASSERT_EQ(a.size(), 36u);
    for (size_t i = 0; i < a.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(a[i], '-');
        else
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(a[i])) || (a[i] >= 'A' && a[i] <= 'F')) << a;
    }
}

// Each target is looked for in the original text but replaced in the running result. In "abc",
// "ab" becomes "x", giving "xc"; "xc" never occurred in "abc", so it stays. Options 0 match case
// exactly, while CaseInsensitive replaces all three spellings.
TEST(CalculateTest, ReplaceTestsContainmentOnTheUnchangedSource) {
    EXPECT_EQ(Calculate::replaceOccurrencesOfString("a-b_c-d", "", 0, {"-", "_"}), "abcd");
    // "xc" is only present after the first replacement, so it is left alone.
    EXPECT_EQ(Calculate::replaceOccurrencesOfString("abc", "x", 0, {"ab", "xc"}), "xc");
    EXPECT_EQ(Calculate::replaceOccurrencesOfString("元/年 元/月", "", 0, {"元/"}), "年 月");
    EXPECT_EQ(Calculate::replaceOccurrencesOfString("Ab ab AB", "*", CaseInsensitive, {"ab"}), "* * *");
    EXPECT_EQ(Calculate::replaceOccurrencesOfString("Ab ab AB", "*", 0, {"ab"}), "Ab * AB");
}

// Pieces split on '&' and ';'. Empty pieces, a piece without '=' ("d"), one with two '=' ("c=3=4")
// and one with a bad escape ("e=%zz") are dropped. A later duplicate key wins (a=2) and an empty
// value is kept (f=). Escapes decode as UTF-8 by default, or as ISO Latin-1 when asked, so %E9
// becomes é.
TEST(CalculateTest, QueryParsingSkipsMalformedPieces) {
    const base::Value d = Calculate::dictionaryFromQuery("a=1&&b=%E4%B8%AD;c=3=4;d;e=%zz;a=2;;f=");
    EXPECT_EQ(d, (base::Value{{"a", "2"}, {"b", "中"}, {"f", ""}}));
    EXPECT_EQ(Calculate::dictionaryFromQuery("n=%E9", Calculate::StringEncoding::ISOLatin1),
              (base::Value{{"n", "é"}}));
    EXPECT_EQ(Calculate::dictionaryFromQuery(""), base::Value::object());
}

// Both dimensions come out as whole numbers. The width is no smaller than the measured width and
// at most one point larger.
TEST(CalculateTest, TextSizeIsRoundedUpToWholePoints) {
    const gfx::Font font = gfx::Font::systemFont(14);
    const gfx::Size one = Calculate::sizeWithFontCustom("提示", font);
    EXPECT_GT(one.width, 0);
    EXPECT_EQ(one.width, static_cast<double>(static_cast<long>(one.width)));
    EXPECT_EQ(one.height, static_cast<double>(static_cast<long>(one.height)));
    const gfx::Size raw = font.sizeOfText("提示");
    EXPECT_GE(one.width, raw.width + 0.5 - 0.5);
    EXPECT_LE(one.width, raw.width + 1.0);

    // Sixty characters, far wider than the 100-point limit, so the text must wrap onto several
    // lines.
    std::string longText;
    for (int i = 0; i < 30; ++i)
        longText += "提示";
    const gfx::Size wrapped = Calculate::sizeWithFontCustom(longText, font, {100, gfx::kUnbounded});
    EXPECT_LE(wrapped.width, 101);
    EXPECT_GT(wrapped.height, one.height);
    // Clip as the line-break mode measures the same as the default mode.
    EXPECT_EQ(Calculate::sizeWithFontCustom(longText, font, {100, gfx::kUnbounded}, gfx::LineBreakMode::Clip),
              wrapped);
}

} // namespace
