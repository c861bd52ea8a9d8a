#include "ImageLoader.h"

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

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

bool isHttpAddress(const std::string& url) {
    std::string head = url.substr(0, 8);
    for (auto& c : head)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head.starts_with("http://") || head.starts_with("https://");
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

// The picture of `bytes` within the screen budget, or nullptr; `refused` tells a picture refused
// for its size from bytes that are no picture at all.
std::shared_ptr<gfx::Image> decodeWithinBudget(const std::string& bytes, bool& refused) {
    refused = bytes.size() > kMaxPictureBytes ||
              gfx::Image::readHeader(bytes, gfx::Image::kMaxScreenPixels) == gfx::Image::Header::TooLarge;
    if (refused) return nullptr;
    return gfx::Image::fromData(bytes, gfx::Image::kMaxScreenPixels);
}

} // namespace

// One thread that reads, decodes and writes pictures in the order they were handed over.
struct ImageLoader::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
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
        {
            std::lock_guard lock(mutex);
            stopping = true;
            jobs.clear(); // the process is ending: what is queued is not needed any more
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

ImageLoader::ImageLoader() : worker_(std::make_unique<Worker>()) {}

ImageLoader::~ImageLoader() = default;

ImageLoader& ImageLoader::shared() {
    static ImageLoader loader;
    return loader;
}

size_t ImageLoader::picturesInFlight() {
    return inFlight.load();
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

void ImageLoader::onWorker(std::function<std::shared_ptr<gfx::Image>(bool& refused)> job,
                           std::function<void(std::shared_ptr<gfx::Image>, bool refused)> done) {
    auto counted = std::make_shared<InFlight>();
    worker_->add([job = std::move(job), done = std::move(done), counted]() mutable {
        bool refused = false;
        std::shared_ptr<gfx::Image> image = job(refused);
        base::RunLoop::main().post(
            [image = std::move(image), refused, done = std::move(done), counted] { done(image, refused); });
    });
}

void ImageLoader::load(const std::string& url, Completion completion) {
    if (auto it = memory_.find(url); it != memory_.end()) {
        recent_.splice(recent_.begin(), recent_, it->second.place);
        auto image = it->second.image;
        if (completion) completion(image);
        return;
    }
    if (!isHttpAddress(url)) {
        base::RunLoop::main().post([completion] {
            if (completion) completion(nullptr);
        });
        return;
    }
    // Counted from here until the answer is given (tests let pictures land as they let answers).
    completion = [given = std::move(completion), counted = std::make_shared<InFlight>()](
                     std::shared_ptr<gfx::Image> image) {
        if (given) given(std::move(image));
    };
    // The disk cache first, on the worker: every answer but a memory hit comes asynchronously.
    const fs::path file = cacheFolder() / cacheFileName(url);
    onWorker(
        [file](bool& refused) -> std::shared_ptr<gfx::Image> {
            std::string bytes;
            if (!base::Paths::readFile(file, bytes)) return nullptr;
            auto image = decodeWithinBudget(bytes, refused);
            if (!image) {
                // Damaged, or refused for its size (kept by an older version): not used again.
                std::error_code ec;
                fs::remove(file, ec);
            }
            return image;
        },
        [this, url, completion = std::move(completion)](std::shared_ptr<gfx::Image> image, bool) mutable {
            if (image) return finish(url, image, completion);
            fetch(url, std::move(completion));
        });
}

void ImageLoader::fetch(const std::string& url, Completion completion) {
    TransferEngine& engine = TransferEngine::shared();
    auto t = std::make_unique<Transfer>();
    t->easy = engine.makeEasy(url);
    if (!t->easy) return finish(url, nullptr, completion);
    curl_easy_setopt(t->easy, CURLOPT_HTTPGET, 1L);
    t->maxBytes = kMaxPictureBytes;
    const fs::path file = cacheFolder() / cacheFileName(url);
    // The completion goes along through a shared holder that only the main thread releases.
    auto holder = std::make_shared<Completion>(std::move(completion));
    t->onDone = [this, url, file, holder](Transfer& done, CURLcode rc) mutable {
        bool ok = rc == CURLE_OK && done.status >= 200 && done.status <= 299 && !done.body.empty();
        if (!ok) {
            base::RunLoop::main().post([this, url, holder = std::move(holder)] { finish(url, nullptr, *holder); });
            return;
        }
        // Decoded and written to the disk cache on the worker, the file synced there too.
        onWorker(
            [file, bytes = std::move(done.body)](bool& refused) {
                auto image = decodeWithinBudget(bytes, refused);
                if (image) {
                    base::Paths::writeFileAtomically(file, bytes, 0600);
                } else {
                    std::error_code ec;
                    fs::remove(file, ec);
                }
                return image;
            },
            [this, url, holder = std::move(holder)](std::shared_ptr<gfx::Image> image, bool refused) {
                if (refused) base::Log::line("image: refused a picture past the size a phone screen needs");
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

uint64_t ImageLoader::diskCacheSize() const {
    uint64_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(cacheFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            auto size = it->file_size(sizeError);
            if (!sizeError) total += size;
        }
    }
    return total;
}

void ImageLoader::clearDisk(std::function<void()> completion) {
    const fs::path folder = cacheFolder();
    onWorker(
        [folder](bool&) -> std::shared_ptr<gfx::Image> {
            std::error_code ec;
            fs::remove_all(folder, ec);
            return nullptr;
        },
        [completion = std::move(completion)](std::shared_ptr<gfx::Image>, bool) {
            if (completion) completion();
        });
}

void ImageLoader::clearMemory() {
    memory_.clear();
    recent_.clear();
    memoryBytes_ = 0;
}

} // namespace net
