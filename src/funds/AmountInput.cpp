/*
 * Decides whether an edit to an amount field is kept, checking a leading point, then the length,
 * then the pattern on the text as it would stand after the edit.
 */
#include "AmountInput.h"

#include "QXTools/QXUtils/QXUtils.h"

namespace AmountInput {

bool acceptsChange(const std::string& current, base::utf16::Range range, const std::string& replacement,
                   int64_t maxLength) {
    if (replacement == "." && range.location == 0) return false;
    if (replacement.empty()) return true;
    // Counted in UTF-16 units: 5 units, 2 replaced by 1, give 4.
    int64_t length = int64_t(base::utf16::length(current)) - int64_t(range.length) +
                     int64_t(base::utf16::length(replacement));
    if (length > maxLength && replacement.find('\n') == std::string::npos) return false;
    std::string next;
    if (!base::utf16::replace(current, range, replacement, next)) return false;
    return QXUtils::matchesPattern(kPattern, next);
}

} // namespace AmountInput
