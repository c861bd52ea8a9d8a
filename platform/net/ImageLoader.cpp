#include "ImageLoader.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "HttpClient.h"
#include "TransferEngine.h"
#include "base/Crypto.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/RunLoop.h"

namespace net {

namespace fs = std::filesystem;
using detail::Transfer;
using detail::TransferEngine;

namespace {

fs::path cacheFolder() {
    return base::Paths::cachesDir() / "images";
}

std::atomic<size_t> inFlight{0};

// Counts one picture or one piece of worker work as in flight for as long as it lives. It rides in
// the closures that carry the work, so the count goes down however the work ends: answered, or
// dropped unanswered (a run loop reset drops what was posted, an abandoned transfer drops its
// completion).
struct InFlight {
    InFlight() { ++inFlight; }
    ~InFlight() { --inFlight; }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

} // namespace

// The transfer slots, the pictures waiting for one, and the finished bodies waiting for decoding.
// The counts are atomic, for a slot is let go wherever its last holder ends (the worker, after
// decoding); the waiting list is the main thread's.
struct ImageLoader::Flight {
    std::atomic<size_t> held{0};
    std::atomic<uint64_t> queuedBytes{0};
    struct Waiting {
        std::string url;
        Completion completion;
    };
    std::deque<Waiting> waiting;
};

// One transfer slot, held by the transfer and then by the decoding of its body. Let go (on
// whichever thread its last holder ends), it has the main thread start the next waiting picture.
struct ImageLoader::Slot {
    explicit Slot(std::shared_ptr<std::atomic<size_t>> held) : held_{std::move(held)} { ++*held_; }
    ~Slot() {
        --*held_;
        base::RunLoop::main().post([] { ImageLoader::shared().startWaiting(); });
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

private:
    std::shared_ptr<std::atomic<size_t>> held_;
};

namespace {

// A finished body's bytes counted as queued for as long as they wait for (and are in) decoding.
struct QueuedBody {
    detail::Body bytes;
    std::atomic<uint64_t>* queued;
    QueuedBody(detail::Body b, std::atomic<uint64_t>* q) : bytes{std::move(b)}, queued{q} {
        *queued += bytes.size();
    }
    ~QueuedBody() { *queued -= bytes.size(); }
    QueuedBody(const QueuedBody&) = delete;
    QueuedBody& operator=(const QueuedBody&) = delete;
};

} // namespace

// The disk cache as the worker knows it: each file's size and when it was last used, read from the
// folder the first time the worker touches it (and again when the data folder changes).
struct ImageLoader::DiskIndex {
    struct File {
        uint64_t bytes;
        int64_t used; // when last used: see stamp()
    };
    fs::path folder;
    std::map<std::string, File> files;
    uint64_t bytes{0};
    int64_t lastUse{0};

    // A file's modification time (kept as its time of last use, so that the next process finds
    // the same order), made later than every use before it: file times are as coarse as the
    // kernel's tick, and uses within one tick keep their order.
    int64_t stamp(const struct stat& st) {
        const int64_t nanos = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        lastUse = std::max(lastUse + 1, nanos);
        return lastUse;
    }

    void forget(const std::string& name) {
        if (auto it = files.find(name); it != files.end()) {
            bytes -= it->second.bytes;
            files.erase(it);
        }
    }

    // Reads the folder when it is not the one known. What is not a regular file (a link, a FIFO, a
    // folder put there) is removed: only the loader's own files belong in it.
    void use(const fs::path& dir) {
        if (dir == folder) return;
        folder = dir;
        files.clear();
        bytes = 0;
        std::vector<std::pair<struct stat, std::string>> found;
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            struct stat st {};
            if (::lstat(it->path().c_str(), &st) != 0) continue;
            if (!S_ISREG(st.st_mode)) {
                std::error_code removeError;
                fs::remove_all(it->path(), removeError);
                continue;
            }
            found.emplace_back(st, it->path().filename().string());
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return std::tie(a.first.st_mtim.tv_sec, a.first.st_mtim.tv_nsec, a.second) <
                   std::tie(b.first.st_mtim.tv_sec, b.first.st_mtim.tv_nsec, b.second);
        });
        for (const auto& [st, name] : found) {
            files[name] = {uint64_t(st.st_size), stamp(st)};
            bytes += uint64_t(st.st_size);
        }
    }

    // A file read from the cache: now the most recently used.
    void touch(const fs::path& file) {
        struct stat st {};
        if (::utimensat(AT_FDCWD, file.c_str(), nullptr, AT_SYMLINK_NOFOLLOW) == 0 &&
            ::lstat(file.c_str(), &st) == 0) {
            if (auto it = files.find(file.filename().string()); it != files.end())
                it->second.used = stamp(st);
        }
    }

    void remove(const fs::path& file) {
        std::error_code ec;
        fs::remove(file, ec);
        forget(file.filename().string());
    }

    // A file written: counted, then the files used longest ago removed while the cache holds more
    // than its bounds.
    void added(const fs::path& file, uint64_t limit, size_t fileLimit) {
        struct stat st {};
        const std::string name = file.filename().string();
        forget(name);
        if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            files[name] = {uint64_t(st.st_size), stamp(st)};
            bytes += uint64_t(st.st_size);
        }
        while (!files.empty() && (bytes > limit || files.size() > fileLimit)) {
            auto oldest = files.begin();
            for (auto it = files.begin(); it != files.end(); ++it)
                if (it->second.used < oldest->second.used) oldest = it;
            std::error_code ec;
            fs::remove(folder / oldest->first, ec);
            bytes -= oldest->second.bytes;
            files.erase(oldest);
        }
    }

    void cleared() {
        files.clear();
        bytes = 0;
    }
};

// One thread that reads, decodes and writes pictures in the order they were handed over.
struct ImageLoader::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    // Set when the process ends: a JPEG being decoded stops at its next row of blocks.
    std::atomic<bool> abandon{false};
    std::thread thread;

    Worker() {
        thread = std::thread([this] {
            for (;;) {
                std::function<void()> job;
                {
                    std::unique_lock lock(mutex);
                    wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                    if (jobs.empty()) return;
                    job = std::move(jobs.front());
                    jobs.pop_front();
                }
                job();
            }
        });
    }
    ~Worker() {
        abandon = true;
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard lock(mutex);
            stopping = true;
            dropped.swap(jobs); // the process is ending: what is queued is not needed any more
        }
        wake.notify_all();
        thread.join();
    }
    void add(std::function<void()> job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }
};

std::shared_ptr<gfx::Image> ImageLoader::decodeWithinBudget(std::string_view bytes, Refusal& refused,
                                                            const std::atomic<bool>* stop) {
    if (bytes.size() > kMaxPictureBytes) {
        refused = Refusal::TooLarge;
        return nullptr;
    }
    gfx::Image::Decoding decoding;
    auto image = gfx::Image::decode(bytes, gfx::Image::kMaxScreenPixels, &decoding, stop);
    if (decoding.verdict == gfx::Image::Header::TooLarge) refused = Refusal::TooLarge;
    if (decoding.overBudget) refused = Refusal::TooCostly;
    return image;
}

ImageLoader::ImageLoader()
    : flight_{std::make_shared<Flight>()}, disk_{std::make_unique<DiskIndex>()},
      worker_{std::make_unique<Worker>()} {
    // Pictures waiting for a slot go with the transfers the engine abandons.
    std::weak_ptr<Flight> flight = flight_;
    TransferEngine::shared().whenAbandoned([flight] {
        if (auto f = flight.lock()) {
            std::deque<Flight::Waiting> dropped;
            dropped.swap(f->waiting);
        }
    });
}

ImageLoader::~ImageLoader() {
    worker_.reset(); // before the disk index its jobs use
}

ImageLoader& ImageLoader::shared() {
    static ImageLoader loader;
    return loader;
}

size_t ImageLoader::picturesInFlight() {
    return inFlight.load();
}

size_t ImageLoader::transfersHeld() const {
    return flight_->held.load();
}

size_t ImageLoader::picturesWaiting() const {
    return flight_->waiting.size();
}

uint64_t ImageLoader::bodyBytesQueued() const {
    return flight_->queuedBytes.load();
}

std::shared_ptr<void> ImageLoader::countInFlight() {
    return std::make_shared<InFlight>();
}

std::string ImageLoader::cacheFileName(const std::string& url) {
    return base::crypto::sha256Hex(url);
}

std::shared_ptr<gfx::Image> ImageLoader::cachedImage(const std::string& url) const {
    auto it = memory_.find(url);
    return it == memory_.end() ? nullptr : it->second.image;
}

void ImageLoader::onWorker(std::function<std::shared_ptr<gfx::Image>(Refusal& refused)> job,
                           std::function<void(std::shared_ptr<gfx::Image>, Refusal refused)> done) {
    auto counted = std::make_shared<InFlight>();
    worker_->add([job = std::move(job), done = std::move(done), counted]() mutable {
        Refusal refused = Refusal::None;
        std::shared_ptr<gfx::Image> image = job(refused);
        // The job and what it holds (a transfer's slot) end here, on the worker.
        job = nullptr;
        // The count goes with the answer: the main thread, woken by this post, must not find the
        // picture still counted by a copy the worker has yet to drop (it would sleep on, with
        // nothing left to wake it, until its wait ran out).
        base::RunLoop::main().post([image = std::move(image), refused, done = std::move(done),
                                    counted = std::move(counted)] { done(image, refused); });
    });
}

void ImageLoader::load(const std::string& url, Completion completion) {
    if (auto it = memory_.find(url); it != memory_.end()) {
        recent_.splice(recent_.begin(), recent_, it->second.place);
        auto image = it->second.image;
        if (completion) completion(image);
        return;
    }
    if (!HttpClient::isHttpAddress(url)) {
        base::RunLoop::main().post([completion] {
            if (completion) completion(nullptr);
        });
        return;
    }
    // Counted from here until the answer is given (tests let pictures land as they let answers).
    Completion counted = [given = std::move(completion),
                          count = std::make_shared<InFlight>()](std::shared_ptr<gfx::Image> image) {
        if (given) given(std::move(image));
    };
    // On its way already: this caller waits for the same answer.
    if (auto it = waiting_.find(url); it != waiting_.end()) {
        if (auto waiting = it->second.lock()) {
            waiting->completions.push_back(std::move(counted));
            return;
        }
    }
    auto waiting = std::make_shared<Waiting>();
    waiting->completions.push_back(std::move(counted));
    waiting_[url] = waiting;
    completion = [this, url, waiting](std::shared_ptr<gfx::Image> image) {
        // Callers from now on start anew (a failed picture may come next time).
        if (auto it = waiting_.find(url); it != waiting_.end() && it->second.lock() == waiting)
            waiting_.erase(it);
        auto completions = std::move(waiting->completions);
        waiting->completions.clear();
        for (auto& c : completions)
            c(image);
    };
    // The disk cache first, on the worker: every answer but a memory hit comes asynchronously.
    const fs::path folder = cacheFolder();
    const fs::path file = folder / cacheFileName(url);
    DiskIndex* disk = disk_.get();
    const std::atomic<bool>* stop = &worker_->abandon;
    onWorker(
        [file, folder, disk, stop](Refusal& refused) -> std::shared_ptr<gfx::Image> {
            disk->use(folder);
            std::string bytes;
            const base::Paths::Read read = base::Paths::read(file, bytes, kMaxPictureBytes);
            if (read == base::Paths::Read::Missing) return nullptr;
            auto image = read == base::Paths::Read::Ok ? decodeWithinBudget(bytes, refused, stop) : nullptr;
            // Damaged, refused (kept by an older version), or not a file of the loader's own (a
            // link, a FIFO, one past the bound): not used again.
            if (image)
                disk->touch(file);
            else
                disk->remove(file);
            return image;
        },
        [this, url, completion = std::move(completion)](std::shared_ptr<gfx::Image> image, Refusal) mutable {
            if (image) return finish(url, image, completion);
            fetch(url, std::move(completion));
        });
}

void ImageLoader::fetch(const std::string& url, Completion completion) {
    flight_->waiting.push_back({url, std::move(completion)});
    startWaiting();
}

void ImageLoader::startWaiting() {
    // In the order asked, as slots allow; the rest wait for a slot to be let go.
    auto& waiting = flight_->waiting;
    while (!waiting.empty() && flight_->held.load() < kMaxTransfers) {
        Flight::Waiting next = std::move(waiting.front());
        waiting.pop_front();
        transfer(next.url, std::move(next.completion));
    }
}

void ImageLoader::transfer(const std::string& url, Completion completion) {
    // The slot is held from here until the body is decoded (or the transfer ends without one).
    auto slot = std::make_shared<Slot>(std::shared_ptr<std::atomic<size_t>>(flight_, &flight_->held));
    TransferEngine& engine = TransferEngine::shared();
    auto t = std::make_unique<Transfer>();
    t->easy = engine.makeEasy(url);
    if (!t->easy) return finish(url, nullptr, completion);
    curl_easy_setopt(t->easy, CURLOPT_HTTPGET, 1L);
    t->maxBytes = kMaxPictureBytes;
    const fs::path folder = cacheFolder();
    const fs::path file = folder / cacheFileName(url);
    // The completion goes along through a shared holder that only the main thread releases.
    auto holder = std::make_shared<Completion>(std::move(completion));
    DiskIndex* disk = disk_.get();
    const std::atomic<bool>* stop = &worker_->abandon;
    t->onDone = [this, url, folder, file, holder, slot, disk, stop](Transfer& done, CURLcode rc) mutable {
        bool ok = rc == CURLE_OK && done.status >= 200 && done.status <= 299 && !done.body.empty();
        if (!ok) {
            base::RunLoop::main().post(
                [this, url, holder = std::move(holder)] { finish(url, nullptr, *holder); });
            return;
        }
        // Decoded and written to the disk cache on the worker, the file synced there too; the
        // slot goes along and is let go once the body is decoded.
        auto body = std::make_shared<QueuedBody>(std::move(done.body), &flight_->queuedBytes);
        onWorker(
            [folder, file, body, slot = std::move(slot), disk, stop,
             limits = std::make_pair(diskLimit_, diskFileLimit_)](Refusal& refused) mutable {
                // The decoder and the file read the bytes where they arrived.
                const std::string_view bytes = body->bytes.view();
                auto image = decodeWithinBudget(bytes, refused, stop);
                disk->use(folder);
                if (image && base::Paths::writeFileAtomically(file, bytes, 0600)) {
                    disk->added(file, limits.first, limits.second);
                } else {
                    disk->remove(file);
                }
                body.reset();
                slot.reset();
                return image;
            },
            [this, url, holder = std::move(holder)](std::shared_ptr<gfx::Image> image, Refusal refused) {
                if (refused == Refusal::TooLarge)
                    base::Log::line("image: refused a picture past the size a phone screen needs");
                else if (refused == Refusal::TooCostly)
                    base::Log::line("image: refused a picture past the work its decoding may take");
                finish(url, image, *holder);
            });
    };
    if (!engine.start(std::move(t))) finish(url, nullptr, *holder);
}

void ImageLoader::finish(const std::string& url, std::shared_ptr<gfx::Image> image,
                         const Completion& completion) {
    if (image) remember(url, image);
    if (completion) completion(image);
}

void ImageLoader::remember(const std::string& url, const std::shared_ptr<gfx::Image>& image) {
    if (auto it = memory_.find(url); it != memory_.end()) {
        memoryBytes_ -= it->second.image->byteSize();
        recent_.erase(it->second.place);
        memory_.erase(it);
    }
    const size_t bytes = image->byteSize();
    if (bytes > memoryLimit_) return; // handed over, not kept
    trimTo(memoryLimit_ - bytes);
    recent_.push_front(url);
    memory_[url] = Entry{image, recent_.begin()};
    memoryBytes_ += bytes;
}

void ImageLoader::trimTo(size_t bytes) {
    while (memoryBytes_ > bytes && !recent_.empty()) {
        auto it = memory_.find(recent_.back());
        memoryBytes_ -= it->second.image->byteSize();
        memory_.erase(it);
        recent_.pop_back();
    }
}

void ImageLoader::setMemoryLimit(size_t bytes) {
    memoryLimit_ = bytes;
    trimTo(bytes);
}

void ImageLoader::setDiskLimit(uint64_t bytes, size_t files) {
    diskLimit_ = bytes;
    diskFileLimit_ = files;
}

uint64_t ImageLoader::diskCacheSize() const {
    uint64_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(cacheFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        // The files themselves: a link is not followed to what it names.
        if (it->is_symlink(sizeError) || !it->is_regular_file(sizeError)) continue;
        auto size = it->file_size(sizeError);
        if (!sizeError) total += size;
    }
    return total;
}

void ImageLoader::clearDisk(std::function<void()> completion) {
    const fs::path folder = cacheFolder();
    DiskIndex* disk = disk_.get();
    onWorker(
        [folder, disk](Refusal&) -> std::shared_ptr<gfx::Image> {
            std::error_code ec;
            fs::remove_all(folder, ec);
            disk->use(folder);
            disk->cleared();
            return nullptr;
        },
        [completion = std::move(completion)](std::shared_ptr<gfx::Image>, Refusal) {
            if (completion) completion();
        });
}

void ImageLoader::clearMemory() {
    memory_.clear();
    recent_.clear();
    memoryBytes_ = 0;
}

} // namespace net
