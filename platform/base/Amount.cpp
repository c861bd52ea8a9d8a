/*
 * Reads and writes money amounts held as a signed count of fen, hundredths of the unit. parse
 * takes strict decimal text (a sign, grouping commas in the integer part, at most fifteen integer
 * digits) and rounds half away from zero at the third decimal. Looser service text is first
 * rewritten by serviceNumber into plain decimal text that parse then reads, and fromValue picks
 * the reading by the value's kind. toString and toPlainString write amounts back, while times and
 * dividedBy scale them with the same rounding.
 */
#include "Amount.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace base {

namespace {

constexpr int kMaxIntegerDigits = 15;
// The largest amount in fen: fifteen nines before the point, two after.
constexpr int64_t kMaxFen = 99999999999999999;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A decimal number as digits and a count of decimals: "12.345" → 12345, 3. Grouping commas are
// allowed only between digits of the integer part. False for anything else.
bool splitDecimal(std::string_view s, bool& negative, std::string& integer, std::string& decimals) {
    negative = false;
    integer.clear();
    decimals.clear();
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    size_t i = 0;
    for (; i < s.size() && s[i] != '.'; ++i) {
        if (isDigit(s[i])) {
            integer += s[i];
        } else if (s[i] == ',' && i > 0 && isDigit(s[i - 1]) && i + 1 < s.size() && isDigit(s[i + 1])) {
            continue;
        } else {
            return false;
        }
    }
    if (i < s.size()) {
        for (++i; i < s.size(); ++i) {
            if (!isDigit(s[i])) return false;
            decimals += s[i];
        }
    }
    // Either part may be empty but not both: .5 and 5. read, while an empty string, a lone sign or
    // a lone point fail.
    if (integer.empty() && decimals.empty()) return false;
    // Leading zeros are dropped before the fifteen-digit limit is checked, so 000123 counts as
    // three digits; all zeros leave the integer empty.
    size_t lead = integer.find_first_not_of('0');
    integer = lead == std::string::npos ? "" : integer.substr(lead);
    return integer.size() <= kMaxIntegerDigits;
}

} // namespace

// Example: 12.345 gives 12, then 123 and 1234 from the first two decimals, and the third decimal,
// 5, rounds this to 1235 fen. Rounding works on the magnitude before the sign, so -0.005 gives -1
// fen; decimals past the third are never looked at.
std::optional<Amount> Amount::parse(std::string_view text) {
    bool negative = false;
    std::string integer, decimals;
    if (!splitDecimal(trimmed(text), negative, integer, decimals)) return std::nullopt;
    int64_t fen = 0;
    for (char c : integer)
        fen = fen * 10 + (c - '0');
    for (size_t k = 0; k < 2; ++k)
        fen = fen * 10 + (k < decimals.size() ? decimals[k] - '0' : 0);
    if (decimals.size() > 2 && decimals[2] >= '5') ++fen;
    // Rounding up can carry the largest amount into a sixteenth integer digit: refused like any
    // other amount that large, so that every amount read is written back as text that reads again.
    if (fen > kMaxFen) return std::nullopt;
    return Amount(negative ? -fen : fen);
}

// Looser than parse: leading blanks are skipped, and reading stops at the first character that is
// not part of the number, so 12.50元 gives 12.5. A comma is skipped whenever digits have been read
// and a digit follows it.
std::optional<std::string> Amount::serviceNumber(std::string_view text) {
    size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < text.size() && blank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::string digits; // integer and decimal digits together
    size_t integerDigits = 0;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            digits += text[i];
        } else if (text[i] == ',' && !digits.empty() && i + 1 < text.size() && isDigit(text[i + 1])) {
            continue;
        } else {
            break;
        }
    }
    integerDigits = digits.size();
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i)
            digits += text[i];
    }
    if (digits.empty()) return std::nullopt;
    // An exponent moves the point; one without digits is not part of the number.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool down = false;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) down = text[j++] == '-';
        if (j < text.size() && isDigit(text[j])) {
            int64_t exponent = 0;
            for (; j < text.size() && isDigit(text[j]); ++j)
                exponent = std::min<int64_t>(exponent * 10 + (text[j] - '0'), 100000);
            if (down) {
                // Example 1.5e-3: the digits are 15 with one integer digit, and a shift of 3 pads
                // two zeros in front, giving 0.0015. The cap at a thousand past the integer digits
                // bounds that padding.
                const int64_t shift = std::min<int64_t>(exponent, int64_t(integerDigits) + 1000);
                if (shift > int64_t(integerDigits)) {
                    digits.insert(0, size_t(shift) - integerDigits, '0');
                    integerDigits = 0;
                } else {
                    integerDigits -= size_t(shift);
                }
            } else {
                // Example 1.5e3: two zeros are appended to 15 and the integer digits grow to four,
                // giving 1500. An exponent past fifteen plus the digit count fails unless every
                // digit is zero, which keeps the appended zeros bounded.
                const size_t decimals = digits.size() - integerDigits;
                if (exponent > int64_t(kMaxIntegerDigits) + int64_t(digits.size())) {
                    // Past any amount, unless every digit is a zero.
                    if (digits.find_first_not_of('0') != std::string::npos) return std::nullopt;
                    exponent = 0;
                }
                if (size_t(exponent) > decimals) digits.append(size_t(exponent) - decimals, '0');
                integerDigits += size_t(exponent);
            }
        }
    }
    std::string integer = digits.substr(0, integerDigits);
    std::string fraction = digits.substr(integerDigits);
    size_t lead = integer.find_first_not_of('0');
    integer = lead == std::string::npos ? "0" : integer.substr(lead);
    if (integer.size() > size_t(kMaxIntegerDigits)) return std::nullopt;
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    // Zero carries no sign and trailing decimal zeros go, so -0.00 gives 0 and 1.50 gives 1.5.
    const bool zero = integer == "0" && fraction.empty();
    return (negative && !zero ? "-" : "") + integer + (fraction.empty() ? "" : "." + fraction);
}

std::optional<Amount> Amount::fromServiceText(std::string_view text) {
    auto number = serviceNumber(text);
    return number ? parse(*number) : std::nullopt;
}

std::optional<Amount> Amount::fromValue(const Value& v) {
    if (v.is_string()) return fromServiceText(v.get_ref<const std::string&>());
    if (v.is_number_integer()) {
        int64_t n = v.is_number_unsigned() ? int64_t(v.get<uint64_t>()) : v.get<int64_t>();
        if (n > 999'999'999'999'999 || n < -999'999'999'999'999) return std::nullopt;
        return Amount(n * 100);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        char buf[64];
        // Fixed notation with the shortest digits that read back to the same double, so 0.1 is
        // written as 0.1 and not as its binary expansion; a value whose fixed text exceeds 64
        // characters, such as 1e100, fails here.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        if (ec != std::errc()) return std::nullopt;
        return parse(std::string_view(buf, size_t(end - buf)));
    }
    return std::nullopt;
}

std::optional<Amount> Amount::fromValue(const Value& v, std::string_view key) {
    return fromValue(entry(v, key));
}

Amount Amount::valueOr0(const Value& v, std::string_view key) {
    return fromValue(v, key).value_or(Amount());
}

std::string Amount::toString() const {
    // The magnitude is negated in unsigned arithmetic, so even the most negative fen count has
    // one; for example, -1205 fen gives 12.05, then -12.05.
    uint64_t magnitude = fen_ < 0 ? uint64_t(0) - uint64_t(fen_) : uint64_t(fen_);
    std::string out = std::to_string(magnitude / 100);
    unsigned cents = unsigned(magnitude % 100);
    out += '.';
    out += char('0' + cents / 10);
    out += char('0' + cents % 10);
    return fen_ < 0 ? "-" + out : out;
}

std::string Amount::toPlainString() const {
    std::string s = toString();
    // Stripping stops at the point, so 12.50 gives 12.5, 100.00 gives 100 and 0.00 gives 0.
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::optional<Amount> Amount::times(std::string_view decimalFactor) const {
    bool negative = false;
    std::string integer, decimals;
    std::string_view factor = trimmed(decimalFactor);
    // Grouping commas are refused in a factor, unlike in amounts; allowing at most eighteen
    // decimals keeps the scale, 10^18, and the numerator of up to 33 digits within 128 bits.
    if (factor.find(',') != std::string_view::npos) return std::nullopt;
    if (!splitDecimal(factor, negative, integer, decimals) || decimals.size() > 18) return std::nullopt;
    __int128 numerator = 0;
    for (char c : integer + decimals)
        numerator = numerator * 10 + (c - '0');
    __int128 scale = 1;
    for (size_t k = 0; k < decimals.size(); ++k)
        scale *= 10;
    // Up to 33 digits of factor times 19 of fen do not fit 128 bits: each step is checked.
    const __int128 magnitude = fen_ < 0 ? -__int128(fen_) : __int128(fen_);
    __int128 product = 0;
    __int128 half = scale / 2;
    // Example: 10000 fen × 0.035 has numerator 35 and scale 1000; 350000 plus half the scale, 500,
    // divided by 1000 gives 350 fen. The sign is applied afterwards, so halves round away from
    // zero.
    if (__builtin_mul_overflow(magnitude, numerator, &product) ||
        __builtin_add_overflow(product, half, &product))
        return std::nullopt;
    __int128 rounded = product / scale;
    if (rounded > __int128(INT64_MAX)) return std::nullopt;
    bool resultNegative = (fen_ < 0) != negative;
    return Amount(resultNegative ? -int64_t(rounded) : int64_t(rounded));
}

Amount Amount::dividedBy(int64_t divisor) const {
    if (divisor == 0) return Amount();
    bool negative = (fen_ < 0) != (divisor < 0);
    uint64_t a = fen_ < 0 ? uint64_t(0) - uint64_t(fen_) : uint64_t(fen_);
    uint64_t b = divisor < 0 ? uint64_t(0) - uint64_t(divisor) : uint64_t(divisor);
    // Half the divisor is added before dividing, so halves round away from zero: 5 fen / 2 gives 3
    // and -5 / 2 gives -3. Unsigned magnitudes keep that sum below 2^64.
    uint64_t q = (a + b / 2) / b;
    return Amount(negative ? -int64_t(q) : int64_t(q));
}

} // namespace base
