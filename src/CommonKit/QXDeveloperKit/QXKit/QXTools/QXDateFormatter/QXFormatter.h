#pragma once
// Owner of the kit's one shared date formatter: made on first use, its time zone fixed at UTC+8
// (Beijing time, the service's wall clock). Every conversion sets the format first, so the format
// stays whatever the last conversion set. Main thread only.
#include "base/Formatters.h"

class QXFormatter {
public:
    static constexpr int kTimeZoneOffsetSeconds = 8 * 3600;
    static base::DateFormatter& sharedDateFormatter();
};
