/*
 * Supplies random bytes and numbers from one mutex-guarded source. That source is a seeded
 * mt19937_64 once seed() sets one; otherwise it is OpenSSL's RAND_bytes, with std::random_device
 * as a fallback if that call fails. next() and uniform() both draw through bytes().
 */
#include "Random.h"

#include <mutex>
#include <random>

#include <openssl/rand.h>

namespace base {

namespace {
std::mutex& mutex() {
    static std::mutex m;
    return m;
}
std::optional<std::mt19937_64>& seeded() {
    static std::optional<std::mt19937_64> g;
    return g;
}
} // namespace

void Random::bytes(void* out, size_t n) {
    std::lock_guard lock(mutex());
    auto* p = static_cast<unsigned char*>(out);
    if (seeded()) {
        // Each engine draw gives only its low byte.
        for (size_t i = 0; i < n; ++i)
            p[i] = static_cast<unsigned char>((*seeded())() & 0xFF);
        return;
    }
    if (RAND_bytes(p, static_cast<int>(n)) != 1) {
        std::random_device rd;
        for (size_t i = 0; i < n; ++i)
            p[i] = static_cast<unsigned char>(rd() & 0xFF);
    }
}

uint32_t Random::next() {
    uint32_t v;
    bytes(&v, sizeof v);
    return v;
}

uint32_t Random::uniform(uint32_t bound) {
    // Bounds 0 and 1 both give 0 without drawing.
    if (bound < 2) return 0;
    // Rejection sampling removes the modulo bias, as arc4random_uniform does.
    uint32_t min = static_cast<uint32_t>(-bound) % bound;
    for (;;) {
        uint32_t r = next();
        if (r >= min) return r % bound;
    }
}

void Random::seed(std::optional<uint64_t> s) {
    std::lock_guard lock(mutex());
    if (s)
        seeded().emplace(*s);
    else
        seeded().reset();
}

} // namespace base
