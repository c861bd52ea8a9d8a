// Pictures from a server: the PNG and JPEG decoders behind gfx::Image, with the pixel budget the
// image loader applies (a header that declares more than a phone screen needs is refused before
// any pixel is decoded), then what the app does with a picture it got: pixels read, a square cut,
// encoded again for an upload.
//
// Input: the picture's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "gfx/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(fuzz::text(data, size));
    int width = 0, height = 0;
    const auto header = gfx::Image::readHeader(bytes, gfx::Image::kMaxScreenPixels, &width, &height);
    auto image = gfx::Image::fromData(bytes, gfx::Image::kMaxScreenPixels);
    // The header's verdict and the decoder agree on what is too large.
    if (header == gfx::Image::Header::TooLarge && image) __builtin_trap();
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
