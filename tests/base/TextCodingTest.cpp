#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/TextCoding.h"

namespace {

using namespace std::string_literals;

TEST(TextCoding, Utf8ValidationIsStrict) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"投资 ¥100", true},
        {"a😀b", true},
        {"nul\0inside"s, true},
        {"\xEF\xBF\xBD", true},      // U+FFFD itself
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF, the last code point
        {"\xEF\xBF\xBF", true},      // a noncharacter is still well-formed
        {"\x80", false},             // stray continuation byte
        {"a\xBF", false},            //
        {"\xC0\x80", false},         // overlong NUL
        {"\xC1\xBF", false},         // overlong ASCII
        {"\xE0\x80\x80", false},     // overlong three-byte form
        {"\xF0\x80\x80\x80", false}, // overlong four-byte form
        {"\xED\xA0\x80", false},     // high surrogate
        {"\xED\xBF\xBF", false},     // low surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xF5\x80\x80\x80", false}, // lead byte that never starts a sequence
        {"\xFF", false},             //
        {"\xE6\x8A", false},         // truncated at the end
        {"\xE6\x8A"
         "a",
         false},                 // continuation replaced by ASCII
        {"\xF0\x9F\x98", false}, // truncated four-byte sequence
    };
    for (const Case& c : cases)
        EXPECT_EQ(base::isUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(TextCoding, AsciiLowercaseChangesOnlyTheAsciiCapitals) {
    EXPECT_EQ(base::asciiLowercase("Content-TYPE: HTTPS://Host.Example"),
              "content-type: https://host.example");
    // Only A to Z: the letters next to them, digits, other scripts and bytes past ASCII stay.
    EXPECT_EQ(base::asciiLowercase("@[`{09Zz"), "@[`{09zz");
    EXPECT_EQ(base::asciiLowercase("ÄÖ登录\xC3\x80"s), "ÄÖ登录\xC3\x80"s);
    EXPECT_EQ(base::asciiLowercase(""), "");
}

TEST(TextCoding, HexDigitsInBothCases) {
    const std::string bytes = "\x00\x0f\xa5\xff\x10"s;
    EXPECT_EQ(base::hexString(bytes), "000fa5ff10");
    EXPECT_EQ(base::hexString(bytes, base::HexCase::Upper), "000FA5FF10");
    EXPECT_EQ(base::hexString(""), "");
    for (const auto& [c, value] : {std::pair{'0', 0},
                                   {'9', 9},
                                   {'a', 10},
                                   {'F', 15},
                                   {'f', 15},
                                   {'g', -1},
                                   {'G', -1},
                                   {'/', -1},
                                   {':', -1},
                                   {'%', -1},
                                   {'\0', -1}})
        EXPECT_EQ(base::hexDigitValue(c), value) << c;
}

// Each variant is the one a caller uses: strictly escaped components and form values (the HTTP
// client's form encoding, the kit's URL encoding), a whole address where every character a URL may
// hold stays (the request layer), and a share link's parts whose existing escapes stay.
TEST(TextCoding, PercentEncodingKeepsWhatEachCallerKeeps) {
    const std::string_view url = "-._~:/?#[]@!$&'()*+,;=%";
    const std::string_view linkPart = "-._~!$&'()*+,;=:@/?";
    struct Case {
        std::string text;
        std::string_view keep;
        base::ExistingEscapes existing;
        std::string escaped;
    };
    const auto Encode = base::ExistingEscapes::Encode;
    const auto Keep = base::ExistingEscapes::Keep;
    const Case cases[] = {
        {"", base::kUnreservedMarks, Encode, ""},
        {"Az09-._~", base::kUnreservedMarks, Encode, "Az09-._~"},
        {"a b+c/d=e&f", base::kUnreservedMarks, Encode, "a%20b%2Bc%2Fd%3De%26f"},
        {"投", base::kUnreservedMarks, Encode, "%E6%8A%95"},
        {"nul\0"s, base::kUnreservedMarks, Encode, "nul%00"},
        {"100%", base::kUnreservedMarks, Encode, "100%25"},
        {"%20", base::kUnreservedMarks, Encode, "%2520"},
        {"\x7f\xff", base::kUnreservedMarks, Encode, "%7F%FF"},
        {"https://h:1/p?a=1&b=[x]#f", url, Encode, "https://h:1/p?a=1&b=[x]#f"},
        {"/a b/\"<>\\^`{|}", url, Encode, "/a%20b/%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"/投?q=%zz", url, Encode, "/%E6%8A%95?q=%zz"},
        {"/a%20b/c d", linkPart, Keep, "/a%20b/c%20d"},
        {"/a%2", linkPart, Keep, "/a%252"},
        {"/%zz%4g%", linkPart, Keep, "/%25zz%254g%25"},
        {"p#f[1]", linkPart, Keep, "p%23f%5B1%5D"},
        {"/红包", linkPart, Keep, "/%E7%BA%A2%E5%8C%85"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base::percentEncode(c.text, c.keep, c.existing), c.escaped)
            << testing::PrintToString(c.text);
}

// Strict decoding (the kit's URL decoding and query reading) rejects a malformed escape; lenient
// decoding (a download's file name) keeps it; form decoding (the stand-in) also reads "+" as a blank.
TEST(TextCoding, PercentDecodingVariants) {
    const base::PercentDecoding strict{.plusIsSpace = false, .rejectMalformed = true};
    const base::PercentDecoding lenient{};
    const base::PercentDecoding form{.plusIsSpace = true, .rejectMalformed = false};
    struct Case {
        std::string text;
        base::PercentDecoding how;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"", strict, ""},
        {"%E6%8A%95", strict, "投"},
        {"%e6%8a%95", strict, "投"},
        {"a+b%2B", strict, "a+b+"},
        {"%00", strict, "\0"s},
        {"%FF", strict, "\xFF"}, // bytes only: UTF-8 is checked apart
        {"%4", strict, std::nullopt},
        {"%", strict, std::nullopt},
        {"a%zz", strict, std::nullopt},
        {"ok%20then%", strict, std::nullopt},
        {"%4", lenient, "%4"},
        {"a%zzb", lenient, "a%zzb"},
        {"%%41", lenient, "%A"},
        {"a+b%20c", lenient, "a+b c"},
        {"a+b%20c", form, "a b c"},
        {"%2B+", form, "+ "},
        {"50%", form, "50%"},
        {"%g1%41", form, "%g1A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base::percentDecode(c.text, c.how), c.bytes) << testing::PrintToString(c.text);
}

} // namespace
