/*
 * Implements the date helpers of QXDateFormatter, QXFromatter and QXDateHandler on the one shared
 * formatter from QXFormatter, with "now" read from the main run loop's wall clock. Each conversion
 * sets the formatter's format right before using it, because the format left by the previous call
 * is otherwise still in place, so a set and its use must never be split by another call. The
 * relative-day label finds the start of today by writing now as "yyyy-MM-dd" and reading it back,
 * then sorts the date into whole days from there.
 */
#include "QXDateFormatter.h"

#include <cstdint>
#include <cstdio>

#include "QXDateHandler.h"
#include "QXFormatter.h"
#include "QXFromatter.h"
#include "base/RunLoop.h"

namespace {

double now() {
    return base::RunLoop::main().clock().wallNow();
}

// 64 bytes hold any long long plus a short suffix; snprintf cuts longer output rather than
// overrunning.
std::string formatInt(const char* fmt, int64_t n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, fmt, static_cast<long long>(n));
    return buffer;
}

} // namespace

std::optional<double> QXDateFormatter::dateWithDateFormat(const std::string& text,
                                                          const std::string& format) {
    // Setting the format and parsing must stay together, since the formatter is shared and keeps
    // the last format set.
    auto& formatter = QXFormatter::sharedDateFormatter();
    formatter.setDateFormat(format);
    return formatter.dateFromString(text);
}

std::optional<double> QXDateFormatter::stringToDateCustom(const std::string& text,
                                                          const std::string& formatString) {
    return dateWithDateFormat(text, formatString);
}

std::string QXDateFormatter::dateToStringCustom(double date, const std::string& formatString) {
    return QXFromatter::stringWithDateFormat(date, formatString);
}

std::string QXDateFormatter::dateToQXDefault(double date) {
    return QXFromatter::dateToQXCustom(date);
}

namespace QXFromatter {

std::string stringWithDateFormat(double date, const std::string& format) {
    auto& formatter = QXFormatter::sharedDateFormatter();
    formatter.setDateFormat(format);
    return formatter.stringFromDate(date);
}

std::string dateToQXCustom(double date) {
    // Writing now with only the day and reading it back drops the time, giving midnight of today
    // in UTC+8.
    const double startOfToday = convertDateToNewDateFormat(now(), "yyyy-MM-dd");
    const double s = date - startOfToday;
    // The cast truncates toward zero, so 30 hours ahead (s = 108000) gives d = 1, "明天", and
    // anything from one day before midnight up to midnight gives d = 0 with s < 0, "昨天".
    const int32_t d = static_cast<int32_t>(s) / 86400;
    const std::string monthDay = stringWithDateFormat(date, "MM-dd");
    if (s >= 0) {
        if (d == 0) return monthDay + " 今天";
        if (d == 1) return monthDay + " 明天";
        if (d == 2) return monthDay + " 后天";
    } else {
        if (d == 0) return monthDay + " 昨天";
        if (d == -1) return monthDay + " 前天";
    }
    return stringWithDateFormat(date, "MM-dd EE");
}

std::string stringBeforeDate(double date) {
    const double t = now() - date;
    // A date in the future gives a negative t and also reads "刚刚".
    if (t < 60) return "刚刚";
    // Each unit is cut down from the one before: 7500 s is 125 minutes, then 2 hours, "2小前"; a
    // month is 30 days and a year 12 such months.
    const int64_t minutes = static_cast<int64_t>(t / 60);
    if (minutes < 60) return formatInt("%lld分前", minutes);
    const int64_t hours = minutes / 60;
    if (hours < 24) return formatInt("%lld小前", hours);
    const int64_t days = hours / 24;
    if (days < 30) return formatInt("%lld天前", days);
    const int64_t months = days / 30;
    if (months < 12) return formatInt("%lld月前", months);
    return formatInt("%lld年前", months / 12);
}

double convertDateToNewDateFormat(double date, const std::string& format) {
    if (format.empty()) return date;
    auto& formatter = QXFormatter::sharedDateFormatter();
    formatter.setDateFormat(format);
    const std::string text = formatter.stringFromDate(date);
    // Reading back the text the same format just wrote should succeed; value_or keeps the input
    // date if it does not.
    return formatter.dateFromString(text).value_or(date);
}

} // namespace QXFromatter

std::string QXDateHandler::stringRemindingTimeWithInterval(double interval) {
    if (interval <= 0) return {};
    double t = interval;
    // Peels off whole days, hours and minutes in turn, so 90061 s gives "1天1时1分1秒"; the fraction
    // of a second is dropped.
    const int64_t days = static_cast<int64_t>(t / 86400);
    t -= static_cast<double>(days) * 86400;
    const int64_t hours = static_cast<int64_t>(t / 3600);
    t -= static_cast<double>(hours) * 3600;
    const int64_t minutes = static_cast<int64_t>(t / 60);
    t -= static_cast<double>(minutes) * 60;
    const int64_t seconds = static_cast<int64_t>(t);
    return std::to_string(days) + "天" + std::to_string(hours) + "时" + std::to_string(minutes) + "分" +
           std::to_string(seconds) + "秒";
}
