#pragma once
// The middle of a run's figures: what every bench reports of repeated measurements, so that a
// machine disturbed now and then moves it little.
#include <algorithm>
#include <vector>

namespace benchsupport {

// The middle of `values` (the mean of the two middle ones for an even count); 0 when empty.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace benchsupport
