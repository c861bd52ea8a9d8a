#pragma once
// Loads images from http/https addresses, with a memory cache and a disk cache under the data
// folder's Caches/images (file names are SHA-256 hashes of the address). Decoding is
// gfx::Image::fromData (PNG or JPEG). Everything is called and answered on the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Image.h"

namespace net {

class ImageLoader {
public:
    using Completion = std::function<void(std::shared_ptr<gfx::Image> image)>;

    static ImageLoader& shared();

    // Gives the image of `url` to `completion`: at once when the memory cache has it, else later
    // from the disk cache or the network.
    // nullptr when the address is not http/https, the transfer fails or the bytes are not an image.
    void load(const std::string& url, Completion completion);
    // The image held in memory for `url`, or nullptr.
    std::shared_ptr<gfx::Image> cachedImage(const std::string& url) const;
    // Loads asked for whose completion has not run yet (a memory hit is answered at once and never
    // counts). Hosts that take pictures of the screen let these land first.
    size_t loadsInFlight() const { return inFlight_; }

    // Bytes held by the disk cache.
    uint64_t diskCacheSize() const;
    // Empties the disk cache, then calls `completion` on a later turn of the main run loop.
    void clearDisk(std::function<void()> completion);
    void clearMemory();

    // The cache file name of an address.
    static std::string cacheFileName(const std::string& url);

    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

private:
    ImageLoader() = default;
    void finish(const std::string& url, std::shared_ptr<gfx::Image> image, const Completion& completion);

    std::map<std::string, std::shared_ptr<gfx::Image>> memory_;
    size_t inFlight_{0};
};

} // namespace net
