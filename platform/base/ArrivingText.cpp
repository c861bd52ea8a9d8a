/*
 * Publishes text between a writer thread and a reader thread under one mutex. The writer's
 * arrived(), end() and flush() update the shared size and end state. The reader's more(),
 * waitPast() and waitEnd() record in wanted_ and waitingAt_ what they wait for, so the writer
 * notifies only when that threshold is met, the text ends, or a flush finds new bytes. handed_
 * keeps how far the reader got before the end.
 */
#include "ArrivingText.h"

#include <algorithm>

namespace base {

void ArrivingText::arrived(size_t size) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        // Sizes that do not grow, and any report after the end, are ignored. Example: a reader at
        // have=100 with wakeBytes 65536 sets wanted_ to 65636, so an arrival of 70000 wakes it and
        // resets wanted_ to kNone. Later pieces then notify nobody until the reader waits again.
        if (ended_ || size <= size_) return;
        size_ = size;
        if (size_ >= wanted_) {
            wanted_ = kNone;
            wake = true;
        }
    }
    // The notification is made after the lock is released, so the woken reader does not at once
    // block on the mutex the writer still holds.
    if (wake) grown_.notify_all();
}

void ArrivingText::end(bool whole) {
    {
        std::lock_guard lock(mutex_);
        if (ended_) return;
        ended_ = true;
        whole_ = whole;
        wanted_ = kNone;
    }
    grown_.notify_all();
}

void ArrivingText::flush() {
    {
        std::lock_guard lock(mutex_);
        // Acts only while a reader waits (wanted_ set) and only when some bytes lie past the point
        // where it waits.
        if (wanted_ == kNone || waitingAt_ == kNone || size_ <= waitingAt_) return;
        wanted_ = kNone;
        flushed_ = true;
    }
    grown_.notify_all();
}

size_t ArrivingText::more(size_t have) {
    std::unique_lock lock(mutex_);
    // A text cut short yields nothing more, even bytes that arrived before the cut.
    if (ended_ && !whole_) return have;
    if (size_ <= have && !ended_) {
        const size_t want = have + wakeBytes_;
        wanted_ = want;
        waitingAt_ = have;
        grown_.wait(lock, [&] { return ended_ || size_ >= want || flushed_; });
        // Clears the wait record so arrived() stops notifying, and consumes the flush so it wakes
        // only this one wait.
        wanted_ = waitingAt_ = kNone;
        flushed_ = false;
        if (ended_ && !whole_) return have;
    }
    // Hands out at most kStepBytes past have. Example: have=0 and size_ of 3 MiB gives 1 MiB. Once
    // ended whole with size_ <= have, the result is have, meaning no more.
    const size_t end = std::max(have, std::min(size_, have + kStepBytes));
    if (!ended_) handed_ = std::max(handed_, end);
    return end;
}

size_t ArrivingText::lowerBoundLocked() const {
    if (ended_) return size_;
    return promised_ ? std::max(size_, *promised_) : size_;
}

size_t ArrivingText::lowerBound() const {
    std::lock_guard lock(mutex_);
    return lowerBoundLocked();
}

void ArrivingText::waitPast(size_t bound) {
    std::unique_lock lock(mutex_);
    // Short of the bound, only what arrives (or the end) moves it.
    while (!ended_ && lowerBoundLocked() <= bound) {
        const size_t want = bound + wakeBytes_;
        wanted_ = want;
        waitingAt_ = bound;
        grown_.wait(lock, [&] { return ended_ || size_ >= want || flushed_; });
        flushed_ = false;
    }
    wanted_ = waitingAt_ = kNone;
}

void ArrivingText::waitEnd() {
    std::unique_lock lock(mutex_);
    if (ended_) return;
    // kNone - 1 is past any size, so arrived() never wakes this wait, yet readerWaits() reports
    // true. Only end() ends it.
    wanted_ = kNone - 1;
    grown_.wait(lock, [&] { return ended_; });
    wanted_ = kNone;
}

bool ArrivingText::ended() const {
    std::lock_guard lock(mutex_);
    return ended_;
}

bool ArrivingText::whole() const {
    std::lock_guard lock(mutex_);
    return ended_ && whole_;
}

size_t ArrivingText::handedWhileArriving() const {
    std::lock_guard lock(mutex_);
    return handed_;
}

size_t ArrivingText::size() const {
    std::lock_guard lock(mutex_);
    return size_;
}

bool ArrivingText::readerWaits() const {
    std::lock_guard lock(mutex_);
    return wanted_ != kNone;
}

} // namespace base
