#pragma once
// Front door to the shared formatter's conversions (the product-detail countdown parses the
// service's end time with "yyyy-MM-dd HH:mm:ss +0800", where " +0800" stands literally).
#include <optional>
#include <string>

class QXDateFormatter {
public:
    // The text read as a date with `format`; nullopt when it does not match. (The text category's
    // dateWithDateFormat lives here: C++ cannot give a namespace the class's name.)
    static std::optional<double> dateWithDateFormat(const std::string& text, const std::string& format);

    static std::optional<double> stringToDateCustom(const std::string& text, const std::string& formatString);
    static std::string dateToStringCustom(double date, const std::string& formatString);
    static std::string dateToQXDefault(double date);
};
