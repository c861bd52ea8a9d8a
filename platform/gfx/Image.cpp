#include "Image.h"

#include <cairo.h>
#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <cstdio> // jpeglib.h uses FILE and size_t without including them

#include <jpeglib.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "base/Paths.h"
#include "base/Sanitizers.h"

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

bool isPng(std::string_view b) {
    return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}
bool isJpeg(std::string_view b) {
    return b.size() >= 3 && (unsigned char)b[0] == 0xFF && (unsigned char)b[1] == 0xD8 &&
           (unsigned char)b[2] == 0xFF;
}

// Cairo draws surfaces up to 32767 pixels on a side.
constexpr uint64_t kMaxSide = 32767;

bool fits(uint64_t width, uint64_t height, uint64_t maxPixels) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= maxPixels;
}

// ---- PNG --------------------------------------------------------------------------------------

uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The size a PNG's header chunk declares; false when the first chunk is not a well-formed header.
bool readPngHeader(std::string_view bytes, uint32_t& width, uint32_t& height) {
    if (!isPng(bytes) || bytes.size() < 8 + 12 + 13) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 8;
    if (be32(p) != 13 || std::memcmp(p + 4, "IHDR", 4) != 0) return false;
    if (uint32_t(crc32(0, p + 4, 4 + 13)) != be32(p + 8 + 13)) return false;
    const unsigned char* h = p + 8;
    width = be32(h);
    height = be32(h + 4);
    const unsigned depth = h[8], colour = h[9];
    bool depthFits = false;
    switch (colour) {
    case 0:
        depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        break;
    case 3:
        depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        break;
    case 2:
    case 4:
    case 6:
        depthFits = depth == 8 || depth == 16;
        break;
    default:
        break;
    }
    return depthFits && h[10] == 0 && h[11] == 0 && h[12] <= 1 && width > 0 && height > 0 &&
           width <= 0x7fffffffu && height <= 0x7fffffffu;
}

// The kinds of chunk that make a PNG's pixels: the critical ones, and the ancillary ones that change
// how its samples are read (transparency, gamma, colour space). -1 for any other kind.
int pixelChunkKind(const unsigned char* type) {
    static constexpr const char* kKinds[] = {"IHDR", "PLTE", "IDAT", "IEND", "tRNS", "gAMA", "cHRM", "sRGB"};
    for (int i = 0; i < int(std::size(kKinds)); ++i)
        if (std::memcmp(type, kKinds[i], 4) == 0) return i;
    return -1;
}

// The chunks of a PNG that make its pixels, in order (offset and length, its length, type and
// check included), the first of each ancillary kind only. Every other chunk (texts and compressed
// texts, ICC profiles, times, sizes, private chunks) is stepped over unread: a thousand compressed
// text chunks cost their lengths' reading, not gigabytes of inflating. Past kMaxPngChunks chunks of
// any kind, or at a chunk running past the end, the walk stops.
enum class Walk { Ok, Broken, TooManyChunks };
Walk walkPng(std::string_view bytes, std::vector<std::pair<size_t, size_t>>& kept, Image::Decoding& d) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t pos = 8;
    unsigned seen = 0; // ancillary kinds kept so far, one bit each
    while (pos + 12 <= size) {
        const size_t length = be32(data + pos);
        if (length > 0x7fffffffu || length > size - pos - 12) return Walk::Broken;
        if (++d.chunks > Image::kMaxPngChunks) return Walk::TooManyChunks;
        const unsigned char* type = data + pos + 4;
        const int kind = pixelChunkKind(type);
        bool keep = kind >= 0;
        if (keep && std::islower(type[0])) {
            keep = !(seen & (1u << kind));
            seen |= 1u << kind;
        }
        if (keep) {
            // Neighbouring chunks go to libpng in one piece.
            if (!kept.empty() && kept.back().first + kept.back().second == pos)
                kept.back().second += 12 + length;
            else
                kept.emplace_back(pos, 12 + length);
        }
        pos += 12 + length;
        if (std::memcmp(type, "IEND", 4) == 0) break;
    }
    return Walk::Ok;
}

// A PNG decoded by libpng's progressive reader, fed the chunks that make its pixels. Unlike the
// reader that pulls its input, it inflates no further than a row past the picture's last: image
// data of a few kilobytes that inflates to gigabytes past the picture is never inflated. The
// samples come out as the simplified reader gives them: 8-bit sRGB BGRA, with 16-bit samples taken
// as linear unless the picture names its gamma or colour space.
struct PngJob {
    png_structp png;
    png_infop info;
    unsigned char* pixels;
    size_t stride;
    uint32_t width, height;
    const std::atomic<bool>* stop;
    bool ended;
};

void pngInfo(png_structp png, png_infop info) {
    auto* job = static_cast<PngJob*>(png_get_progressive_ptr(png));
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    if (width != job->width || height != job->height) png_error(png, "size");
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, depth == 16 ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
    png_set_expand(png);
    if (depth == 16) png_set_scale_16(png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if ((colour & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "row");
}

void pngRow(png_structp png, png_bytep row, png_uint_32 number, int) {
    auto* job = static_cast<PngJob*>(png_get_progressive_ptr(png));
    if (job->stop && job->stop->load(std::memory_order_relaxed)) png_error(png, "stopped");
    if (row && number < job->height)
        png_progressive_combine_row(png, job->pixels + number * job->stride, row);
}

void pngEnd(png_structp png, png_infop) {
    static_cast<PngJob*>(png_get_progressive_ptr(png))->ended = true;
}

// Only plain values in this frame: libpng reports errors by longjmp.
[[gnu::noinline]] bool readPngPixels(PngJob& job, const unsigned char* data,
                                     const std::pair<size_t, size_t>* pieces, size_t count) {
    if (setjmp(png_jmpbuf(job.png)) != 0) return false;
    png_set_progressive_read_fn(job.png, &job, pngInfo, pngRow, pngEnd);
    png_process_data(job.png, job.info, const_cast<unsigned char*>(data), 8);
    for (size_t i = 0; i < count && !job.ended; ++i)
        png_process_data(job.png, job.info, const_cast<unsigned char*>(data + pieces[i].first),
                         pieces[i].second);
    return job.ended;
}

std::shared_ptr<Image> decodePng(std::string_view bytes, uint64_t maxPixels, Image::Decoding& d,
                                 const std::atomic<bool>* stop) {
    uint32_t width = 0, height = 0;
    if (!readPngHeader(bytes, width, height)) return nullptr;
    if (!fits(width, height, maxPixels)) {
        d.verdict = Image::Header::TooLarge;
        return nullptr;
    }
    d.verdict = Image::Header::Fits;
    std::vector<std::pair<size_t, size_t>> kept;
    const Walk walk = walkPng(bytes, kept, d);
    if (walk == Walk::TooManyChunks) d.overBudget = true;
    if (walk != Walk::Ok) return nullptr;
    for (const auto& piece : kept)
        d.bytesRead += piece.second;
    auto out = std::make_shared<Image>(int(width), int(height));
    PngJob job{};
    job.png = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, nullptr, [](png_structp png, png_const_charp) { png_longjmp(png, 1); },
        [](png_structp, png_const_charp) {});
    if (!job.png) return nullptr;
    job.info = png_create_info_struct(job.png);
    job.pixels = out->data();
    job.stride = size_t(out->stride());
    job.width = width;
    job.height = height;
    job.stop = stop;
    const bool read = job.info && readPngPixels(job, reinterpret_cast<const unsigned char*>(bytes.data()),
                                                kept.data(), kept.size());
    png_destroy_read_struct(&job.png, job.info ? &job.info : nullptr, nullptr);
    if (!read) return nullptr;
    for (int y = 0; y < out->height(); ++y)
        premultiply(out->data() + y * out->stride(), size_t(out->width()));
    return out;
}

// ---- JPEG -------------------------------------------------------------------------------------

// libjpeg reports errors by longjmp: the functions that call into it keep only plain values in
// their frames, and a warning (damaged data) ends the decoding as an error does.
struct JpegJob {
    struct Errors {
        jpeg_error_mgr mgr;
        std::jmp_buf* jump;
    };
    struct Progress {
        jpeg_progress_mgr mgr;
        const std::atomic<bool>* stop;
        bool overBudget;
    };
    jpeg_decompress_struct info;
    Errors errors;
    Progress progress;
};

[[noreturn]] void jpegFail(j_common_ptr info) {
    std::longjmp(*reinterpret_cast<JpegJob::Errors*>(info->err)->jump, 1);
}

// Called by libjpeg before each row of blocks it reads and at each scan it begins.
void jpegProgress(j_common_ptr info) {
    auto* progress = reinterpret_cast<JpegJob::Progress*>(info->progress);
    if (progress->stop && progress->stop->load(std::memory_order_relaxed)) jpegFail(info);
    if (info->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > Image::kMaxJpegScans) {
        progress->overBudget = true;
        jpegFail(info);
    }
}

void startJpeg(JpegJob& job, std::string_view bytes, const std::atomic<bool>* stop) {
    std::memset(&job, 0, sizeof job);
    job.info.err = jpeg_std_error(&job.errors.mgr);
    job.errors.mgr.error_exit = jpegFail;
    job.errors.mgr.emit_message = [](j_common_ptr info, int level) {
        if (level < 0) jpegFail(info);
    };
    job.errors.mgr.output_message = [](j_common_ptr) {};
    jpeg_create_decompress(&job.info);
    job.progress.mgr.progress_monitor = jpegProgress;
    job.progress.stop = stop;
    job.info.progress = &job.progress.mgr;
    jpeg_mem_src(&job.info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 (unsigned long)bytes.size());
}

[[gnu::noinline]] bool readJpegHeader(JpegJob& job) {
    std::jmp_buf jump;
    job.errors.jump = &jump;
    if (setjmp(jump) != 0) return false;
    return jpeg_read_header(&job.info, TRUE) == JPEG_HEADER_OK;
}

[[gnu::noinline]] bool readJpegPixels(JpegJob& job, JSAMPARRAY rows) {
    std::jmp_buf jump;
    job.errors.jump = &jump;
    if (setjmp(jump) != 0) return false;
    job.info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&job.info);
    if (job.info.output_width != job.info.image_width || job.info.output_height != job.info.image_height)
        return false;
    while (job.info.output_scanline < job.info.output_height)
        jpeg_read_scanlines(&job.info, rows + job.info.output_scanline,
                            job.info.output_height - job.info.output_scanline);
    jpeg_finish_decompress(&job.info);
    return true;
}

std::shared_ptr<Image> decodeJpeg(std::string_view bytes, uint64_t maxPixels, Image::Decoding& d,
                                  const std::atomic<bool>* stop) {
    JpegJob job;
    startJpeg(job, bytes, stop);
    std::shared_ptr<Image> out;
    if (readJpegHeader(job) && job.info.image_width > 0 && job.info.image_height > 0) {
        if (!fits(job.info.image_width, job.info.image_height, maxPixels)) {
            d.verdict = Image::Header::TooLarge;
        } else {
            d.verdict = Image::Header::Fits;
            auto img = std::make_shared<Image>(int(job.info.image_width), int(job.info.image_height));
            std::vector<JSAMPROW> rows(size_t(img->height()));
            for (size_t y = 0; y < rows.size(); ++y)
                rows[y] = img->data() + y * size_t(img->stride());
            if (readJpegPixels(job, rows.data())) out = img;
        }
    }
    d.scans = job.info.input_scan_number;
    d.overBudget = job.progress.overBudget;
    d.bytesRead = bytes.size() - (job.info.src ? job.info.src->bytes_in_buffer : bytes.size());
    jpeg_destroy_decompress(&job.info);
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

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// From this size on, pixels are mapped on huge pages: a frame of the window (4 MB) or a banner
// (1.1 MB) is otherwise first touched a 4 kB page at a time, each a fault of its own, which costs
// a fresh frame some 15 ms on a virtual machine and well under 1 ms in two huge pages. What the
// last huge page holds past the pixels is resident but unused, so only images that fill their
// huge pages to within an eighth go there (a frame of the window: 5 % unused); a banner of 1.1 MB
// would hold 2 MB, and the picture caches count pixels, not pages.
constexpr size_t kHugePixelsFrom = size_t(1) << 20;
bool fillsItsHugePages(size_t bytes) {
    const size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    return bytes >= kHugePixelsFrom && (length - bytes) * 8 <= bytes;
}
std::atomic<size_t> mappedBytes{0};

// `bytes` of zeroed pixels on pages of their own, aligned to huge pages and advised to use them;
// sets `length` to what was mapped. Null when no mapping is made (the caller calloc's instead).
unsigned char* mapPixels(size_t bytes, size_t& length) {
    length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    // One huge page more, to cut an aligned start out of the mapping.
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
    if (aligned > start) munmap(raw, aligned - start);
    if (size_t tail = (start + length + kHugePage) - (aligned + length))
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    auto* pixels = reinterpret_cast<unsigned char*>(aligned);
    madvise(pixels, length, MADV_HUGEPAGE);
    mappedBytes.fetch_add(length, std::memory_order_relaxed);
    return pixels;
}

} // namespace

namespace detail {

void unmapPixels(unsigned char* p, size_t length) {
    munmap(p, length);
    mappedBytes.fetch_sub(length, std::memory_order_relaxed);
}

} // namespace detail

size_t Image::mappedPixelBytes() {
    return mappedBytes.load(std::memory_order_relaxed);
}

Image::Image(int width, int height, double scale_)
    : scale{scale_}, width_{std::max(0, width)}, height_{std::max(0, height)} {
    stride_ = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, std::max(1, width_));
    const size_t bytes = size_t(stride_) * size_t(std::max(1, height_));
    // The sanitizers watch calloc'd pixels (overruns, leaks); their builds keep every image there.
    if (!BREVANTO_ASAN && fillsItsHugePages(bytes)) {
        size_t length = 0;
        if (unsigned char* pixels = mapPixels(bytes, length)) {
            data_ = std::unique_ptr<unsigned char, Free>(pixels, Free{true, length});
            return;
        }
    }
    data_.reset(static_cast<unsigned char*>(std::calloc(bytes, 1)));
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

Image::Header Image::readHeader(std::string_view bytes, uint64_t maxPixels, int* width, int* height) {
    uint64_t w = 0, h = 0;
    if (isPng(bytes)) {
        uint32_t pw = 0, ph = 0;
        if (!readPngHeader(bytes, pw, ph)) return Header::NotAnImage;
        w = pw;
        h = ph;
    } else if (isJpeg(bytes)) {
        JpegJob job;
        startJpeg(job, bytes, nullptr);
        if (readJpegHeader(job)) {
            w = job.info.image_width;
            h = job.info.image_height;
        }
        jpeg_destroy_decompress(&job.info);
    }
    if (w == 0 || h == 0) return Header::NotAnImage;
    if (width) *width = int(std::min<uint64_t>(w, INT32_MAX));
    if (height) *height = int(std::min<uint64_t>(h, INT32_MAX));
    return fits(w, h, maxPixels) ? Header::Fits : Header::TooLarge;
}

std::shared_ptr<Image> Image::decode(std::string_view bytes, uint64_t maxPixels, Decoding* decoding,
                                     const std::atomic<bool>* stop) {
    Decoding d;
    std::shared_ptr<Image> image;
    if (isPng(bytes))
        image = decodePng(bytes, maxPixels, d, stop);
    else if (isJpeg(bytes))
        image = decodeJpeg(bytes, maxPixels, d, stop);
    if (decoding) *decoding = d;
    return image;
}

std::shared_ptr<Image> Image::fromData(std::string_view bytes, uint64_t maxPixels) {
    return decode(bytes, maxPixels);
}

std::shared_ptr<Image> Image::fromFile(const std::string& path, uint64_t maxPixels) {
    std::string bytes;
    if (!base::Paths::readFile(path, bytes, kMaxFileBytes)) return nullptr;
    auto img = fromData(bytes, maxPixels);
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
    // Never written through a link, nor into a FIFO or a device standing at `path`.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    for (size_t off = 0; ok && off < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) off += size_t(n);
    }
    return ::close(fd) == 0 && ok;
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
