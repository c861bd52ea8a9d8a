/*
 * Implements the main run loop and its timers. post() queues tasks under a mutex and signals an
 * eventfd only while the loop sleeps. after() files callbacks in a multimap ordered by (due, id),
 * with an id index for cancel(). runIo() dispatches fd watches and afterRealTime() deadlines. Each
 * runOnce() turn runs I/O, then posted tasks, then timers due on the installed clock. runUntil()
 * alternates turns with waitForWork(), while advance() steps a ManualClock through each due time.
 * Timer wraps after() so that each pending firing holds a shared_ptr to its timer and re-arms it
 * when repeating.
 */
#include "RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace base {

namespace {

// Steady-clock seconds for real-time deadlines, independent of the installed Clock, so a manual
// clock never moves them.
double realNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// IoFailed and other bits are dropped here because poll reports errors and hang-ups without being
// asked.
short pollEvents(unsigned events) {
    return static_cast<short>(((events & RunLoop::IoReadable) ? POLLIN : 0) |
                              ((events & RunLoop::IoWritable) ? POLLOUT : 0));
}

} // namespace

// Non-blocking, so the drain loop in waitForWork() stops once the counter is empty.
RunLoop::RunLoop()
    : wakeFd_{::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)}, clock_{std::make_shared<SystemClock>()} {}

RunLoop& RunLoop::main() {
    // Never destroyed: other threads may still post while the process exits.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

// sleeping_ is read under the same lock as the push. Either waitForWork() sees the task and does
// not sleep, or it has already set sleeping_ and this write wakes it.
void RunLoop::post(std::function<void()> fn) {
    bool wake;
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(fn));
        wake = sleeping_;
    }
    if (wake) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
}

uint64_t RunLoop::after(double seconds, std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    uint64_t id = nextId_++;
    // Negative delays clamp to zero. Ids break ties, so two after(0) calls at time 5 fire as (5,1)
    // and then (5,2).
    double due = clock_->now() + (seconds > 0 ? seconds : 0);
    timers_.emplace(std::make_pair(due, id), std::move(fn));
    // Lets cancel() find a timer's multimap key without scanning.
    timerKeys_[id] = {due, id};
    return id;
}

void RunLoop::cancel(uint64_t id) {
    // The cancelled callback is destroyed outside the lock: it may own a Timer whose destructor
    // cancels again.
    std::function<void()> dropped;
    {
        std::lock_guard lock(mutex_);
        // Both maps draw ids from nextId_, so an id lives in at most one of them.
        if (auto real = realDeadlines_.find(id); real != realDeadlines_.end()) {
            dropped = std::move(real->second.second);
            realDeadlines_.erase(real);
            return;
        }
        auto it = timerKeys_.find(id);
        // An unknown or already fired id is a no-op.
        if (it == timerKeys_.end()) return;
        auto t = timers_.find(it->second);
        if (t != timers_.end()) {
            dropped = std::move(t->second);
            timers_.erase(t);
        }
        timerKeys_.erase(it);
    }
}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(mutex_);
    // A null clock restores the system clock.
    clock_ = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

ManualClock* RunLoop::manualClock() const {
    return dynamic_cast<ManualClock*>(clock_.get());
}

bool RunLoop::isLoopThread() const {
    // Until a run method records a thread, every thread counts as the loop thread.
    return loopThread_ == std::thread::id{} || loopThread_ == std::this_thread::get_id();
}

bool RunLoop::runPosted() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue means a task that posts again runs on the next call, so it cannot
        // hold this one forever.
        batch.swap(posted_);
    }
    for (auto& fn : batch)
        fn();
    return !batch.empty();
}

bool RunLoop::fireDue(double upTo) {
    bool any = false;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex_);
            // The head is re-read each round because a callback may add or cancel timers; a new
            // one due by upTo fires in this same call.
            if (timers_.empty() || timers_.begin()->first.first > upTo) break;
            auto it = timers_.begin();
            fn = std::move(it->second);
            // The index entry goes before the call, so cancel(id) from inside the callback finds
            // nothing.
            timerKeys_.erase(it->first.second);
            timers_.erase(it);
        }
        fn();
        any = true;
        // Work a timer hands on through post() runs before the next timer fires.
        runPosted();
    }
    return any;
}

uint64_t RunLoop::afterRealTime(double seconds, std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    uint64_t id = nextId_++;
    realDeadlines_.emplace(id, std::make_pair(realNow() + (seconds > 0 ? seconds : 0), std::move(fn)));
    return id;
}

void RunLoop::watch(int fd, unsigned events, std::function<void(int, unsigned)> fn) {
    if (fd < 0) return;
    watches_[fd] = Watch{events, std::make_shared<std::function<void(int, unsigned)>>(std::move(fn))};
}

void RunLoop::unwatch(int fd) {
    watches_.erase(fd);
}

void RunLoop::onNextIoTurn(std::function<void()> fn) {
    nextIoTurn_.push_back(std::move(fn));
}

bool RunLoop::watchesIo() const {
    std::lock_guard lock(mutex_);
    return !watches_.empty() || !realDeadlines_.empty() || !nextIoTurn_.empty();
}

bool RunLoop::runIo() {
    ++ioTurns_;
    bool any = false;
    // What waited for this turn; what it asks for in turn waits for the next one.
    if (!nextIoTurn_.empty()) {
        std::vector<std::function<void()>> due;
        // Swapped out so a callback that calls onNextIoTurn() again lands in the next turn.
        due.swap(nextIoTurn_);
        for (auto& fn : due)
            fn();
        any = true;
    }
    if (!watches_.empty()) {
        std::vector<pollfd> fds;
        fds.reserve(watches_.size());
        for (const auto& [fd, w] : watches_)
            fds.push_back({fd, pollEvents(w.events), 0});
        if (::poll(fds.data(), fds.size(), 0) > 0) {
            for (const pollfd& p : fds) {
                if (!p.revents) continue;
                // An earlier handler may have dropped or changed this watch.
                auto it = watches_.find(p.fd);
                if (it == watches_.end()) continue;
                unsigned seen = ((p.revents & (POLLIN | POLLHUP)) ? IoReadable : 0) |
                                ((p.revents & POLLOUT) ? IoWritable : 0) |
                                ((p.revents & (POLLERR | POLLHUP | POLLNVAL)) ? IoFailed : 0);
                // Only requested events are reported, plus IoFailed. For example, a watch on
                // IoWritable that gets POLLIN|POLLOUT sees IoWritable. POLLHUP counts as
                // IoReadable and IoFailed.
                seen &= it->second.events | IoFailed;
                if (!seen) continue;
                auto fn = it->second.fn; // the handler may unwatch its own descriptor
                (*fn)(p.fd, seen);
                any = true;
            }
        }
    }
    // Deadlines due now, in due order; one set again while they run waits for the next turn, so a
    // library asking for "at once" over and over cannot hold the loop.
    const double now = realNow();
    uint64_t setBefore;
    {
        std::lock_guard lock(mutex_);
        // Deadlines created while this turn's callbacks run get ids at or above setBefore and are
        // skipped until the next turn.
        setBefore = nextId_;
    }
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex_);
            auto first = realDeadlines_.end();
            // Each round rescans for the earliest due deadline. On equal times, the strict < keeps
            // the lowest id.
            for (auto it = realDeadlines_.begin(); it != realDeadlines_.end(); ++it)
                if (it->first < setBefore && it->second.first <= now &&
                    (first == realDeadlines_.end() || it->second.first < first->second.first))
                    first = it;
            if (first == realDeadlines_.end()) break;
            fn = std::move(first->second.second);
            realDeadlines_.erase(first);
        }
        fn();
        any = true;
    }
    return any;
}

bool RunLoop::runOnce() {
    // Records the loop thread that isLoopThread() checks.
    loopThread_ = std::this_thread::get_id();
    // I/O first: answers that arrived are handed on (posted) and run in this same turn.
    bool ran = runIo();
    ran = runPosted() || ran;
    ran = fireDue(clock_->now()) || ran; // with a manual clock: timers due at its current time
    return ran;
}

double RunLoop::nextDue() const {
    std::lock_guard lock(mutex_);
    if (timers_.empty()) return -1;
    // An overdue timer reports 0, keeping -1 for none.
    double d = timers_.begin()->first.first - clock_->now();
    return d < 0 ? 0 : d;
}

void RunLoop::waitForWork(double realSeconds) {
    double wait = realSeconds > 0 ? realSeconds : 0;
    {
        std::lock_guard lock(mutex_);
        // Pending work means the caller should run a turn, not sleep.
        if (!posted_.empty() || !nextIoTurn_.empty()) return;
        for (const auto& [id, deadline] : realDeadlines_)
            wait = std::min(wait, std::max(0.0, deadline.first - realNow()));
        if (wait <= 0) return;
        sleeping_ = true;
    }
    std::vector<pollfd> fds;
    fds.reserve(watches_.size() + 1);
    // The wake fd comes first so post() can end the sleep.
    fds.push_back({wakeFd_, POLLIN, 0});
    for (const auto& [fd, w] : watches_)
        fds.push_back({fd, pollEvents(w.events), 0});
    timespec ts;
    ts.tv_sec = static_cast<time_t>(wait);
    // For example, a wait of 0.0125 gives tv_sec 0 and tv_nsec 12500000.
    ts.tv_nsec = static_cast<long>((wait - std::floor(wait)) * 1e9);
    ::ppoll(fds.data(), fds.size(), &ts, nullptr);
    {
        std::lock_guard lock(mutex_);
        sleeping_ = false;
    }
    uint64_t drained;
    // Reading resets the eventfd counter, so a stale wake does not cut the next sleep short.
    while (::read(wakeFd_, &drained, sizeof drained) > 0) {
    }
}

bool RunLoop::runUntil(const std::function<bool()>& until, double realTimeout) {
    using namespace std::chrono;
    auto deadline =
        steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(realTimeout));
    for (;;) {
        runOnce();
        if (until()) return true;
        auto now = steady_clock::now();
        if (now >= deadline) return false;
        double wait = duration<double>(deadline - now).count();
        // A manual clock's timers never come due by waiting, so only real time bounds the sleep.
        if (!manualClock()) {
            double due = nextDue();
            if (due >= 0 && due < wait) wait = due;
        }
        // The predicate is checked at least every 50 ms, even when nothing posts or wakes the
        // loop.
        if (wait > 0.05) wait = 0.05;
        waitForWork(wait);
    }
}

void RunLoop::advance(double seconds) {
    loopThread_ = std::this_thread::get_id();
    ManualClock* manual = manualClock();
    if (!manual) return;
    // I/O and posted work run before time moves and again after it reaches target.
    runIo();
    runPosted();
    double target = manual->now() + (seconds > 0 ? seconds : 0);
    for (;;) {
        double due;
        {
            std::lock_guard lock(mutex_);
            // Timers at now+1 and now+3 with advance(5) set the clock to 1, fire, set it to 3,
            // fire, then set it to 5. Timers that callbacks add before target fire in this same
            // call.
            if (timers_.empty() || timers_.begin()->first.first > target) break;
            due = timers_.begin()->first.first;
        }
        // The clock never moves backwards, even for a timer that was already overdue.
        if (due > manual->now()) manual->set(due);
        fireDue(due);
    }
    manual->set(target);
    runIo();
    runPosted();
}

void RunLoop::reset() {
    // Destroyed after the lock is released, since a dropped callback may own a Timer whose
    // destructor calls cancel(). Real-time deadlines, watches and nextIoTurn_ stay.
    std::deque<std::function<void()>> posted;
    std::multimap<std::pair<double, uint64_t>, std::function<void()>> timers;
    {
        std::lock_guard lock(mutex_);
        posted.swap(posted_);
        timers.swap(timers_);
        timerKeys_.clear();
    }
}

// Timer

Timer::Timer(double interval, bool repeats, std::function<void(Timer&)> fn)
    : interval_{interval > 0.0001 ? interval : 0.0001}, repeats_{repeats}, fn_{std::move(fn)} {}

Timer::~Timer() {
    // Drops the loop's pending entry. A pending firing holds a shared_ptr to its timer, so this
    // runs only once none is left.
    if (pending_) RunLoop::main().cancel(pending_);
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, std::function<void(Timer&)> fn) {
    auto t = std::make_shared<Timer>(interval, repeats, std::move(fn));
    // The first firing comes one interval after the loop clock's current time.
    t->fireDate_ = RunLoop::main().now() + t->interval_;
    t->schedule();
    return t;
}

void Timer::schedule() {
    // Keeps at most one pending firing per timer.
    if (pending_) RunLoop::main().cancel(pending_);
    double delay = fireDate_ - RunLoop::main().now();
    // The run loop keeps a valid timer alive, as the platform's run loop retains its timers.
    std::shared_ptr<Timer> self = shared_from_this();
    pending_ = RunLoop::main().after(delay, [self] {
        // This firing's entry is already consumed, so nothing is left to cancel.
        self->pending_ = 0;
        if (!self->valid_) return;
        if (self->repeats_) {
            self->fireDate_ += self->interval_;
            double now = RunLoop::main().now();
            if (self->fireDate_ < now) self->fireDate_ = now; // skip missed ticks, do not burst
            self->schedule();
        } else {
            self->valid_ = false;
        }
        // The callback runs after re-arming, so invalidate() or setFireDate() inside it replaces
        // the next firing.
        self->fn_(*self);
    });
}

void Timer::fire() {
    if (!valid_) return;
    // Keeps the timer alive while fn_ runs, even if the callback drops the last outside reference.
    auto keep = shared_from_this();
    // A one-shot timer is invalidated before its callback runs. A repeating one fires without
    // changing its schedule.
    if (!repeats_) {
        invalidate();
        fn_(*this);
        return;
    }
    fn_(*this);
}

void Timer::invalidate() {
    valid_ = false;
    if (pending_) {
        RunLoop::main().cancel(pending_);
        pending_ = 0;
    }
}

void Timer::setFireDate(double date) {
    fireDate_ = date;
    // An invalid timer only records the date.
    if (valid_) schedule();
}

} // namespace base
