#pragma once
// The platform's uniform random source (arc4random / arc4random_uniform). Draws come from the OS
// entropy source unless a seed is set (tests).
#include <cstdint>
#include <optional>

namespace base {

class Random {
public:
    static uint32_t next();
    // Uniform in [0, bound); 0 when bound is 0.
    static uint32_t uniform(uint32_t bound);
    // A deterministic sequence from `seed`; std::nullopt returns to the OS source.
    static void seed(std::optional<uint64_t> seed);
    // Fills `out` with random bytes (keys, salts, UUIDs).
    static void bytes(void* out, size_t n);
};

} // namespace base
