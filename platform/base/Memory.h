#pragma once
// How the process's allocator treats large blocks.

namespace base {

// Large blocks (256 KiB and more: pictures, answers, request bodies) are taken straight from the
// system and given back when freed. glibc otherwise raises that threshold each time such a block is
// freed, so later large blocks land in a heap that keeps what it once held: resident memory stays
// at its high-water mark. Called once at start; later calls do nothing.
void giveLargeBlocksBack();

} // namespace base
