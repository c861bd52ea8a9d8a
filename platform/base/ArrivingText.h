#pragma once
// Text read on one thread while another writes it as it arrives (an answer's body read as its pieces
// come): the writer publishes how far it has written and, once, that the text has ended, whole or
// cut short; the reader reads what has been published and waits, on a condition variable, at the
// frontier for more. The text's bytes are where the writer puts them from its first byte to its
// last: they never move and are never written again once published, so the reader reads them
// without a lock.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

namespace base {

class ArrivingText {
public:
    // The reader is woken when this many bytes past what it has seen have arrived (or the text
    // ended): a piece of a few kilobytes alone would wake it for little work.
    static constexpr size_t kWakeBytes = size_t(64) << 10;
    // The most a reader is handed at a time (see more()): it looks again at least this often
    // whether the text was cut short, so a reading whose text goes stops within this much work.
    static constexpr size_t kStepBytes = size_t(1) << 20;

    // A text whose bytes will be written from `data` on. `promised`: the length the text will have
    // if it ends whole (an answer's announced length, when the transport holds it to it), or none.
    // `wakeBytes`: see kWakeBytes (tests wake the reader at every piece).
    explicit ArrivingText(const char* data, std::optional<size_t> promised = std::nullopt,
                          size_t wakeBytes = kWakeBytes)
        : data_{data}, promised_{promised}, wakeBytes_{wakeBytes} {}
    ArrivingText(const ArrivingText&) = delete;
    ArrivingText& operator=(const ArrivingText&) = delete;

    // The writer's side. The first `size` bytes have been written (more than before).
    void arrived(size_t size);
    // No more will come: `whole` when the text is complete, false when it was cut short (its
    // transfer failed or was abandoned). Only the first end counts.
    void end(bool whole);
    // What arrived may be all for a while (its source went quiet): a reader waiting for more is
    // woken if anything arrived past where it waits, however little, rather than left waiting for
    // kWakeBytes that may be long in coming.
    void flush();

    // The reader's side.
    const char* data() const { return data_; }
    // Past `have` bytes read: the end of what may be read now, at most kStepBytes further, waiting
    // for it while none has arrived. `have` when there is no more (the text ended); a text cut
    // short has no more from the moment it is cut.
    size_t more(size_t have);
    // The least the text's length will be if it ends whole: what has arrived or the promised
    // length, whichever is more; once ended, its length.
    size_t lowerBound() const;
    // Waits until lowerBound() has passed `bound` or the text has ended.
    void waitPast(size_t bound);
    // Waits until the text has ended.
    void waitEnd();
    bool ended() const;
    // Whether it ended complete (false while it runs).
    bool whole() const;
    // What has arrived.
    size_t size() const;
    // Whether the reader waits (for more, or for the end) and nothing that arrived since woke it.
    bool readerWaits() const;
    std::optional<size_t> promised() const { return promised_; }
    // How far the reader had been handed the text before it ended: what was read while it came.
    size_t handedWhileArriving() const;

private:
    size_t lowerBoundLocked() const;

    static constexpr size_t kNone = static_cast<size_t>(-1);

    const char* const data_;
    const std::optional<size_t> promised_;
    const size_t wakeBytes_;
    mutable std::mutex mutex_;
    std::condition_variable grown_;
    size_t size_{0};
    size_t handed_{0};
    bool ended_{false};
    bool whole_{false};
    // The size the waiting reader wants before it is woken (kNone: it does not wait; past any
    // size: it waits for the end), the size it waits at, and whether flush() woke it.
    size_t wanted_{kNone};
    size_t waitingAt_{kNone};
    bool flushed_{false};
};

} // namespace base
