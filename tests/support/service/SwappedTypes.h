#pragma once
// Answers with their values swapped to other types, as a hostile or broken service sends them.
#include "base/Value.h"

namespace testsupport {

// `v` with every value below it of another type: texts become numbers, numbers texts, booleans
// and nulls lists; with `containers`, objects become texts and lists objects instead of being
// walked into.
inline base::Value swapTypes(const base::Value& v, bool containers = false) {
    if (v.is_object()) {
        if (containers) return "not an object";
        base::Value out = base::Value::object();
        for (auto it = v.begin(); it != v.end(); ++it)
            out[it.key()] = swapTypes(it.value(), containers);
        return out;
    }
    if (v.is_array()) {
        if (containers) return base::Value{{"not", "a list"}};
        base::Value out = base::Value::array();
        for (const auto& item : v)
            out.push_back(swapTypes(item, containers));
        return out;
    }
    if (v.is_string()) return 7;
    if (v.is_number()) return "七";
    return base::Value::array();
}

} // namespace testsupport
