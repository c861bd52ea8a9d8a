#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "gfx/Canvas.h"
#include "gfx/Image.h"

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
