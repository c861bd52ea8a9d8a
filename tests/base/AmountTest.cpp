/*
 * Tests for base::Amount, which holds money as a whole number of hundredths ("1000" is 100000).
 * They cover reading decimal text, server values and service text, and writing two-decimal and
 * trimmed text. They also cover exact multiplication by decimal factors and division, both
 * rounding half away from zero. The largest amount has 15 integer digits, and any input or product
 * past it is refused rather than clamped or wrapped.
 */
#include "base/Amount.h"

#include <gtest/gtest.h>

using base::Amount;

TEST(Amount, ParsesDecimalTextToWholeFen) {
    struct Case {
        const char* text;
        // An empty expectation means the text must be refused.
        std::optional<int64_t> fen;
    } cases[] = {
        {"0", 0},
        {"1000", 100000},
        {"1000.5", 100050},
        {"1000.50", 100050},
        {"52,360.85", 5236085},
        {" 12.30 ", 1230},
        {".5", 50},
        {"5.", 500},
        {"-0.05", -5},
        {"+3", 300},
        {"0.125", 13}, // half up
        {"0.124", 12},
        {"-0.125", -13}, // half away from zero
        {"0.1+0.2", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1e3", std::nullopt},
        {"12abc", std::nullopt},
        {",12", std::nullopt},
        {"12,", std::nullopt},
        {"1,,2", std::nullopt},
        {"1.2.3", std::nullopt},
        {"999999999999999.99", 99999999999999999},
        {"999999999999999.994", 99999999999999999},
        {"999999999999999.995", std::nullopt}, // rounds past the largest amount
        {"1000000000000000", std::nullopt},
    };
    for (const auto& c : cases) {
        auto a = Amount::parse(c.text);
        // ASSERT ends the test at the first mismatch, so the dereference below never meets an
        // empty expectation.
        ASSERT_EQ(a.has_value(), c.fen.has_value()) << c.text;
        if (a) {
            EXPECT_EQ(a->fen(), *c.fen) << c.text;
        }
    }
}

TEST(Amount, ReadsServerValuesOfEitherKind) {
    // Holds one entry of each kind a server may send: string, integer, double, a double far past
    // the largest amount, boolean and null.
    base::Value v = {{"s", "8000.10"}, {"i", 8000}, {"d", 0.1}, {"big", 1e30}, {"b", true}, {"n", nullptr}};
    EXPECT_EQ(Amount::fromValue(v, "s")->fen(), 800010);
    EXPECT_EQ(Amount::fromValue(v, "i")->fen(), 800000);
    EXPECT_EQ(Amount::fromValue(v, "d")->fen(), 10); // 0.1 stays 10 fen, not 9
    // 1e30 lies past the 15-digit limit that parse enforces, so it is refused rather than clamped.
    EXPECT_FALSE(Amount::fromValue(v, "big"));
    EXPECT_FALSE(Amount::fromValue(v, "b"));
    EXPECT_FALSE(Amount::fromValue(v, "n"));
    EXPECT_FALSE(Amount::fromValue(v, "missing"));
    // Gives a zero amount both for a missing key and for a value that is not a dictionary.
    EXPECT_EQ(Amount::valueOr0(v, "missing"), Amount());
    EXPECT_EQ(Amount::valueOr0(base::Value("not a dictionary"), "s"), Amount());
}

TEST(Amount, WritesTwoDecimalsOrPlainText) {
    EXPECT_EQ(Amount::fromFen(123450).toString(), "1234.50");
    EXPECT_EQ(Amount::fromFen(-5).toString(), "-0.05");
    EXPECT_EQ(Amount().toString(), "0.00");
    EXPECT_EQ(Amount::fromFen(123450).toPlainString(), "1234.5");
    EXPECT_EQ(Amount::fromFen(123400).toPlainString(), "1234");
    EXPECT_EQ(Amount::fromFen(5).toPlainString(), "0.05");
    EXPECT_EQ(Amount().toPlainString(), "0");
    // Writing covers the whole int64 range, far past the 15 integer digits that parsing accepts.
    EXPECT_EQ(Amount::fromFen(INT64_MIN + 1).toString(), "-92233720368547758.07");
}

TEST(Amount, ComputesFeesAndSharesExactly) {
    // 1000 yuan at 0.2 % is 2.00; 1234.56 at 0.2 % is 2.46912 → 2.47.
    EXPECT_EQ(Amount::fromYuan(1000).times("0.002")->fen(), 200);
    // 123456 × 0.002 = 246.912 hundredths, which rounds to 247.
    EXPECT_EQ(Amount::fromFen(123456).times("0.002")->fen(), 247);
    EXPECT_EQ(Amount::fromFen(250).times("0.5")->fen(), 125);
    EXPECT_EQ(Amount::fromFen(5).times("0.5")->fen(), 3); // 2.5 fen → 3
    // -2.5 rounds away from zero to -3, mirroring the positive case above.
    EXPECT_EQ(Amount::fromFen(-5).times("0.5")->fen(), -3);
    EXPECT_EQ(Amount::fromYuan(3).times("-2")->fen(), -600);
    EXPECT_FALSE(Amount::fromYuan(3).times("abc"));
    EXPECT_FALSE(Amount::fromYuan(3).times("1,5"));
    // INT64_MAX / 2 × 3 exceeds int64, so the product is refused.
    EXPECT_FALSE(Amount::fromFen(INT64_MAX / 2).times("3"));

    // 1000 / 3 = 333.33 rounds to 333, and 2000 / 3 = 666.67 rounds to 667.
    EXPECT_EQ(Amount::fromYuan(10).dividedBy(3).fen(), 333);
    EXPECT_EQ(Amount::fromYuan(20).dividedBy(3).fen(), 667);
    // Dividing by zero yields zero instead of failing.
    EXPECT_EQ(Amount::fromYuan(20).dividedBy(0).fen(), 0);

    Amount total;
    // "0.1" is exactly 10 hundredths, so ten additions give exactly 100, with no binary-fraction
    // drift.
    for (int i = 0; i < 10; ++i)
        total += *Amount::parse("0.1");
    EXPECT_EQ(total, Amount::fromYuan(1));
    EXPECT_LT(Amount::fromFen(99), Amount::fromYuan(1));
}

// Money text from the service is read one way everywhere: the number that leads the text, grouping
// commas taken, every digit kept; not-a-number, infinities and figures past 15 integer digits are
// no number.
TEST(Amount, ReadsMoneyTextFromTheServiceOneWay) {
    struct Case {
        const char* text;
        // The expected number is canonical decimal text: leading zeros, trailing fractional zeros
        // and the sign of zero are dropped.
        std::optional<std::string> number;
    } cases[] = {
        {"1,000.00", "1000"},
        {"52,360.85", "52360.85"},
        {" 89.499", "89.499"},
        {"88.8元", "88.8"},
        {"-0.50", "-0.5"},
        {"+3", "3"},
        {".5", "0.5"},
        {"5.", "5"},
        {"12,", "12"},
        {"1,,2", "1"},
        {"007", "7"},
        {"-0", "0"},
        {"1e3", "1000"},
        {"1.5E+2", "150"},
        {"12e-3", "0.012"},
        {"1e", "1"},
        {"0e999999", "0"},
        {"999999999999999.99", "999999999999999.99"},
        {"1000000000000000", std::nullopt},
        {"1e309", std::nullopt},
        {"1e15", std::nullopt},
        {"NaN", std::nullopt},
        {"nan", std::nullopt},
        {"Infinity", std::nullopt},
        {"-inf", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {",12", std::nullopt},
        {"元", std::nullopt},
    };
    for (const auto& c : cases) {
        // Only the leading number is read. "1,,2" stops at the second comma and gives "1". An
        // exponent is applied, and "1e15" is refused because it has 16 integer digits.
        EXPECT_EQ(Amount::serviceNumber(c.text), c.number) << c.text;
        auto amount = Amount::fromServiceText(c.text);
        // fromServiceText accepts exactly the texts that serviceNumber reads.
        EXPECT_EQ(amount.has_value(), c.number.has_value()) << c.text;
    }
    // Server values of either kind go the same way.
    base::Value v = {{"grouped", "1,000.00"}, {"unit", "88.8元"}, {"nan", "NaN"}, {"far", "1e309"}};
    EXPECT_EQ(Amount::fromValue(v, "grouped")->fen(), 100000);
    EXPECT_EQ(Amount::fromValue(v, "unit")->fen(), 8880);
    EXPECT_FALSE(Amount::fromValue(v, "nan"));
    EXPECT_FALSE(Amount::fromValue(v, "far"));
}

// Factors of many digits (as a fee table may carry) give products past 128 bits: the arithmetic is
// checked and refuses what does not fit instead of wrapping around.
TEST(Amount, TimesRefusesProductsThatDoNotFit) {
    const Amount most = Amount::fromFen(INT64_MAX);
    // As an integer, the factor is about 1e29; times INT64_MAX (about 9.2e18) that is about 9e47,
    // past 2^128 (about 3.4e38).
    EXPECT_FALSE(most.times("99999999999.999999999999999999"));
    EXPECT_FALSE(Amount::fromFen(INT64_MIN + 1).times("999999999999999.999999999999999999"));
    EXPECT_FALSE(Amount::fromFen(12345678900).times("99999999999.999999999999999999"));
    // What fits still comes out exactly.
    EXPECT_EQ(Amount::fromFen(100).times("999999999999999.999999999999999999")->fen(), 100000000000000000);
    EXPECT_EQ(Amount::fromYuan(1).times("0.000000000000000001")->fen(), 0);
    EXPECT_EQ(most.times("1")->fen(), INT64_MAX);
    // INT64_MAX is odd: half of it ends in .5, which rounds up to INT64_MAX / 2 + 1.
    EXPECT_EQ(most.times("0.5")->fen(), INT64_MAX / 2 + 1);
}
