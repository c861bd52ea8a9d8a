#include "Memory.h"

#include <malloc.h>

namespace base {

void giveLargeBlocksBack() {
    static const bool set = mallopt(M_MMAP_THRESHOLD, 256 * 1024) == 1 && mallopt(M_ARENA_MAX, 1) == 1;
    (void)set;
}

void giveFreedMemoryBack() {
    malloc_trim(0);
}

} // namespace base
