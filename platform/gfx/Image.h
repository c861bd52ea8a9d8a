#pragma once
// A bitmap image: decoded from PNG or JPEG, loaded by name from the project's images, drawn into,
// or encoded back to PNG/JPEG. Pixels are kept premultiplied 32-bit ARGB (native endian), the
// layout Cairo draws from.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Color.h"
#include "Geometry.h"

namespace gfx {

namespace detail {
// Gives back pixels mapped on their own (see Image's constructor).
void unmapPixels(unsigned char* p, size_t length);
// Frees an image's pixels unless they are someone else's.
struct FreePixels {
    bool owned = true;
    // The length of the pages the pixels were mapped in, or 0 when they were calloc'd.
    size_t mapped = 0;
    void operator()(unsigned char* p) const {
        if (!owned) return;
        if (mapped)
            unmapPixels(p, mapped);
        else
            std::free(p);
    }
};
} // namespace detail

class Image {
public:
    // A transparent image of the given pixel size.
    Image(int width, int height, double scale = 1.0);
    // An image over pixels it does not own (a window's), laid out as an image's own: premultiplied
    // 32-bit ARGB rows of `stride` bytes, `stride` as Cairo lays them out for the width. They must
    // outlive the image; nothing is copied.
    static std::shared_ptr<Image> over(unsigned char* pixels, int width, int height, int stride,
                                       double scale);

    // Pixel budgets, checked against the size a picture's header declares before any pixel is
    // decoded (a 33 KB PNG may declare 16384 × 16384, a gigabyte of pixels). kMaxPixels bounds
    // what any picture may take (photos of the album, the app's own images): 8192², 256 MiB.
    // kMaxScreenPixels bounds pictures from a server, shown on a phone screen of some 750 × 1334
    // pixels: 2048², 16 MiB decoded.
    static constexpr uint64_t kMaxPixels = uint64_t(8192) * 8192;
    static constexpr uint64_t kMaxScreenPixels = uint64_t(2048) * 2048;

    // What the header of PNG or JPEG bytes declares, read without decoding the pixels (a PNG's
    // header chunk, a JPEG's markers up to its first scan).
    enum class Header {
        Fits,       // a PNG or JPEG within the budget
        TooLarge,   // a PNG or JPEG whose declared pixel count passes the budget
        NotAnImage, // neither, or a header that cannot be read
    };
    static Header readHeader(std::string_view bytes, uint64_t maxPixels, int* width = nullptr,
                             int* height = nullptr);

    // Budgets of the work a picture may give its decoder, past its pixels:
    // - A progressive JPEG may repeat its scans hundreds of thousands of times in a few megabytes,
    //   each scan a pass over every block of the picture; one with more than kMaxJpegScans scans
    //   is refused at the scan past it (the usual progressions have about ten).
    // - A PNG may carry a thousand compressed text chunks of megabytes each. Only the chunks that
    //   make its pixels are read (header, palette, transparency, gamma and colour space, image
    //   data, end); every other chunk is stepped over without being read, and one with more than
    //   kMaxPngChunks chunks of any kind is refused (an eight-megabyte picture in eight-kilobyte
    //   data chunks has a thousand).
    static constexpr int kMaxJpegScans = 100;
    static constexpr int kMaxPngChunks = 16384;

    // What decoding a picture found and the work it took.
    struct Decoding {
        Header verdict{Header::NotAnImage}; // from the header; TooLarge: refused before decoding
        bool overBudget{false};             // refused at kMaxJpegScans or kMaxPngChunks
        int scans{0};                       // JPEG: scans begun
        int chunks{0};                      // PNG: chunks stepped through
        uint64_t bytesRead{0};              // bytes handed to the PNG or JPEG library and read by it
    };

    // PNG or JPEG bytes decoded within `maxPixels` and the budgets above, in one pass over the
    // bytes; nullptr when they are neither, cannot be decoded, or are refused. `stop`, when set
    // from another thread, ends the decoding at its next row (a process that exits).
    static std::shared_ptr<Image> decode(std::string_view bytes, uint64_t maxPixels,
                                         Decoding* decoding = nullptr,
                                         const std::atomic<bool>* stop = nullptr);
    // decode() without its report.
    static std::shared_ptr<Image> fromData(std::string_view bytes, uint64_t maxPixels = kMaxPixels);
    // A PNG or JPEG file; nullptr when missing, undecodable, not a regular file (a link is not
    // followed; a FIFO or a device is not opened), or longer than kMaxFileBytes. "@2x" in the name
    // sets scale 2.
    static constexpr size_t kMaxFileBytes = 64u << 20;
    static std::shared_ptr<Image> fromFile(const std::string& path, uint64_t maxPixels = kMaxPixels);
    // resources/images/<name>.png (or <name>@2x.png, scale 2); nullptr when there is none. Small
    // images are kept once read; a large one is shared while in use and read again after.
    static std::shared_ptr<Image> named(const std::string& name);
    // Folder that named() reads from (default: the resources folder's images/).
    static void setNamedDirectory(const std::string& dir);
    static void clearNamedCache();

    int width() const { return width_; }
    int height() const { return height_; }
    // Points = pixels / scale.
    double scale{1.0};
    Size size() const { return {width_ / scale, height_ / scale}; }

    // JPEG at `quality` 0–1 (libjpeg-turbo), alpha dropped onto white.
    std::string jpegData(double quality) const;
    std::string pngData() const;
    bool writePng(const std::string& path) const;
    // The largest centred square.
    std::shared_ptr<Image> centerSquare() const;

    // Unpremultiplied colour of one pixel (tests and checks).
    Color pixel(int x, int y) const;
    // Whether every pixel is fully opaque (looked at once for the pixels held now).
    bool isOpaque() const;

    // Raw premultiplied ARGB32 rows for drawing. Handing out writable rows gives the image a new
    // version.
    unsigned char* data() {
        version_ = nextVersion();
        return data_.get();
    }
    const unsigned char* data() const { return data_.get(); }
    // Which pixels the image holds: no two images share a version, and an image takes a new one
    // each time its rows are handed out for writing, so an equal version means the same pixels.
    // Pictures made from an image (a tinted icon's mask) are kept while its version stays.
    uint64_t version() const { return version_; }
    int stride() const { return stride_; }
    // Bytes the pixels take in memory.
    size_t byteSize() const { return size_t(stride_) * size_t(std::max(1, height_)); }
    // Bytes of pixels mapped on their own pages, outside the allocator's heap (see the
    // constructor): counted by whoever measures the heap in use.
    static size_t mappedPixelBytes();

private:
    using Free = detail::FreePixels;
    Image() = default;
    static uint64_t nextVersion();
    int width_{0};
    int height_{0};
    int stride_{0};
    uint64_t version_{nextVersion()};
    // The version isOpaque() last looked at, and what it found.
    mutable uint64_t opaqueVersion_{0};
    mutable bool opaque_{false};
    // calloc'd, or for a large image mapped on huge pages: either way it comes straight from fresh
    // zero pages, without a pass that clears it.
    std::unique_ptr<unsigned char, Free> data_;
};

} // namespace gfx
