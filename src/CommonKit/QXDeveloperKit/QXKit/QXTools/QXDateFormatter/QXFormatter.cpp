/*
 * Makes one formatter on first use; the static flag's initializer sets its UTC+8 offset exactly
 * once.
 */
#include "QXFormatter.h"

base::DateFormatter& QXFormatter::sharedDateFormatter() {
    static base::DateFormatter formatter;
    static const bool configured = [] {
        formatter.setTimeZoneOffset(kTimeZoneOffsetSeconds);
        return true;
    }();
    (void)configured;
    return formatter;
}
