/*
 * Replaces this test binary's global operator new and delete, so that each allocation passes
 * through take and give. Those two keep the bytes held now and the most bytes held since
 * resetPeak. Blocks are counted by malloc_usable_size, so give subtracts exactly what take added
 * for the same pointer. Under AddressSanitizer these replacements are not built, counting()
 * returns false, and live and peak stay at zero.
 */
#include "HeapBytes.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "base/Sanitizers.h"

namespace {

std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

[[maybe_unused]] void* take(size_t n) {
    // A zero-byte request is given one byte, so new(0) still returns a distinct non-null pointer.
    void* p = std::malloc(n ? n : 1);
    if (!p) return nullptr;
    const size_t now = liveBytes += malloc_usable_size(p);
    size_t seen = peakBytes.load();
    // On failure compare_exchange_weak reloads seen, and the loop ends once the stored peak is
    // already at least now.
    while (now > seen && !peakBytes.compare_exchange_weak(seen, now)) {
    }
    return p;
}

[[maybe_unused]] void give(void* p) {
    if (!p) return;
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}

} // namespace

namespace heapbytes {

bool counting() {
    return !BREVANTO_ASAN;
}
size_t live() {
    return liveBytes.load();
}
size_t peak() {
    return peakBytes.load();
}
void resetPeak() {
    // Setting peak to the current live count makes later peak() readings measure growth from this
    // point.
    peakBytes = liveBytes.load();
}

} // namespace heapbytes

#if !BREVANTO_ASAN
void* operator new(size_t n) {
    if (void* p = take(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) {
    if (void* p = take(n)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    return take(n);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    return take(n);
}
void operator delete(void* p) noexcept {
    give(p);
}
void operator delete[](void* p) noexcept {
    give(p);
}
void operator delete(void* p, size_t) noexcept {
    give(p);
}
void operator delete[](void* p, size_t) noexcept {
    give(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    give(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    give(p);
}
#endif
