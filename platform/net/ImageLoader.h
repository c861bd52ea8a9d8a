#pragma once
// Loads images from http/https addresses, with a memory cache and a disk cache under the data
// folder's Caches/images (file names are SHA-256 hashes of the address). Called and answered on
// the main thread; reading, decoding and writing the files happen on a worker thread of the
// loader's own, whose results come back through the main run loop's post().
//
// A picture from a server is refused when its header declares more than
// gfx::Image::kMaxScreenPixels (before its pixels are decoded), when its file passes
// net::kMaxPictureBytes, or when decoding it passes the decoders' budgets (gfx::Image::decode):
// the caller gets nullptr (and shows its placeholder), and the refused file is neither kept on
// disk nor left there.
//
// Budgets of the pictures in flight, whatever asks for them (image views, the web view's pages):
// - at most kMaxTransfers transfers at once; a picture past them waits, holding no connection,
//   for one to end, in the order asked;
// - a transfer's slot is held until its body is decoded, so the finished bodies waiting for the
//   worker are never more than kMaxTransfers (each at most kMaxPictureBytes);
// - the disk cache keeps at most diskLimit() bytes in diskFileLimit() files; past either, the
//   files used longest ago go first (a file read from the cache counts as used).
// The memory cache holds up to memoryLimit() bytes of pixels; the least recently used go first.
//
// On the main thread a picture costs its lookups, the start of its transfer and the hand-over of
// its decoded image: no decoding, file reading or writing runs there.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/Image.h"

namespace net {

class ImageLoader {
public:
    using Completion = std::function<void(std::shared_ptr<gfx::Image> image)>;

    static ImageLoader& shared();

    // Gives the image of `url` to `completion`: at once when the memory cache has it, else later
    // from the disk cache or the network. A picture asked for again while it is on its way is read
    // and decoded once: every caller gets the same answer.
    // nullptr when the address is not http/https, the transfer fails, the bytes are not an image
    // or the picture is refused.
    void load(const std::string& url, Completion completion);
    // The image held in memory for `url`, or nullptr.
    std::shared_ptr<gfx::Image> cachedImage(const std::string& url) const;

    // Pictures asked for (and not found in memory) whose answer has not yet been given (those
    // waiting for a transfer slot included), and disk work still under way on the worker (tests
    // let them land as they let answers land).
    static size_t picturesInFlight();
    // Counts other work whose result a picture of the screen shows (a web view's page being
    // fetched) in picturesInFlight() for as long as the returned token lives.
    static std::shared_ptr<void> countInFlight();

    // Transfers at once.
    static constexpr size_t kMaxTransfers = 6;
    // Slots held now (a transfer, or its body waiting for or in decoding), pictures waiting for
    // one, and the bytes of finished bodies not yet decoded.
    size_t transfersHeld() const;
    size_t picturesWaiting() const;
    uint64_t bodyBytesQueued() const;

    // Bytes held by the disk cache.
    uint64_t diskCacheSize() const;
    // Empties the disk cache (after the writes already under way), then calls `completion` on a
    // later turn of the main run loop.
    void clearDisk(std::function<void()> completion);
    void clearMemory();

    // The disk cache's bounds (default kDiskLimit bytes in kDiskFileLimit files), applied from the
    // next picture written.
    static constexpr uint64_t kDiskLimit = 64u << 20;
    static constexpr size_t kDiskFileLimit = 2048;
    uint64_t diskLimit() const { return diskLimit_; }
    size_t diskFileLimit() const { return diskFileLimit_; }
    void setDiskLimit(uint64_t bytes, size_t files);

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
    struct Flight;
    struct DiskIndex;
    struct Slot;
    enum class Refusal { None, TooLarge, TooCostly };
    // Runs `job` on the worker; what it returns is handed to `done` on the main thread.
    void onWorker(std::function<std::shared_ptr<gfx::Image>(Refusal& refused)> job,
                  std::function<void(std::shared_ptr<gfx::Image>, Refusal refused)> done);
    // The picture of `bytes` within the screen's pixels, the picture file bound and the decoders'
    // budgets, decoded in one pass; `refused` tells a refused picture from bytes that are no picture.
    static std::shared_ptr<gfx::Image> decodeWithinBudget(std::string_view bytes, Refusal& refused,
                                                          const std::atomic<bool>* stop);
    // Queues a picture for a transfer slot, then starts what the slots allow.
    void fetch(const std::string& url, Completion completion);
    void startWaiting();
    void transfer(const std::string& url, Completion completion);
    void finish(const std::string& url, std::shared_ptr<gfx::Image> image, const Completion& completion);
    void remember(const std::string& url, const std::shared_ptr<gfx::Image>& image);
    void trimTo(size_t bytes);

    struct Entry {
        std::shared_ptr<gfx::Image> image;
        std::list<std::string>::iterator place; // in recent_
    };
    // The callers waiting for the picture of one address. The work that reads or fetches it holds
    // it: work that ends unanswered (dropped) lets them go with it, as it would one caller.
    struct Waiting {
        std::vector<Completion> completions;
    };
    std::unordered_map<std::string, std::weak_ptr<Waiting>> waiting_;
    std::unordered_map<std::string, Entry> memory_;
    std::list<std::string> recent_; // most recently used first
    size_t memoryBytes_{0};
    size_t memoryLimit_{kMemoryLimit};
    uint64_t diskLimit_{kDiskLimit};
    size_t diskFileLimit_{kDiskFileLimit};
    // Slots, waiting pictures and queued bytes: shared with the slots themselves, which may be let
    // go on the worker, and with the transfer engine, which drops the waiting pictures with the
    // transfers it abandons.
    std::shared_ptr<Flight> flight_;
    std::unique_ptr<DiskIndex> disk_; // the worker's alone
    std::unique_ptr<Worker> worker_;
};

} // namespace net
