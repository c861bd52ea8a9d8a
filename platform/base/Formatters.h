#pragma once
// Date and number formatting on ICU, as the phone platform's formatters do.
#include <memory>
#include <optional>
#include <string>

namespace base {

// The locale the app's texts are written for. Numbers and amounts shown to the user are formatted in
// it, never in the locale of the environment: under LANG=C.UTF-8 (ICU's en_US_POSIX) the default
// number style has no grouping.
inline constexpr const char* kAppLocale = "zh_CN";

// Dates as seconds since 1970 UTC. Patterns use the usual letters ("yyyy-MM-dd HH:mm:ss").
class DateFormatter {
public:
    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    void setDateFormat(const std::string& pattern);
    const std::string& dateFormat() const { return pattern_; }
    // Fixed offset east of Greenwich, in seconds.
    void setTimeZoneOffset(int seconds);
    int timeZoneOffset() const { return offset_; }
    std::string stringFromDate(double secondsSince1970) const;
    // Strict parse of the whole text; nullopt when it does not match the pattern.
    std::optional<double> dateFromString(const std::string& text) const;

private:
    void rebuild();
    std::string pattern_{"yyyy-MM-dd HH:mm:ss"};
    int offset_{0};
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Decimal numbers: grouping on or off, fixed fraction digits, half-up rounding.
class DecimalFormatter {
public:
    DecimalFormatter(int fractionDigits = 2, bool grouping = true);
    ~DecimalFormatter();
    DecimalFormatter(const DecimalFormatter&) = delete;
    DecimalFormatter& operator=(const DecimalFormatter&) = delete;
    std::string format(double value) const;

private:
    int fractionDigits_;
    bool grouping_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace base
