#include "Money.h"

#include <cmath>
#include <cstdio>

namespace service {

std::optional<Cents> parseAmount(std::string_view text) {
    if (text.empty()) return std::nullopt;
    Cents whole = 0;
    size_t i = 0;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        whole = whole * 10 + (text[i] - '0');
        ++i;
        if (++digits > 12) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    Cents fraction = 0;
    if (i < text.size()) {
        if (text[i] != '.') return std::nullopt;
        ++i;
        size_t decimals = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            fraction = fraction * 10 + (text[i] - '0');
            ++i;
            if (++decimals > 2) return std::nullopt;
        }
        if (i != text.size()) return std::nullopt;
        if (decimals == 1) fraction *= 10;
    }
    return whole * 100 + fraction;
}

std::string formatAmount(Cents cents) {
    char buf[48];
    const char* sign = cents < 0 ? "-" : "";
    Cents a = cents < 0 ? -cents : cents;
    std::snprintf(buf, sizeof buf, "%s%lld.%02lld", sign, static_cast<long long>(a / 100),
                  static_cast<long long>(a % 100));
    return buf;
}

std::string formatPlainAmount(Cents cents) {
    if (cents % 100 == 0) {
        return std::to_string(cents / 100);
    }
    return formatAmount(cents);
}

std::string formatBasisPoints(int64_t hundredths) {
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
    double yearShare = months > 0 ? months / 12.0 : days / 365.0;
    return static_cast<Cents>(std::floor(static_cast<double>(cents) * ratePercent / 100.0 * yearShare));
}

} // namespace service
