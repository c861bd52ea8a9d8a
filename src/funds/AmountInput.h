#pragma once
// The input rule of the recharge and withdrawal amount fields: a "." never starts the text, a
// deletion always passes, the text stays shorter than `limit` characters (a change holding a line
// feed passes), and the whole text must read as an optional minus sign, an integer without leading
// zeros (or "0") and optionally a point with up to two decimals ("12." passes).
#include <cstdint>
#include <string>

#include "base/Utf16.h"

namespace AmountInput {

inline constexpr const char* kPattern = "^\\-?([1-9]\\d*|0)(\\.\\d{0,2})?$";

// Whether replacing `range` of `current` with `replacement` is accepted; the resulting text must be
// at most `maxLength` characters long (UTF-16 units).
bool acceptsChange(const std::string& current, base::utf16::Range range, const std::string& replacement,
                   int64_t maxLength);

} // namespace AmountInput
