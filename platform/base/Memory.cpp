#include "Memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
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

// A thread kept for the process that takes the items handed to it in the order they came, with
// `handle` (which may hand an item back, to the end of the line). Never destroyed: it may be
// handed items while the process exits, and an item it has not reached then is left as it is.
template <class Item> class KeptThread {
public:
    explicit KeptThread(std::function<void(Item)> handle) : handle_(std::move(handle)) {
        std::thread([this] { run(); }).detach();
    }
    void add(Item item) {
        {
            std::lock_guard lock(mutex_);
            items_.push_back(std::move(item));
        }
        wake_.notify_one();
    }

private:
    void run() {
        for (;;) {
            Item item;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !items_.empty(); });
                item = std::move(items_.front());
                items_.pop_front();
            }
            handle_(std::move(item));
        }
    }
    const std::function<void(Item)> handle_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Item> items_;
};

// The thread that populates: one step of each block in turn, so that a large block does not hold
// up a later one.
KeptThread<std::shared_ptr<PagesAhead::Job>>& populator() {
    static auto* thread =
        new KeptThread<std::shared_ptr<PagesAhead::Job>>([](std::shared_ptr<PagesAhead::Job> job) {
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
            if (more) populator().add(std::move(job));
        });
    return *thread;
}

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
KeptThread<std::shared_ptr<const void>>& releaser() {
    static auto* thread =
        new KeptThread<std::shared_ptr<const void>>([](std::shared_ptr<const void> block) { block.reset(); });
    return *thread;
}

} // namespace

void releaseElsewhere(std::shared_ptr<const void> block) {
    if (block) releaser().add(std::move(block));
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
    populator().add(job);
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
