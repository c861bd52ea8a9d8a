#pragma once
// Money as whole fen (hundredths of a yuan) in a 64-bit integer, from the moment a text or a server
// value is read to the moment one is written. No double ever holds an amount: limits, balances,
// fees and totals are compared and computed exactly.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"

namespace base {

class Amount {
public:
    constexpr Amount() = default;
    static constexpr Amount fromFen(int64_t fen) { return Amount(fen); }
    static constexpr Amount fromYuan(int64_t yuan) { return Amount(yuan * 100); }

    // Decimal text: blanks around it, an optional sign, digits with an optional "." and decimals
    // (".5" and "5." read as 0.50 and 5.00); grouping commas between digits are skipped. Decimals
    // past the fen round half up (away from zero). Nothing else is accepted: "", "-", "1e3",
    // "12abc", or more than 15 integer digits give nullopt.
    static std::optional<Amount> parse(std::string_view text);
    // The one reading of money text from the service (balances, limits, figures of records), as
    // the platform reads a number from text: blanks before it skipped, an optional sign, digits
    // with grouping commas between them ("1,000.00" is a thousand), an optional point and decimals,
    // an optional exponent; whatever follows the number (a unit such as "元") is ignored. Gives the
    // number as plain decimal text ("-1234.5", every digit kept, so that each reader rounds once
    // and its own way), or nullopt when no number leads the text — not-a-number and infinities
    // ("NaN", "Infinity") included — or when it has more than 15 integer digits ("1e309").
    static std::optional<std::string> serviceNumber(std::string_view text);
    // A money text from the service, read so, in whole fen (half up).
    static std::optional<Amount> fromServiceText(std::string_view text);
    // A server value: a string as fromServiceText() reads it, a number by its shortest decimal
    // text; null, booleans, arrays and dictionaries give nullopt.
    static std::optional<Amount> fromValue(const Value& v);
    static std::optional<Amount> fromValue(const Value& v, std::string_view key);
    // The same, with 0 for anything unreadable.
    static Amount valueOr0(const Value& v, std::string_view key);

    constexpr int64_t fen() const { return fen_; }
    // The whole yuan, cut towards zero.
    constexpr int64_t yuan() const { return fen_ / 100; }
    constexpr bool isZero() const { return fen_ == 0; }

    // "1234.50", "-0.05", "0.00": two decimals, no grouping.
    std::string toString() const;
    // "1234.5", "1234", "0.05": trailing zeros of the decimals dropped.
    std::string toPlainString() const;

    // This amount times a decimal factor given as text ("0.002", "1.5", "12"), rounded half up to
    // the fen; nullopt when the factor is not plain decimal text or the result does not fit (the
    // arithmetic is checked at every step, whatever the number of digits).
    std::optional<Amount> times(std::string_view decimalFactor) const;
    // This amount divided by a whole number, rounded half up to the fen (0 for a divisor of 0).
    Amount dividedBy(int64_t divisor) const;

    constexpr Amount operator+(Amount o) const { return Amount(fen_ + o.fen_); }
    constexpr Amount operator-(Amount o) const { return Amount(fen_ - o.fen_); }
    constexpr Amount operator-() const { return Amount(-fen_); }
    constexpr Amount operator*(int64_t n) const { return Amount(fen_ * n); }
    Amount& operator+=(Amount o) {
        fen_ += o.fen_;
        return *this;
    }
    Amount& operator-=(Amount o) {
        fen_ -= o.fen_;
        return *this;
    }
    constexpr auto operator<=>(const Amount&) const = default;

private:
    constexpr explicit Amount(int64_t fen) : fen_{fen} {}
    int64_t fen_{0};
};

} // namespace base
