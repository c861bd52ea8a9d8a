#pragma once
// What the process holds from operator new, counted by this test binary's own operator new and
// delete: the memory a reading builds, measured as it is built. Not counted in a build with
// AddressSanitizer (its allocator owns operator new there): counting() says whether it is.
#include <cstddef>

namespace heapbytes {

// Whether allocations are counted in this build.
bool counting();
// Bytes held now, and the most held since the last resetPeak().
size_t live();
size_t peak();
void resetPeak();

} // namespace heapbytes
