/*
 * Adapts ICU's SimpleDateFormat and DecimalFormat behind small pimpl classes. DateFormatter keeps
 * its pattern and offset and rebuilds its ICU formatter whenever either changes. A pattern ICU
 * rejects leaves no formatter, after which formatting gives "" and parsing gives nullopt until a
 * valid pattern is set. Both use en_US_POSIX so that digits and names do not follow the
 * environment.
 */
#include "Formatters.h"

#include <cmath>

#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace base {

namespace {
std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}
} // namespace

struct DateFormatter::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::DateFormatter() : impl_{std::make_unique<Impl>()} {
    // Builds the formatter at once from the default pattern and zero offset.
    rebuild();
}
DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateFormat(const std::string& pattern) {
    pattern_ = pattern;
    rebuild();
}

void DateFormatter::setTimeZoneOffset(int seconds) {
    offset_ = seconds;
    rebuild();
}

void DateFormatter::rebuild() {
    UErrorCode status = U_ZERO_ERROR;
    // en_US_POSIX: fixed, locale-independent digits and names, as the platform advises for fixed formats.
    auto fmt = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern_),
                                                       icu::Locale("en_US_POSIX"), status);
    // An invalid pattern drops any earlier formatter, not just the new one.
    if (U_FAILURE(status)) {
        impl_->format.reset();
        return;
    }
    // The offset is given to ICU in milliseconds, with a fixed zone and no daylight saving.
    // adoptTimeZone takes ownership of the zone object.
    fmt->adoptTimeZone(new icu::SimpleTimeZone(offset_ * 1000, icu::UnicodeString("GMT+fixed")));
    // Non-lenient, so out-of-range fields such as month 13 fail instead of rolling over.
    fmt->setLenient(false);
    impl_->format = std::move(fmt);
}

std::string DateFormatter::stringFromDate(double secondsSince1970) const {
    if (!impl_->format || !std::isfinite(secondsSince1970)) return "";
    icu::UnicodeString out;
    // ICU's UDate counts milliseconds since 1970.
    impl_->format->format(static_cast<UDate>(secondsSince1970 * 1000.0), out);
    return toUtf8(out);
}

namespace {
// The literal text after the pattern's last field ("yyyy-MM-dd HH:mm:ss +0800" → " +0800"), quotes
// undone.
std::string trailingLiteral(const std::string& pattern) {
    // Letters outside quotes are pattern fields, and each one discards the literal gathered so
    // far. A doubled quote is a literal quote, while single quotes only toggle quoting. Example:
    // "HH 'h'" gives " h".
    std::string literal;
    bool quoted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                literal += '\'';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
            literal.clear();
        } else {
            literal += c;
        }
    }
    return literal;
}
} // namespace

std::optional<double> DateFormatter::dateFromString(const std::string& text) const {
    if (!impl_->format) return std::nullopt;
    // ICU takes a text that stops before the pattern's trailing literal; strict parsing does not.
    if (!text.ends_with(trailingLiteral(pattern_))) return std::nullopt;
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition pos(0);
    UDate d = impl_->format->parse(input, pos);
    // Rejects a parse that failed or that left any of the text unconsumed.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return std::nullopt;
    return d / 1000.0;
}

struct DecimalFormatter::Impl {
    std::unique_ptr<icu::DecimalFormat> format;
};

DecimalFormatter::DecimalFormatter(int fractionDigits, bool grouping)
    : fractionDigits_{fractionDigits}, grouping_{grouping}, impl_{std::make_unique<Impl>()} {
    UErrorCode status = U_ZERO_ERROR;
    // "#,##0.##" is only a base: grouping and fraction digits are overridden just below. The
    // DecimalFormat constructor adopts the symbols object.
    auto fmt = std::make_unique<icu::DecimalFormat>(
        icu::UnicodeString("#,##0.##"), new icu::DecimalFormatSymbols(icu::Locale("en_US_POSIX"), status),
        status);
    // On failure no formatter is kept, so format() returns "".
    if (U_FAILURE(status)) return;
    fmt->setGroupingUsed(grouping_);
    fmt->setMinimumFractionDigits(fractionDigits_);
    fmt->setMaximumFractionDigits(fractionDigits_);
    // Half up on the binary value. Example: 0.125 with 2 digits formats as "0.13".
    fmt->setRoundingMode(icu::DecimalFormat::kRoundHalfUp);
    impl_->format = std::move(fmt);
}
DecimalFormatter::~DecimalFormatter() = default;

std::string DecimalFormatter::format(double value) const {
    if (!impl_->format || !std::isfinite(value)) return "";
    icu::UnicodeString out;
    impl_->format->format(value, out);
    return toUtf8(out);
}

} // namespace base
