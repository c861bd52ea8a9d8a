#pragma once
// The main run loop: a task queue (post() is the only thread-safe entry), one-shot delays and
// repeating timers, all on the installed Clock, and the file descriptors and real-time deadlines of
// I/O libraries it drives (the HTTP client's sockets). All app code runs on the thread that runs it.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Clock.h"

namespace base {

class Timer;

class RunLoop {
public:
    static RunLoop& main();

    // Thread-safe: queues `fn` to run on the loop's thread, in posting order.
    void post(std::function<void()> fn);

    // Runs `fn` once after `seconds` on the loop's clock. Returns an id usable with cancel().
    uint64_t after(double seconds, std::function<void()> fn);
    // Same, but does nothing when `owner` is gone by then.
    template <class T>
    uint64_t after(double seconds, const std::weak_ptr<T>& owner, std::function<void(T&)> fn) {
        return after(seconds, [owner, fn = std::move(fn)] {
            if (auto o = owner.lock()) fn(*o);
        });
    }
    void cancel(uint64_t id);

    // The clock; a ManualClock installed here makes time move only through advance().
    void setClock(std::shared_ptr<Clock> clock);
    const Clock& clock() const { return *clock_; }
    double now() const { return clock_->now(); }
    ManualClock* manualClock() const;

    // Runs queued tasks and due timers once; returns true if anything ran.
    bool runOnce();
    // Runs until `until` is true, waiting for posted tasks up to `realTimeout` real seconds; with a
    // system clock, due timers fire too. Returns whether the predicate became true.
    bool runUntil(const std::function<bool()>& until, double realTimeout);
    // ManualClock only: moves time on by `seconds`, firing every timer due in between in order of
    // their due times and running posted tasks between them.
    void advance(double seconds);
    // Seconds until the next timer is due (negative: none).
    double nextDue() const;
    // Blocks the calling thread until a task is posted, a watched descriptor is ready, a real-time
    // deadline is due, or `realSeconds` pass. It runs nothing itself.
    void waitForWork(double realSeconds);
    // Drops every queued task and timer (tests start each case clean).
    void reset();

    // The thread that runs the loop (set by the first runOnce/runUntil/advance).
    bool isLoopThread() const;

    // I/O driven by the loop (loop thread only). `fn` runs from runOnce() and advance() when `fd` is
    // ready for one of `events` (IoReadable, IoWritable), with what was seen (IoFailed on an error
    // or hang-up); waitForWork() wakes for it. Watching a watched fd again replaces its events and
    // handler. Watches and real-time deadlines belong to the library that made them: reset() keeps
    // them.
    static constexpr unsigned IoReadable = 1, IoWritable = 2, IoFailed = 4;
    void watch(int fd, unsigned events, std::function<void(int fd, unsigned events)> fn);
    void unwatch(int fd);
    // Runs `fn` once after `seconds` of real time, whatever clock is installed: an I/O library's
    // time-outs run on real time, and a test's manual clock must neither hold them back nor fire
    // them early. Returns an id usable with cancel().
    uint64_t afterRealTime(double seconds, std::function<void()> fn);
    // Runs `fn` first thing in the next dispatch of I/O, not in the one running now (loop thread
    // only): an I/O library that stopped reading to give the loop back picks up there, after the
    // rest of this turn. waitForWork() does not sleep while such a call waits.
    void onNextIoTurn(std::function<void()> fn);
    // Counts the dispatches of I/O so far (runOnce() and advance() each make at least one): work
    // bounded per turn starts afresh when it changes.
    uint64_t ioTurn() const { return ioTurns_; }
    // Whether a descriptor is watched, a real-time deadline is pending or a call waits for the next
    // turn (loop thread only): a host that sleeps on its own event source must then turn the loop
    // through waitForWork() instead.
    bool watchesIo() const;

private:
    friend class Timer;
    RunLoop();
    struct Scheduled {
        double due;
        uint64_t id;
        std::function<void()> fn;
    };
    bool runPosted();
    bool fireDue(double upTo);
    // Dispatches ready watched descriptors and due real-time deadlines, without waiting.
    bool runIo();

    struct Watch {
        unsigned events;
        std::shared_ptr<std::function<void(int, unsigned)>> fn;
    };

    mutable std::mutex mutex_;
    int wakeFd_{-1};       // an eventfd that post() signals while the loop sleeps in waitForWork()
    bool sleeping_{false}; // guarded by mutex_
    std::deque<std::function<void()>> posted_;
    std::multimap<std::pair<double, uint64_t>, std::function<void()>> timers_;
    std::map<uint64_t, std::pair<double, uint64_t>> timerKeys_;
    uint64_t nextId_{1};
    std::map<uint64_t, std::pair<double, std::function<void()>>> realDeadlines_; // id -> (steady s, fn)
    std::map<int, Watch> watches_;                                               // loop thread only
    std::vector<std::function<void()>> nextIoTurn_;                              // loop thread only
    uint64_t ioTurns_{0};                                                        // loop thread only
    std::shared_ptr<Clock> clock_;
    std::thread::id loopThread_{};
};

// A repeating (or one-shot) timer on the main run loop. It keeps firing until invalidated or
// destroyed; the callback gets the timer.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, std::function<void(Timer&)> fn);
    // Same, with a callback that ends the timer when `owner` is gone.
    template <class T>
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, const std::weak_ptr<T>& owner,
                                            std::function<void(T&, Timer&)> fn) {
        return scheduled(interval, repeats, [owner, fn = std::move(fn)](Timer& t) {
            if (auto o = owner.lock())
                fn(*o, t);
            else
                t.invalidate();
        });
    }
    ~Timer();

    void fire();
    void invalidate();
    bool isValid() const { return valid_; }
    double interval() const { return interval_; }
    double fireDate() const { return fireDate_; }
    // Moves the next firing to `date` (run-loop clock seconds).
    void setFireDate(double date);

    Timer(double interval, bool repeats, std::function<void(Timer&)> fn);

private:
    void schedule();
    double interval_;
    bool repeats_;
    bool valid_{true};
    double fireDate_{0};
    uint64_t pending_{0};
    std::function<void(Timer&)> fn_;
};

} // namespace base
