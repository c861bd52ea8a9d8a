/*
 * Converts between a client's amount text, cent counts and display strings, formats times in
 * UTC+8, and computes simple interest. parseAmount narrows what base::Amount would accept before
 * handing it the text.
 */
#include "Money.h"

#include <cmath>
#include <cstdio>

namespace service {

std::optional<Cents> parseAmount(std::string_view text) {
    // The shape is checked here; the value is base::Amount's reading of it.
    size_t i = 0;
    // Accepts 1 to 12 leading digits, then optionally '.' and at most two more digits; "12." also
    // passes, since zero decimals are allowed. For "1000.5", i stops at 4, then at 6, and 6-4-1 =
    // 1 decimal.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i == 0 || i > 12) return std::nullopt;
    if (i < text.size()) {
        if (text[i] != '.') return std::nullopt;
        const size_t point = i++;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i != text.size() || i - point - 1 > 2) return std::nullopt;
    }
    const auto amount = base::Amount::parse(text);
    if (!amount) return std::nullopt;
    return amount->fen();
}

std::string formatAmount(Cents cents) {
    return base::Amount::fromFen(cents).toString();
}

std::string formatPlainAmount(Cents cents) {
    // 150000 gives "1500"; 150050 falls through to formatAmount with its two decimals.
    if (cents % 100 == 0) {
        return std::to_string(cents / 100);
    }
    return formatAmount(cents);
}

std::string formatBasisPoints(int64_t hundredths) {
    // For 4750, the integer part is "47" and rest 50 gives ".50", trimmed to ".5", so the result
    // is "47.5"; 10000 gives "100".
    std::string s = std::to_string(hundredths / 100);
    int64_t rest = hundredths % 100;
    if (rest != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ".%02lld", static_cast<long long>(rest));
        std::string frac = buf;
        while (frac.back() == '0')
            frac.pop_back();
        s += frac;
    }
    return s;
}

std::string formatTime(std::time_t t, const char* format) {
    // Shifting by eight hours and then reading with gmtime_r ignores the machine's zone; if the
    // output overflows the 64-byte buffer, strftime returns 0 and the result is empty.
    std::time_t shifted = t + 8 * 3600;
    std::tm tm{};
    gmtime_r(&shifted, &tm);
    char buf[64];
    size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

std::string formatDateTime(std::time_t t) {
    return formatTime(t, "%Y-%m-%d %H:%M:%S");
}

Cents interestOf(Cents cents, double ratePercent, int months, int days) {
    // Months take precedence whenever they are positive. For 1000000 cents at 12% over 6 months
    // this is 1000000*12/100*0.5 = 60000; over 30 days at 10% it is 8219.17, floored to 8219.
    double yearShare = months > 0 ? months / 12.0 : days / 365.0;
    return static_cast<Cents>(std::floor(static_cast<double>(cents) * ratePercent / 100.0 * yearShare));
}

} // namespace service
