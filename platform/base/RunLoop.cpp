#include "RunLoop.h"

#include <chrono>

namespace base {

RunLoop::RunLoop() : clock_{std::make_shared<SystemClock>()} {}

RunLoop& RunLoop::main() {
    // Never destroyed: transfer threads may still post while the process exits.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

void RunLoop::post(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(fn));
    }
    cv_.notify_all();
}

uint64_t RunLoop::after(double seconds, std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    uint64_t id = nextId_++;
    double due = clock_->now() + (seconds > 0 ? seconds : 0);
    timers_.emplace(std::make_pair(due, id), std::move(fn));
    timerKeys_[id] = {due, id};
    return id;
}

void RunLoop::cancel(uint64_t id) {
    // The cancelled callback is destroyed outside the lock: it may own a Timer whose destructor
    // cancels again.
    std::function<void()> dropped;
    {
        std::lock_guard lock(mutex_);
        auto it = timerKeys_.find(id);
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
    clock_ = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

ManualClock* RunLoop::manualClock() const { return dynamic_cast<ManualClock*>(clock_.get()); }

bool RunLoop::isLoopThread() const { return loopThread_ == std::thread::id{} || loopThread_ == std::this_thread::get_id(); }

bool RunLoop::runPosted() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(posted_);
    }
    for (auto& fn : batch) fn();
    return !batch.empty();
}

bool RunLoop::fireDue(double upTo) {
    bool any = false;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex_);
            if (timers_.empty() || timers_.begin()->first.first > upTo) break;
            auto it = timers_.begin();
            fn = std::move(it->second);
            timerKeys_.erase(it->first.second);
            timers_.erase(it);
        }
        fn();
        any = true;
        runPosted();
    }
    return any;
}

bool RunLoop::runOnce() {
    loopThread_ = std::this_thread::get_id();
    bool ran = runPosted();
    if (!manualClock()) ran = fireDue(clock_->now()) || ran;
    else ran = fireDue(clock_->now()) || ran; // timers due at the current manual time
    return ran;
}

double RunLoop::nextDue() const {
    std::lock_guard lock(mutex_);
    if (timers_.empty()) return -1;
    double d = timers_.begin()->first.first - clock_->now();
    return d < 0 ? 0 : d;
}

void RunLoop::waitForWork(double realSeconds) {
    std::unique_lock lock(mutex_);
    if (!posted_.empty()) return;
    cv_.wait_for(lock, std::chrono::duration<double>(realSeconds), [this] { return !posted_.empty(); });
}

bool RunLoop::runUntil(const std::function<bool()>& until, double realTimeout) {
    using namespace std::chrono;
    auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(realTimeout));
    for (;;) {
        runOnce();
        if (until()) return true;
        auto now = steady_clock::now();
        if (now >= deadline) return false;
        double wait = duration<double>(deadline - now).count();
        if (!manualClock()) {
            double due = nextDue();
            if (due >= 0 && due < wait) wait = due;
        }
        if (wait > 0.05) wait = 0.05;
        waitForWork(wait);
    }
}

void RunLoop::advance(double seconds) {
    loopThread_ = std::this_thread::get_id();
    ManualClock* manual = manualClock();
    if (!manual) return;
    runPosted();
    double target = manual->now() + (seconds > 0 ? seconds : 0);
    for (;;) {
        double due;
        {
            std::lock_guard lock(mutex_);
            if (timers_.empty() || timers_.begin()->first.first > target) break;
            due = timers_.begin()->first.first;
        }
        if (due > manual->now()) manual->set(due);
        fireDue(due);
    }
    manual->set(target);
    runPosted();
}

void RunLoop::reset() {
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
    if (pending_) RunLoop::main().cancel(pending_);
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, std::function<void(Timer&)> fn) {
    auto t = std::make_shared<Timer>(interval, repeats, std::move(fn));
    t->fireDate_ = RunLoop::main().now() + t->interval_;
    t->schedule();
    return t;
}

void Timer::schedule() {
    if (pending_) RunLoop::main().cancel(pending_);
    double delay = fireDate_ - RunLoop::main().now();
    // The run loop keeps a valid timer alive, as the platform's run loop retains its timers.
    std::shared_ptr<Timer> self = shared_from_this();
    pending_ = RunLoop::main().after(delay, [self] {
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
        self->fn_(*self);
    });
}

void Timer::fire() {
    if (!valid_) return;
    auto keep = shared_from_this();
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
    if (valid_) schedule();
}

} // namespace base
