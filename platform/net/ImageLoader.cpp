#include "ImageLoader.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "TransferEngine.h"
#include "base/Crypto.h"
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

} // namespace

ImageLoader& ImageLoader::shared() {
    static ImageLoader loader;
    return loader;
}

std::string ImageLoader::cacheFileName(const std::string& url) {
    return base::crypto::sha256Hex(url);
}

std::shared_ptr<gfx::Image> ImageLoader::cachedImage(const std::string& url) const {
    auto it = memory_.find(url);
    return it == memory_.end() ? nullptr : it->second;
}

void ImageLoader::load(const std::string& url, Completion original) {
    if (auto image = cachedImage(url)) {
        if (original) original(image);
        return;
    }
    // Counted from here until the answer is handed over, whichever way it comes.
    ++inFlight_;
    Completion completion = [this, original = std::move(original)](std::shared_ptr<gfx::Image> image) {
        --inFlight_;
        if (original) original(std::move(image));
    };
    if (!isHttpAddress(url)) {
        base::RunLoop::main().post([completion] { completion(nullptr); });
        return;
    }
    // The disk cache is looked at on a later turn, so that every answer but a memory hit comes
    // asynchronously.
    base::RunLoop::main().post([this, url, completion = std::move(completion)]() mutable {
        std::string bytes;
        fs::path file = cacheFolder() / cacheFileName(url);
        if (base::Paths::readFile(file, bytes)) {
            if (auto image = gfx::Image::fromData(bytes)) return finish(url, image, completion);
            std::error_code ec;
            fs::remove(file, ec); // damaged: fetch it again
        }
        TransferEngine& engine = TransferEngine::shared();
        auto t = std::make_unique<Transfer>();
        t->easy = engine.makeEasy(url);
        if (!t->easy) return finish(url, nullptr, completion);
        curl_easy_setopt(t->easy, CURLOPT_HTTPGET, 1L);
        // The completion goes along through a shared holder that only the main thread releases.
        auto holder = std::make_shared<Completion>(std::move(completion));
        t->onDone = [this, url, holder](Transfer& done, CURLcode rc) mutable {
            bool ok = rc == CURLE_OK && done.status >= 200 && done.status <= 299 && !done.body.empty();
            base::RunLoop::main().post([this, url, ok, holder = std::move(holder),
                                        bytes = ok ? std::move(done.body) : std::string()] {
                std::shared_ptr<gfx::Image> image = ok ? gfx::Image::fromData(bytes) : nullptr;
                if (image) base::Paths::writeFileAtomically(cacheFolder() / cacheFileName(url), bytes, 0600);
                finish(url, image, *holder);
            });
        };
        if (!engine.start(std::move(t))) finish(url, nullptr, *holder);
    });
}

void ImageLoader::finish(const std::string& url, std::shared_ptr<gfx::Image> image,
                         const Completion& completion) {
    if (image) memory_[url] = image;
    if (completion) completion(image);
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
    std::error_code ec;
    fs::remove_all(cacheFolder(), ec);
    base::RunLoop::main().post([completion = std::move(completion)] {
        if (completion) completion();
    });
}

void ImageLoader::clearMemory() {
    memory_.clear();
}

} // namespace net
