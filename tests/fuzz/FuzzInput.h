#pragma once
// Helpers shared by the fuzzing harnesses: the input as text, and the readers a screen applies to a
// value it got from the server.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/Log.h"
#include "base/Value.h"

namespace fuzz {

inline std::string_view text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Console lines are dropped: a harness runs millions of inputs.
inline void quietLog() {
    static const bool once = [] {
        base::Log::setSink([](const std::string&) {});
        return true;
    }();
    (void)once;
}

// Reads `v` and each of its entries with every reader a screen uses.
inline void readLikeAScreen(const base::Value& v) {
    auto readOne = [](const base::Value& e) {
        (void)base::text(e);
        (void)base::integerValue(e);
        (void)base::intValue(e);
        (void)base::doubleValue(e);
        (void)base::floatValue(e);
        (void)base::boolValue(e);
    };
    readOne(v);
    if (v.is_object() || v.is_array())
        for (const auto& e : v)
            readOne(e);
}

} // namespace fuzz
