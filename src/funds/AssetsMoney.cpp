/*
 * Reads one money figure from a reply dictionary, showing a missing entry as zero.
 */
#include "AssetsMoney.h"

#include "QXTools/Category/Calculate.h"

namespace AssetsMoney {

std::string money(const base::Value& dic, const std::string& key) {
    const base::Value& value = base::entry(dic, key);
    if (value.is_null()) return "0.00";
    return Calculate::stringToFormatCurrencyString(base::text(value));
}

} // namespace AssetsMoney
