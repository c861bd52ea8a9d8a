#include "Image.h"

#include <cairo.h>
#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <new>
#include <sstream>

#include "base/Paths.h"

namespace gfx {

namespace {

// Pixels are native-endian ARGB32; on the little-endian machines we build for that is B,G,R,A in
// memory, which libpng and TurboJPEG call BGRA.
static_assert(std::endian::native == std::endian::little, "pixel byte order assumes little endian");

std::string& namedDir() {
    static std::string dir;
    return dir;
}

// The project's images by name. Small ones (icons, under kKeptNamedBytes decoded) are kept for the
// life of the process; a large one (a card's or a banner's background, a picture of a whole
// screen) is shared while something shows it and read again after, so the pictures of screens
// long closed do not stay in memory.
constexpr size_t kKeptNamedBytes = 64u << 10;
struct Named {
    std::shared_ptr<Image> kept;
    std::weak_ptr<Image> shown;
};
std::map<std::string, Named>& namedCache() {
    static std::map<std::string, Named> cache;
    return cache;
}

void premultiply(unsigned char* px, size_t count) {
    for (size_t i = 0; i < count; ++i, px += 4) {
        unsigned a = px[3];
        if (a == 255) continue;
        px[0] = (unsigned char)((px[0] * a + 127) / 255);
        px[1] = (unsigned char)((px[1] * a + 127) / 255);
        px[2] = (unsigned char)((px[2] * a + 127) / 255);
    }
}

bool isPng(const std::string& b) {
    return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}
bool isJpeg(const std::string& b) {
    return b.size() >= 3 && (unsigned char)b[0] == 0xFF && (unsigned char)b[1] == 0xD8 &&
           (unsigned char)b[2] == 0xFF;
}

// Cairo draws surfaces up to 32767 pixels on a side.
constexpr uint64_t kMaxSide = 32767;

bool fits(uint64_t width, uint64_t height, uint64_t maxPixels) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= maxPixels;
}

std::shared_ptr<Image> decodePng(const std::string& bytes, uint64_t maxPixels) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return nullptr;
    if (!fits(img.width, img.height, maxPixels)) {
        png_image_free(&img);
        return nullptr;
    }
    img.format = PNG_FORMAT_BGRA;
    auto out = std::make_shared<Image>(int(img.width), int(img.height));
    if (!png_image_finish_read(&img, nullptr, out->data(), out->stride(), nullptr)) {
        png_image_free(&img);
        return nullptr;
    }
    for (int y = 0; y < out->height(); ++y)
        premultiply(out->data() + y * out->stride(), size_t(out->width()));
    return out;
}

std::shared_ptr<Image> decodeJpeg(const std::string& bytes, uint64_t maxPixels) {
    tjhandle h = tjInitDecompress();
    if (!h) return nullptr;
    int w = 0, hgt = 0, sub = 0, cs = 0;
    std::shared_ptr<Image> out;
    auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    if (tjDecompressHeader3(h, src, (unsigned long)bytes.size(), &w, &hgt, &sub, &cs) == 0 && w > 0 &&
        hgt > 0 && fits(uint64_t(w), uint64_t(hgt), maxPixels)) {
        auto img = std::make_shared<Image>(w, hgt);
        if (tjDecompress2(h, src, (unsigned long)bytes.size(), img->data(), w, img->stride(), hgt, TJPF_BGRA,
                          0) == 0)
            out = img;
    }
    tjDestroy(h);
    return out;
}

// Premultiplied BGRA pixels as they are kept, back to the straight alpha PNG stores.
void unpremultiplyRow(const unsigned char* s, unsigned char* d, int width) {
    for (int x = 0; x < width; ++x, s += 4, d += 4) {
        unsigned a = s[3];
        if (a == 255) {
            std::memcpy(d, s, 4);
        } else if (a == 0) {
            d[0] = d[1] = d[2] = d[3] = 0;
        } else {
            d[0] = (unsigned char)std::min(255u, (s[0] * 255u + a / 2) / a);
            d[1] = (unsigned char)std::min(255u, (s[1] * 255u + a / 2) / a);
            d[2] = (unsigned char)std::min(255u, (s[2] * 255u + a / 2) / a);
            d[3] = (unsigned char)a;
        }
    }
}

// `height` rows of premultiplied BGRA pixels as PNG, appended to `out`, a row at a time through
// `row` (room for one row) in one pass of the compressor, at zlib's fastest level: screens and
// pictures of flat colours compress nearly as well as at the default level, in a fraction of its
// time. Only plain values live in this frame, for libpng reports errors with longjmp.
[[gnu::noinline]] bool encodePng(const unsigned char* pixels, int width, int height, int stride,
                                 unsigned char* row, std::string* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(
        png, out,
        [](png_structp p, png_bytep bytes, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<const char*>(bytes), length);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    // Rows are B, G, R, A in memory.
    png_set_bgr(png);
    for (int y = 0; y < height; ++y) {
        unpremultiplyRow(pixels + size_t(y) * stride, row, width);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

uint64_t Image::nextVersion() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

Image::Image(int width, int height, double scale_)
    : scale{scale_}, width_{std::max(0, width)}, height_{std::max(0, height)} {
    stride_ = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, std::max(1, width_));
    data_.reset(static_cast<unsigned char*>(std::calloc(size_t(stride_) * size_t(std::max(1, height_)), 1)));
    if (!data_) throw std::bad_alloc();
}

std::shared_ptr<Image> Image::over(unsigned char* pixels, int width, int height, int stride, double scale) {
    if (!pixels || width <= 0 || height <= 0 ||
        stride != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width))
        return nullptr;
    std::shared_ptr<Image> image(new Image());
    image->scale = scale;
    image->width_ = width;
    image->height_ = height;
    image->stride_ = stride;
    image->data_ = std::unique_ptr<unsigned char, Free>(pixels, Free{false});
    return image;
}

bool Image::isOpaque() const {
    if (opaqueVersion_ == version_) return opaque_;
    bool opaque = width_ > 0 && height_ > 0;
    for (int y = 0; opaque && y < height_; ++y) {
        const unsigned char* row = data_.get() + size_t(y) * size_t(stride_);
        for (int x = 0; x < width_; ++x)
            if (row[size_t(x) * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    opaqueVersion_ = version_;
    opaque_ = opaque;
    return opaque;
}

Image::Header Image::readHeader(const std::string& bytes, uint64_t maxPixels, int* width, int* height) {
    uint64_t w = 0, h = 0;
    if (isPng(bytes)) {
        png_image img;
        std::memset(&img, 0, sizeof img);
        img.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return Header::NotAnImage;
        w = img.width;
        h = img.height;
        png_image_free(&img);
    } else if (isJpeg(bytes)) {
        tjhandle handle = tjInitDecompress();
        if (!handle) return Header::NotAnImage;
        int jw = 0, jh = 0, sub = 0, cs = 0;
        const bool read = tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(bytes.data()),
                                              (unsigned long)bytes.size(), &jw, &jh, &sub, &cs) == 0;
        tjDestroy(handle);
        if (!read || jw <= 0 || jh <= 0) return Header::NotAnImage;
        w = uint64_t(jw);
        h = uint64_t(jh);
    } else {
        return Header::NotAnImage;
    }
    if (w == 0 || h == 0) return Header::NotAnImage;
    if (width) *width = int(std::min<uint64_t>(w, INT32_MAX));
    if (height) *height = int(std::min<uint64_t>(h, INT32_MAX));
    return fits(w, h, maxPixels) ? Header::Fits : Header::TooLarge;
}

std::shared_ptr<Image> Image::fromData(const std::string& bytes, uint64_t maxPixels) {
    if (isPng(bytes)) return decodePng(bytes, maxPixels);
    if (isJpeg(bytes)) return decodeJpeg(bytes, maxPixels);
    return nullptr;
}

std::shared_ptr<Image> Image::fromFile(const std::string& path, uint64_t maxPixels) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::stringstream ss;
    ss << in.rdbuf();
    auto img = fromData(ss.str(), maxPixels);
    if (!img) return nullptr;
    std::string stem = std::filesystem::path(path).stem().string();
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0)
        img->scale = 3;
    else if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0)
        img->scale = 2;
    return img;
}

void Image::setNamedDirectory(const std::string& dir) {
    namedDir() = dir;
    clearNamedCache();
}

void Image::clearNamedCache() {
    namedCache().clear();
}

std::shared_ptr<Image> Image::named(const std::string& name) {
    if (name.empty()) return nullptr;
    // Names come from code and the server's data alike: keep them to a plain file name.
    std::string safe = base::Paths::safeFileName(name);
    if (safe.empty() || safe != name) return nullptr;
    auto& cache = namedCache();
    if (auto it = cache.find(name); it != cache.end()) {
        if (it->second.kept) return it->second.kept;
        if (auto shown = it->second.shown.lock()) return shown;
    }
    std::filesystem::path dir =
        namedDir().empty() ? base::Paths::resourcesDir() / "images" : std::filesystem::path(namedDir());
    std::string stem = name;
    if (stem.size() > 4 && (stem.ends_with(".png") || stem.ends_with(".jpg"))) stem.resize(stem.size() - 4);
    // The images folder itself, then its subfolders (images are grouped by who draws them).
    std::vector<std::filesystem::path> dirs{dir};
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->is_directory(ec)) dirs.push_back(it->path());
    std::sort(dirs.begin() + 1, dirs.end());
    std::shared_ptr<Image> img;
    for (const auto& d : dirs) {
        for (const char* suffix : {"@2x.png", ".png", "@3x.png", ".jpg"}) {
            auto p = d / (stem + suffix);
            if (std::filesystem::exists(p, ec)) {
                img = fromFile(p.string());
                if (img) break;
            }
        }
        if (img) break;
    }
    if (img) {
        Named& entry = cache[name];
        entry.kept = img->byteSize() <= kKeptNamedBytes ? img : nullptr;
        entry.shown = img;
    }
    return img;
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    const unsigned char* p = data_.get() + size_t(y) * stride_ + size_t(x) * 4;
    double a = p[3] / 255.0;
    if (a <= 0) return Color::clear();
    return {p[2] / 255.0 / a, p[1] / 255.0 / a, p[0] / 255.0 / a, a};
}

std::string Image::pngData() const {
    if (width_ == 0 || height_ == 0) return {};
    std::string out;
    std::vector<unsigned char> row(size_t(width_) * 4);
    if (!encodePng(data_.get(), width_, height_, stride_, row.data(), &out)) return {};
    return out;
}

bool Image::writePng(const std::string& path) const {
    std::string bytes = pngData();
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

std::string Image::jpegData(double quality) const {
    if (width_ == 0 || height_ == 0) return {};
    // Premultiplied pixels over white: colour + (1 - alpha) * white.
    std::vector<unsigned char> rgb(size_t(width_) * height_ * 3);
    for (int y = 0; y < height_; ++y) {
        const unsigned char* s = data_.get() + size_t(y) * stride_;
        unsigned char* d = rgb.data() + size_t(y) * width_ * 3;
        for (int x = 0; x < width_; ++x, s += 4, d += 3) {
            unsigned inv = 255u - s[3];
            d[0] = (unsigned char)std::min(255u, s[2] + inv);
            d[1] = (unsigned char)std::min(255u, s[1] + inv);
            d[2] = (unsigned char)std::min(255u, s[0] + inv);
        }
    }
    int q = std::clamp(int(std::lround(quality * 100)), 1, 100);
    tjhandle h = tjInitCompress();
    if (!h) return {};
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    std::string out;
    if (tjCompress2(h, rgb.data(), width_, width_ * 3, height_, TJPF_RGB, &buf, &size, TJSAMP_420, q, 0) == 0)
        out.assign(reinterpret_cast<char*>(buf), size);
    tjFree(buf);
    tjDestroy(h);
    return out;
}

std::shared_ptr<Image> Image::centerSquare() const {
    int side = std::min(width_, height_);
    auto out = std::make_shared<Image>(side, side, scale);
    int x0 = (width_ - side) / 2, y0 = (height_ - side) / 2;
    for (int y = 0; y < side; ++y)
        std::memcpy(out->data() + size_t(y) * out->stride(),
                    data_.get() + size_t(y + y0) * stride_ + size_t(x0) * 4, size_t(side) * 4);
    return out;
}

} // namespace gfx
