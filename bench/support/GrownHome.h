#pragma once
// The large home answer of the benches: the stand-in's own home answer grown to 100,000 products and
// as many banners (43 MB), each product with its own number and title.
#include <cstdint>
#include <string>

#include "base/Value.h"

namespace benchsupport {

inline constexpr int64_t kGrownHomeRecords = 100000;

// Grows `answer` (the stand-in's home answer) in place: its five sections' products to `records`
// in all, each with its own number and title, and `records` banners. Returns the title of the first
// product of the first section that has any (what the home shows first).
inline std::string growHomeAnswer(base::Value& answer, int64_t records = kGrownHomeRecords) {
    base::Value& result = answer["result"];
    std::string first;
    for (const char* key :
         {"latestBorrow", "noviceBorrows", "noviceBorrow", "billBorrow", "factoringBorrow"}) {
        const base::Value served = result[key];
        base::Value grown = base::Value::array();
        for (int64_t i = 0; i < records / 5 && served.is_array() && !served.empty(); ++i) {
            base::Value r = served[size_t(i) % served.size()];
            r["borrowEid"] = std::to_string(100000 + i);
            r["borrowTitle"] = base::text(r, "borrowTitle") + "-" + std::to_string(i);
            if (first.empty()) first = base::text(r, "borrowTitle");
            grown.push_back(std::move(r));
        }
        result[key] = std::move(grown);
    }
    const base::Value served = result["bannerList"];
    base::Value banners = base::Value::array();
    for (int64_t i = 0; i < records && served.is_array() && !served.empty(); ++i)
        banners.push_back(served[size_t(i) % served.size()]);
    result["bannerList"] = std::move(banners);
    return first;
}

} // namespace benchsupport
