// Pictures from a server: the PNG and JPEG decoders behind gfx::Image, with the budgets the image
// loader applies (a header that declares more than a phone screen needs is refused before any
// pixel is decoded; a progressive JPEG past kMaxJpegScans scans and a PNG past kMaxPngChunks chunks
// are refused; a PNG's chunks that do not make pixels are never read), then what the app does with
// a picture it got: pixels read, a square cut, encoded again for an upload.
//
// The work each input costs is checked, not only its outcome: the scans begun, the chunks walked,
// and every byte zlib inflates (counted by wrapping zlib's inflate), which may not pass what the
// picture's rows take. An input whose texts or profiles get inflated is a finding, as is one that
// runs past -timeout or -rss_limit_mb.
//
// Input: the picture's bytes.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <zlib.h>

#include "FuzzInput.h"
#include "gfx/Image.h"

namespace {
uint64_t inflated = 0;
} // namespace

// Every inflate of the process (libpng's) goes through here first.
extern "C" int inflate(z_streamp stream, int flush) {
    using Inflate = int (*)(z_streamp, int);
    static const auto real = reinterpret_cast<Inflate>(dlsym(RTLD_NEXT, "inflate"));
    const uLong before = stream->total_out;
    const int result = real(stream, flush);
    inflated += stream->total_out - before;
    return result;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(fuzz::text(data, size));
    int width = 0, height = 0;
    const auto header = gfx::Image::readHeader(bytes, gfx::Image::kMaxScreenPixels, &width, &height);
    inflated = 0;
    gfx::Image::Decoding work;
    auto image = gfx::Image::decode(bytes, gfx::Image::kMaxScreenPixels, &work);
    // The header's verdict and the decoder agree on what is too large.
    if (header == gfx::Image::Header::TooLarge && image) __builtin_trap();
    if (work.verdict != header) __builtin_trap();
    // The budgets of work: scans, chunks, and inflating no more than the rows of the declared size
    // take (a filter byte and at most eight bytes a pixel each, Adam7's passes adding a filter
    // byte per row of each pass; libpng reads at most a buffer's worth past the end).
    if (work.scans > gfx::Image::kMaxJpegScans + 1 || work.chunks > gfx::Image::kMaxPngChunks + 1)
        __builtin_trap();
    if (work.overBudget && image) __builtin_trap();
    const uint64_t rows = header == gfx::Image::Header::Fits
                              ? uint64_t(height) * (1 + 8 * uint64_t(width)) + 7 * uint64_t(height) + 8192
                              : 0;
    if (inflated > rows) __builtin_trap();
    if (!image) return 0;
    if (header != gfx::Image::Header::Fits || image->width() != width || image->height() != height)
        __builtin_trap();
    (void)image->pixel(0, 0);
    (void)image->pixel(image->width() - 1, image->height() - 1);
    // Small pictures only: a budget-sized one would spend the run encoding.
    if (uint64_t(image->width()) * uint64_t(image->height()) <= 64 * 64) {
        (void)image->centerSquare();
        (void)image->jpegData(0.5);
    }
    return 0;
}
