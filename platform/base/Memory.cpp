#include "Memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace base {

void giveLargeBlocksBack() {
    static const bool set = mallopt(M_MMAP_THRESHOLD, 256 * 1024) == 1 && mallopt(M_ARENA_MAX, 1) == 1;
    (void)set;
}

void giveFreedMemoryBack() {
    malloc_trim(0);
}

struct PagesAhead::Job {
    std::mutex mutex;
    unsigned char* data{nullptr};
    size_t bytes{0};
    size_t done{0};
    bool stopped{false};
};

namespace {

constexpr size_t kPageStep = size_t(256) << 10;
constexpr size_t kPagesAheadFrom = size_t(1) << 20;

// The thread that populates: one step of each block in turn, so that a large block does not hold
// up a later one.
class Populator {
public:
    static Populator& shared() {
        // Never destroyed: a block still being populated at exit is left as it is.
        static Populator* populator = new Populator();
        return *populator;
    }
    void add(std::shared_ptr<PagesAhead::Job> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    Populator() {
        std::thread([this] { run(); }).detach();
    }
    void run() {
        for (;;) {
            std::shared_ptr<PagesAhead::Job> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !jobs_.empty(); });
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            bool more = false;
            {
                std::lock_guard lock(job->mutex);
                if (!job->stopped && job->done < job->bytes) {
                    const size_t step = std::min(kPageStep, job->bytes - job->done);
                    if (madvise(job->data + job->done, step, MADV_POPULATE_WRITE) == 0) {
                        job->done += step;
                        more = job->done < job->bytes;
                    }
                }
            }
            if (more) add(std::move(job));
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<PagesAhead::Job>> jobs_;
};

// Whether this system populates pages on request (Linux 5.14 on).
bool canPopulate() {
    static const bool can = [] {
        void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) return false;
        const bool ok = madvise(page, 4096, MADV_POPULATE_WRITE) == 0;
        munmap(page, 4096);
        return ok;
    }();
    return can;
}

// The thread that lets go of large blocks (see releaseElsewhere), in the order they came.
class Releaser {
public:
    static Releaser& shared() {
        // Never destroyed: it may be called while the process exits.
        static Releaser* releaser = new Releaser();
        return *releaser;
    }
    void add(std::shared_ptr<const void> block) {
        {
            std::lock_guard lock(mutex_);
            blocks_.push_back(std::move(block));
        }
        wake_.notify_one();
    }

private:
    Releaser() {
        std::thread([this] { run(); }).detach();
    }
    void run() {
        for (;;) {
            std::shared_ptr<const void> block;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !blocks_.empty(); });
                block = std::move(blocks_.front());
                blocks_.pop_front();
            }
            block.reset();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<const void>> blocks_;
};

} // namespace

void releaseElsewhere(std::shared_ptr<const void> block) {
    if (block) Releaser::shared().add(std::move(block));
}

PagesAhead::PagesAhead(std::shared_ptr<Job> job) : job_(std::move(job)) {}

std::shared_ptr<PagesAhead> PagesAhead::start(void* data, size_t bytes) {
    // From the first whole page on: the page the block starts on is shared with what lies before.
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (start + 4095) & ~uintptr_t(4095);
    const uintptr_t end = (start + bytes) & ~uintptr_t(4095);
    if (!data || end <= first || end - first < kPagesAheadFrom || !canPopulate()) return nullptr;
    auto job = std::make_shared<Job>();
    job->data = reinterpret_cast<unsigned char*>(first);
    job->bytes = end - first;
    Populator::shared().add(job);
    return std::make_shared<PagesAhead>(std::move(job));
}

PagesAhead::~PagesAhead() {
    stop();
}

void PagesAhead::stop() {
    std::lock_guard lock(job_->mutex);
    job_->stopped = true;
}

size_t PagesAhead::populated() const {
    std::lock_guard lock(job_->mutex);
    return job_->done;
}

} // namespace base
