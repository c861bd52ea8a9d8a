#pragma once
// How the process's allocator treats large blocks, threads' heaps, and freed memory.

namespace base {

// Large blocks (256 KiB and more: pictures, answers, request bodies) are taken straight from the
// system and given back when freed. glibc otherwise raises that threshold each time such a block is
// freed, so later large blocks land in a heap that keeps what it once held: resident memory stays
// at its high-water mark. Every thread also allocates from the one main heap: glibc would give each
// thread a heap of its own, grown and shrunk a few pages at a time, in which a large answer parsed
// off the main thread took five times as long to build, and whose freed pages went back to the
// system only in part. Called once at start, before other threads run; later calls do nothing.
void giveLargeBlocksBack();

// Gives the pages of freed small blocks back to the system, in every thread's heap. glibc keeps
// them otherwise: a tree of a million small blocks, once freed, left its whole size resident.
// Walks the heaps' free lists (a few milliseconds after a large tree), so it is called after
// such a tree went, not on every free.
void giveFreedMemoryBack();

} // namespace base
