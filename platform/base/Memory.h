#pragma once
// How the process's allocator treats large blocks, threads' heaps, and freed memory.
#include <cstddef>
#include <memory>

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

// Lets go of `block` (the last reference to it, as a rule) on a thread kept for that: a mapping of
// tens of megabytes takes milliseconds to give back, which the main thread should not spend when it
// drops what held it. A process that ends first leaves it as it is.
void releaseElsewhere(std::shared_ptr<const void> block);

// Makes the pages of a large block resident ahead of the one who writes it, on a thread of its
// own: an answer's body is written on the main thread as it arrives, and each of its pages first
// touched there is a fault (on a virtual machine some 20 us a 4 kB page, 200 ms for 40 MB). The
// pages are populated front to back a quarter MiB at a time (what is already there is left as
// it is: the writer and this never write the same bytes), so the writer mostly finds them ready.
// The block must stay where it is until stop() has returned, which the destructor calls too.
class PagesAhead {
public:
    // Starts populating `bytes` from `data`; null when there is nothing to do (a small block, or a
    // system without the means, where the writer touches the pages itself as before).
    static std::shared_ptr<PagesAhead> start(void* data, size_t bytes);
    ~PagesAhead();
    // Returns once nothing more of the block is touched for it.
    void stop();
    // Bytes populated so far.
    size_t populated() const;

    struct Job;
    explicit PagesAhead(std::shared_ptr<Job> job);

private:
    std::shared_ptr<Job> job_;
};

} // namespace base
