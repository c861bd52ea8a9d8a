#pragma once
// Date helpers on the shared formatter. Dates are seconds since 1970 UTC; "now" is the run loop's
// wall clock.
#include <string>

namespace QXFromatter {

// The date written with `format`.
std::string stringWithDateFormat(double date, const std::string& format);
// "MM-dd 今天/昨天/明天/前天/后天" relative to the start of today, else "MM-dd EE".
std::string dateToQXCustom(double date);
// "刚刚", "%d分前", "%d小前", "%d天前", "%d月前" or "%d年前".
std::string stringBeforeDate(double date);
// The date written with `format` and read back, dropping what the format does not show; an empty
// format (or one that does not read back) gives the date itself.
double convertDateToNewDateFormat(double date, const std::string& format);

} // namespace QXFromatter
