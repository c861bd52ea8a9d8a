/*
 * Checks the service's amount handling against fixed tables. parseAmount must turn each accepted
 * text into whole cents and give nullopt for every other text. formatAmount must print cents with
 * two decimals, and formatPlainAmount must drop the decimals only of a whole amount.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Money.h"

namespace {

// A client's amount field is read strictly; its value and its text are base::Amount's.
TEST(Money, AmountFieldsAreReadStrictlyAndWrittenAsAmounts) {
    struct Case {
        std::string text;
        std::optional<service::Cents> cents;
    };
    // Accepted text is digits, then an optional point with at most two digits after it. So "1." is
    // 100 cents, leading zeros are allowed, and twelve integer digits is the widest accepted.
    const Case cases[] = {
        {"1000", 100000},
        {"1000.5", 100050},
        {"1000.50", 100050},
        {"0.05", 5},
        {"0", 0},
        {"007.1", 710},
        {"1.", 100},
        {"999999999999.99", 99999999999999},
        {"", std::nullopt},
        {".5", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"1,000", std::nullopt},
        {"1.005", std::nullopt}, // a third decimal is refused, never rounded
        {"1e3", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"5元", std::nullopt},
        {"1000000000000", std::nullopt}, // 13 integer digits
        {"1.2.3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(service::parseAmount(c.text), c.cents) << c.text;

    // Each row holds cents, formatAmount's text and formatPlainAmount's text. 0 prints as "0.00"
    // and "0", 100050 keeps ".50" in both forms, and negatives keep the minus sign.
    for (const auto& [cents, text, plain] : {std::tuple{service::Cents{100050}, "1000.50", "1000.50"},
                                             {5, "0.05", "0.05"},
                                             {0, "0.00", "0"},
                                             {-5, "-0.05", "-0.05"},
                                             {-100000, "-1000.00", "-1000"}}) {
        EXPECT_EQ(service::formatAmount(cents), text);
        EXPECT_EQ(service::formatPlainAmount(cents), plain);
    }
}

} // namespace
