#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>

#include "base/Sanitizers.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "hostile/HostilePictures.h"

using namespace gfx;

namespace {

std::shared_ptr<Image> checkerboard(int w, int h) {
    auto img = std::make_shared<Image>(w, h);
    Canvas c(*img);
    c.fillRect({0, 0, double(w), double(h)}, Color::rgb(255, 0, 0));
    c.fillRect({0, 0, double(w) / 2, double(h) / 2}, Color::rgb(0, 0, 255));
    return img;
}

// A real PNG whose header says `width` × `height` (its checksum made good), for the checks made
// on the header alone: a picture that size could not even be made here.
std::string pngSaying(uint32_t width, uint32_t height) {
    std::string bytes = Image(1, 1).pngData();
    // Signature (8), then the header chunk: length (4), "IHDR" (4), width, height, ..., CRC.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = char((width >> (24 - 8 * i)) & 0xFF);
        bytes[20 + i] = char((height >> (24 - 8 * i)) & 0xFF);
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 12 + 4 + 13; ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

} // namespace

TEST(Image, PngRoundTripKeepsPixelsAndAlpha) {
    auto img = std::make_shared<Image>(4, 3);
    {
        Canvas c(*img);
        c.fillRect({0, 0, 2, 3}, Color::rgb(10, 200, 30));
        c.fillRect({2, 0, 2, 3}, Color::rgb(255, 255, 255, 0.5));
    }
    auto back = Image::fromData(img->pngData());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 4);
    EXPECT_EQ(back->height(), 3);
    Color left = back->pixel(0, 0);
    EXPECT_NEAR(left.g, 200 / 255.0, 0.01);
    EXPECT_NEAR(left.a, 1.0, 0.001);
    Color right = back->pixel(3, 2);
    EXPECT_NEAR(right.a, 0.5, 0.01);
    EXPECT_NEAR(right.r, 1.0, 0.02);
}

TEST(Image, JpegEncodesAtQualityAndDecodes) {
    auto img = checkerboard(64, 48);
    std::string low = img->jpegData(0.1), high = img->jpegData(1.0);
    ASSERT_FALSE(low.empty());
    EXPECT_LT(low.size(), high.size());
    auto back = Image::fromData(high);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 64);
    EXPECT_EQ(back->height(), 48);
    Color tl = back->pixel(2, 2), br = back->pixel(60, 40);
    EXPECT_GT(tl.b, 0.9);
    EXPECT_GT(br.r, 0.9);
}

TEST(Image, JpegDropsAlphaOntoWhite) {
    Image clear(8, 8);
    auto back = Image::fromData(clear.jpegData(0.9));
    ASSERT_TRUE(back);
    EXPECT_GT(back->pixel(4, 4).r, 0.95);
}

TEST(Image, UndecodableDataGivesNull) {
    for (const std::string& bytes :
         {std::string(), std::string("hello"), std::string("\x89PNG\r\n\x1a\n garbage", 17),
          std::string("\xff\xd8\xff\xe0 broken", 11)})
        EXPECT_EQ(Image::fromData(bytes), nullptr);
}

// A picture's header is read before its pixels: past the budget it is refused without decoding,
// PNG and JPEG alike; what is not a picture says so.
TEST(Image, PicturesPastThePixelBudgetAreRefusedBeforeDecoding) {
    Image source(100, 50);
    for (const std::string& bytes : {source.pngData(), source.jpegData(0.8)}) {
        int w = 0, h = 0;
        EXPECT_EQ(Image::readHeader(bytes, 5000, &w, &h), Image::Header::Fits);
        EXPECT_EQ(w, 100);
        EXPECT_EQ(h, 50);
        EXPECT_TRUE(Image::fromData(bytes, 5000));
        EXPECT_EQ(Image::readHeader(bytes, 4999), Image::Header::TooLarge);
        EXPECT_EQ(Image::fromData(bytes, 4999), nullptr);
    }
    // A side longer than can be drawn is refused, however few its pixels.
    EXPECT_EQ(Image::readHeader(pngSaying(32767, 1), Image::kMaxPixels), Image::Header::Fits);
    EXPECT_EQ(Image::readHeader(pngSaying(32768, 1), Image::kMaxPixels), Image::Header::TooLarge);
    EXPECT_EQ(Image::readHeader(pngSaying(1, 32768), Image::kMaxPixels), Image::Header::TooLarge);
    EXPECT_EQ(Image::readHeader("hello", Image::kMaxPixels), Image::Header::NotAnImage);
    EXPECT_EQ(Image::readHeader(std::string("\x89PNG\r\n\x1a\n garbage", 17), Image::kMaxPixels),
              Image::Header::NotAnImage);
}

// Past its pixels, a picture's decoding keeps to a budget of work: a progressive JPEG to its scans
// (refused at the one past kMaxJpegScans, before that scan's pass over the blocks), a PNG to the
// chunks that make its pixels (compressed texts stepped over, never inflated) and to kMaxPngChunks
// chunks in all.
TEST(Image, DecodersKeepToTheirBudgetsOfWork) {
    Image::Decoding plain;
    const std::string png = Image(16, 16).pngData();
    const auto plainImage = Image::decode(png, Image::kMaxScreenPixels, &plain);
    ASSERT_TRUE(plainImage);
    struct Case {
        const char* name;
        std::string bytes;
        bool decodes;
        int scans;  // JPEG: scans begun
        int chunks; // PNG: chunks stepped through
    };
    const int textChunks = 40;
    const std::vector<Case> cases = {
        {"ten scans", hostile::manyScanJpeg(64, 48, 10), true, 10, 0},
        {"scans at the budget", hostile::manyScanJpeg(64, 48, Image::kMaxJpegScans), true,
         Image::kMaxJpegScans, 0},
        {"a scan past it", hostile::manyScanJpeg(64, 48, Image::kMaxJpegScans + 50), false,
         Image::kMaxJpegScans + 1, 0},
        // The budget itself, in scans: 99 are shown, and 101 are refused at the 101st.
        {"ninety-nine scans", hostile::manyScanJpeg(64, 48, 99), true, 99, 0},
        {"a hundred and one scans", hostile::manyScanJpeg(64, 48, 101), false, 101, 0},
        {"compressed texts", hostile::textChunkPng(16, 16, textChunks, 1u << 20), true, 0,
         plain.chunks + textChunks},
        {"chunks at the budget", hostile::chunkFloodPng(16, 16, Image::kMaxPngChunks - plain.chunks), true, 0,
         Image::kMaxPngChunks},
        {"a chunk past it", hostile::chunkFloodPng(16, 16, Image::kMaxPngChunks - plain.chunks + 50), false,
         0, Image::kMaxPngChunks + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image::Decoding d;
        const auto image = Image::decode(c.bytes, Image::kMaxScreenPixels, &d);
        EXPECT_EQ(image != nullptr, c.decodes);
        EXPECT_EQ(d.overBudget, !c.decodes);
        EXPECT_EQ(d.verdict, Image::Header::Fits);
        EXPECT_EQ(d.scans, c.scans);
        EXPECT_EQ(d.chunks, c.chunks);
        // A refused picture is left before its end, a PNG's texts are never read.
        if (!c.decodes || c.chunks > 0) EXPECT_LT(d.bytesRead, c.bytes.size());
        if (image && c.chunks > 0) {
            // Only the chunks that make the pixels reach libpng, and the pixels are the same.
            EXPECT_EQ(d.bytesRead, plain.bytesRead);
            EXPECT_EQ(std::memcmp(image->data(), plainImage->data(), plainImage->byteSize()), 0);
        }
    }
}

// The process may end while a picture is being decoded: told to stop, a decoding ends at its next
// row (of blocks, for a JPEG).
TEST(Image, ADecodingToldToStopEndsAtOnce) {
    const std::string jpeg = hostile::manyScanJpeg(256, 256, 60);
    const std::string png = checkerboard(256, 256)->pngData();
    std::atomic<bool> stop{true};
    for (const std::string& bytes : {jpeg, png}) {
        ASSERT_TRUE(Image::decode(bytes, Image::kMaxScreenPixels));
        Image::Decoding d;
        EXPECT_EQ(Image::decode(bytes, Image::kMaxScreenPixels, &d, &stop), nullptr);
        EXPECT_LE(d.scans, 1);
        EXPECT_FALSE(d.overBudget);
    }
}

// Picture files are read only when they are regular files: a link is not followed, a FIFO is not
// waited on; a picture is never written through a link.
TEST(Image, PictureFilesAreReadAndWrittenOnlyAsRegularFiles) {
    const auto dir = std::filesystem::temp_directory_path() / ("gfx_files_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(checkerboard(8, 8)->writePng((dir / "real.png").string()));
    std::filesystem::create_symlink(dir / "real.png", dir / "link.png");
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    EXPECT_TRUE(Image::fromFile((dir / "real.png").string()));
    EXPECT_EQ(Image::fromFile((dir / "link.png").string()), nullptr);
    EXPECT_EQ(Image::fromFile((dir / "fifo.png").string()), nullptr);
    const auto before = std::filesystem::file_size(dir / "real.png");
    EXPECT_FALSE(checkerboard(64, 64)->writePng((dir / "link.png").string()));
    EXPECT_FALSE(checkerboard(64, 64)->writePng((dir / "fifo.png").string()));
    EXPECT_EQ(std::filesystem::file_size(dir / "real.png"), before);
    std::filesystem::remove_all(dir);
}

// Images of a megabyte and more that fill their 2 MB pages to within an eighth (a window's frame)
// have their pixels on huge pages of their own; the rest (a banner of 1.1 MB would hold 2 MB) are
// allocated as before. Either way they start transparent to the last row, take drawing to their
// far corner, and give their pages back when the last holder lets go (in the count the heap checks
// add to the allocator's). Sizes around where that starts, and whole numbers of huge pages.
TEST(Image, LargeImagesStartClearDrawToTheirLastRowAndGiveTheirPagesBack) {
    const size_t before = Image::mappedPixelBytes();
    struct Case {
        int w, h;
        bool mapped; // outside the sanitizer builds
    };
    for (auto [w, h, mapped] : {Case{511, 512, false}, Case{512, 512, false}, Case{750, 375, false},
                                Case{750, 1334, true}, Case{1024, 1025, false}, Case{1024, 1536, true}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        {
            auto img = std::make_shared<Image>(w, h);
            ASSERT_NE(img->data(), nullptr);
            const unsigned char* pixels = img->data();
            const size_t bytes = img->byteSize();
            size_t nonZero = 0;
            for (size_t i = 0; i < bytes; ++i)
                nonZero += pixels[i] != 0;
            EXPECT_EQ(nonZero, 0u);
            {
                Canvas c(*img);
                c.fillRect({double(w) - 2, double(h) - 2, 2, 2}, Color::rgb(0, 255, 0));
            }
            EXPECT_GT(img->pixel(w - 1, h - 1).g, 0.99);
            EXPECT_LT(img->pixel(w - 3, h - 3).a, 0.01);
            if (!BREVANTO_ASAN && mapped)
                EXPECT_GE(Image::mappedPixelBytes(), before + bytes);
            else
                EXPECT_EQ(Image::mappedPixelBytes(), before);
            // A copy through PNG holds the same pixels.
            auto again = Image::fromData(img->pngData());
            ASSERT_TRUE(again);
            EXPECT_GT(again->pixel(w - 1, h - 1).g, 0.99);
        }
        EXPECT_EQ(Image::mappedPixelBytes(), before);
    }
}

TEST(Image, CenterSquareTakesTheMiddle) {
    auto img = std::make_shared<Image>(30, 10);
    {
        Canvas c(*img);
        c.fillRect({0, 0, 30, 10}, Color::black());
        c.fillRect({10, 0, 10, 10}, Color::white());
    }
    auto sq = img->centerSquare();
    EXPECT_EQ(sq->width(), 10);
    EXPECT_EQ(sq->height(), 10);
    EXPECT_GT(sq->pixel(0, 0).r, 0.99);
    EXPECT_GT(sq->pixel(9, 9).r, 0.99);
}

TEST(Image, NamedRefusesPathsAndMissingNames) {
    EXPECT_EQ(Image::named(""), nullptr);
    EXPECT_EQ(Image::named("../etc/passwd"), nullptr);
    EXPECT_EQ(Image::named("no_such_image_anywhere"), nullptr);
}

TEST(Image, NamedKeepsIconsAndSharesLargePicturesOnlyWhileInUse) {
    auto dir = std::filesystem::temp_directory_path() / ("gfx_named_kept_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    checkerboard(40, 40)->writePng((dir / "icon@2x.png").string());
    checkerboard(750, 375)->writePng((dir / "banner@2x.png").string());
    Image::setNamedDirectory(dir.string());

    // An icon is read once and kept.
    const Image* icon = Image::named("icon").get();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(Image::named("icon").get(), icon);

    // A large picture is one picture for everyone showing it, and is let go when nobody does.
    auto banner = Image::named("banner");
    ASSERT_TRUE(banner);
    EXPECT_EQ(Image::named("banner"), banner);
    std::weak_ptr<Image> released = banner;
    banner.reset();
    EXPECT_TRUE(released.expired());
    auto again = Image::named("banner");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), (Size{375, 187.5}));
    EXPECT_EQ(again->pixel(0, 0), checkerboard(750, 375)->pixel(0, 0));

    Image::setNamedDirectory("");
    std::filesystem::remove_all(dir);
}

TEST(Image, NamedReadsDoubleScaleFiles) {
    auto dir = std::filesystem::temp_directory_path() / "gfx_named_test";
    std::filesystem::create_directories(dir);
    checkerboard(20, 20)->writePng((dir / "icon@2x.png").string());
    Image::setNamedDirectory(dir.string());
    auto img = Image::named("icon");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->scale, 2);
    EXPECT_EQ(img->size(), (Size{10, 10}));
    Image::setNamedDirectory("");
    std::filesystem::remove_all(dir);
}
