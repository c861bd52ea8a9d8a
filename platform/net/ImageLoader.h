#pragma once
// Loads images from http/https addresses, with a memory cache and a disk cache under the data
// folder's Caches/images (file names are SHA-256 hashes of the address). Called and answered on
// the main thread; reading, decoding and writing the files happen on a worker thread of the
// loader's own, whose results come back through the main run loop's post().
//
// A picture from a server is refused before its pixels are decoded when its header declares more
// than gfx::Image::kMaxScreenPixels, or its file passes net::kMaxPictureBytes: the caller gets
// nullptr (and shows its placeholder), and the refused file is neither kept on disk nor left there.
// The memory cache holds up to memoryLimit() bytes of pixels; the least recently used go first.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "gfx/Image.h"

namespace net {

class ImageLoader {
public:
    using Completion = std::function<void(std::shared_ptr<gfx::Image> image)>;

    static ImageLoader& shared();

    // Gives the image of `url` to `completion`: at once when the memory cache has it, else later
    // from the disk cache or the network.
    // nullptr when the address is not http/https, the transfer fails, the bytes are not an image
    // or the picture is refused for its size.
    void load(const std::string& url, Completion completion);
    // The image held in memory for `url`, or nullptr.
    std::shared_ptr<gfx::Image> cachedImage(const std::string& url) const;

    // Pictures asked for (and not found in memory) whose answer has not yet been given, and disk
    // work still under way on the worker (tests let them land as they let answers land).
    static size_t picturesInFlight();
    // Counts other work whose result a picture of the screen shows (a web view's page being
    // fetched) in picturesInFlight() for as long as the returned token lives.
    static std::shared_ptr<void> countInFlight();

    // Bytes held by the disk cache.
    uint64_t diskCacheSize() const;
    // Empties the disk cache (after the writes already under way), then calls `completion` on a
    // later turn of the main run loop.
    void clearDisk(std::function<void()> completion);
    void clearMemory();

    // The memory cache's bound in bytes of pixels (default kMemoryLimit) and what it holds now.
    static constexpr size_t kMemoryLimit = 48u << 20;
    size_t memoryLimit() const { return memoryLimit_; }
    void setMemoryLimit(size_t bytes);
    size_t memoryBytes() const { return memoryBytes_; }

    // The cache file name of an address.
    static std::string cacheFileName(const std::string& url);

    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;
    ~ImageLoader();

private:
    ImageLoader();
    struct Worker;
    // Runs `job` on the worker; what it returns is handed to `done` on the main thread.
    void onWorker(std::function<std::shared_ptr<gfx::Image>(bool& refused)> job,
                  std::function<void(std::shared_ptr<gfx::Image>, bool refused)> done);
    void fetch(const std::string& url, Completion completion);
    void finish(const std::string& url, std::shared_ptr<gfx::Image> image, const Completion& completion);
    void remember(const std::string& url, const std::shared_ptr<gfx::Image>& image);
    void trimTo(size_t bytes);

    struct Entry {
        std::shared_ptr<gfx::Image> image;
        std::list<std::string>::iterator place; // in recent_
    };
    std::unordered_map<std::string, Entry> memory_;
    std::list<std::string> recent_; // most recently used first
    size_t memoryBytes_{0};
    size_t memoryLimit_{kMemoryLimit};
    std::unique_ptr<Worker> worker_;
};

} // namespace net
