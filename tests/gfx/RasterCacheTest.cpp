// The canvas's kept coverage masks: a ring stroked, a shape filled or an icon tinted through a
// RasterCache comes out as one drawn afresh (to one level of a channel: the mask is placed to 1/256
// of a pixel), after anything that shapes it changed — and a mask is made again only then. A
// picture drawn scaled is kept at the device's size the same way (to two levels of a channel in
// its partly transparent pixels: it is kept in eight bits where Cairo scales in more).
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "gfx/Canvas.h"

using namespace gfx;

namespace {

constexpr double kPi = std::numbers::pi;

struct Drawing {
    Path path = Path::arc({30, 30}, 22.5, -kPi / 2, kPi, true);
    StrokeStyle stroke;
    Color fill = Color::clear();
    // An icon drawn tinted instead of the path, when set.
    std::shared_ptr<Image> icon;
    Rect iconBox{8, 8, 25, 25};
    double scale = 2;
    Point offset{10, 40};
    bool rotated = false;
    Drawing() {
        stroke.color = Color::rgb(245, 80, 70);
        stroke.width = 2.5;
    }
};

// A small template icon: an opaque disc, at 3x.
std::shared_ptr<Image> makeIcon() {
    auto icon = std::make_shared<Image>(75, 75, 3.0);
    Canvas c(*icon);
    c.fillEllipse({2, 2, 21, 21}, Color::black());
    return icon;
}

// `d` drawn on a white canvas through `cache` (or afresh without one).
std::unique_ptr<Image> draw(const Drawing& d, RasterCache* cache) {
    auto img = std::make_unique<Image>(int(120 * d.scale), int(120 * d.scale), d.scale);
    Canvas c(*img);
    c.clear(Color::white());
    c.translate(d.offset.x, d.offset.y);
    if (d.rotated) {
        c.translate(30, 30);
        cairo_matrix_t m;
        cairo_matrix_init_rotate(&m, 0.3);
        cairo_transform(c.cairo(), &m);
        c.translate(-30, -30);
    }
    if (d.icon) {
        c.drawImageTinted(*d.icon, d.iconBox, d.stroke.color, cache);
    } else {
        c.fillPath(d.path, d.fill, cache);
        c.strokePath(d.path, d.stroke, cache);
    }
    return img;
}

// The largest difference of one channel between two pictures of the same size.
int largestDifference(const Image& a, const Image& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        const unsigned char* ra = a.data() + size_t(y) * size_t(a.stride());
        const unsigned char* rb = b.data() + size_t(y) * size_t(b.stride());
        for (int x = 0; x < a.width() * 4; ++x)
            most = std::max(most, std::abs(int(ra[x]) - int(rb[x])));
    }
    return most;
}

// How many pixels differ from white: how much was drawn.
int drawnPixels(const Image& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const unsigned char* p = img.data() + size_t(y) * size_t(img.stride()) + size_t(x) * 4;
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) ++n;
        }
    return n;
}

// Drawn through `cache` until its mask is made and used, checked against a fresh drawing each time.
void settle(const Drawing& d, RasterCache& cache, const std::string& what) {
    for (int i = 0; i < 3; ++i) {
        auto fresh = draw(d, nullptr);
        auto kept = draw(d, &cache);
        ASSERT_LE(largestDifference(*fresh, *kept), 1) << what << ", drawing " << i;
    }
}

struct Change {
    const char* what;
    std::function<void(Drawing&)> apply;
    bool masksAgain;
};

TEST(RasterCache, AStrokeDrawnAgainTheSameIsLaidDownFromOneMask) {
    Drawing d;
    RasterCache cache;
    auto fresh = draw(d, nullptr);
    EXPECT_GT(drawnPixels(*fresh), 200);
    auto first = draw(d, &cache);
    EXPECT_EQ(cache.masksMade(), 0u) << "a shape seen once is drawn straight";
    EXPECT_EQ(largestDifference(*fresh, *first), 0);
    for (int i = 0; i < 5; ++i) {
        auto again = draw(d, &cache);
        EXPECT_LE(largestDifference(*fresh, *again), 1) << "drawing " << i;
    }
    EXPECT_EQ(cache.masksMade(), 1u);
    EXPECT_TRUE(cache.hasMask());
}

// A shape larger than a kept mask may be (2048 pixels on a side, a million pixels in all) is drawn
// straight every time and keeps no mask; one just within both bounds is masked.
TEST(RasterCache, ShapesPastTheMaskBoundsAreDrawnStraightEveryTime) {
    struct Case {
        const char* what;
        Rect box; // at twice the scale, plus a pixel on each side for antialiasing
        bool masked;
    };
    const Case cases[] = {
        {"a long thin bar", {0, 0, 1100, 4}, false},
        {"a large square", {0, 0, 600, 600}, false},
        {"a bar just within", {0, 0, 1000, 4}, true},
        {"a square just within", {0, 0, 500, 500}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Drawing d;
        d.path = Path::rect(c.box);
        d.fill = Color::rgb(20, 120, 240);
        d.stroke.color = Color::clear();
        d.stroke.width = 0;
        RasterCache cache;
        for (int i = 0; i < 3; ++i) {
            Image img(60, 60, 2);
            Canvas canvas(img);
            canvas.fillPath(d.path, d.fill, &cache);
        }
        EXPECT_EQ(cache.hasMask(), c.masked);
        EXPECT_EQ(cache.masksMade(), c.masked ? 1u : 0u);
    }
}

TEST(RasterCache, WhatShapesTheCoverageMasksAgainAndTheColourDoesNot) {
    const std::vector<Change> changes = {
        {"path",
         [](Drawing& d) {
             d.path = Path::arc({30, 30}, 22.5, -kPi / 2, 0, true);
         },
         true},
        {"stroke width", [](Drawing& d) { d.stroke.width = 5; }, true},
        {"line cap", [](Drawing& d) { d.stroke.cap = LineCap::Round; }, true},
        {"stroke end", [](Drawing& d) { d.stroke.strokeEnd = 0.4; }, true},
        {"stroke start", [](Drawing& d) { d.stroke.strokeStart = 0.3; }, true},
        {"dashes",
         [](Drawing& d) {
             d.stroke.dashes = {4, 2};
         },
         true},
        {"canvas scale", [](Drawing& d) { d.scale = 3; }, true},
        {"a part of a pixel further", [](Drawing& d) { d.offset.x += 0.3; }, true},
        {"whole points further",
         [](Drawing& d) {
             d.offset = {17, 3};
         },
         false},
        {"colour", [](Drawing& d) { d.stroke.color = Color::rgb(19, 184, 245); }, false},
        {"translucent colour", [](Drawing& d) { d.stroke.color = d.stroke.color.withAlpha(0.4); }, false},
    };
    for (const Change& change : changes) {
        Drawing d;
        RasterCache cache;
        settle(d, cache, change.what);
        const size_t before = cache.masksMade();
        change.apply(d);
        settle(d, cache, change.what);
        EXPECT_EQ(cache.masksMade() > before, change.masksAgain) << change.what;
    }
}

TEST(RasterCache, FillsAndTintedIconsFollowWhatTheyDraw) {
    // A filled shape, then its path changed.
    Drawing fill;
    fill.path = Path::oval({6, 6, 48, 40});
    fill.fill = Color::rgb(70, 160, 90);
    fill.stroke.color = Color::clear();
    RasterCache fillCache;
    settle(fill, fillCache, "fill");
    EXPECT_EQ(fillCache.masksMade(), 1u);
    fill.path = Path::roundedRect({6, 6, 48, 40}, 8);
    settle(fill, fillCache, "fill, path changed");
    EXPECT_EQ(fillCache.masksMade(), 2u);

    // A tinted icon: its pixels drawn over (a new version of the image), a new icon at the same
    // address of memory, a box of another size.
    Drawing icon;
    icon.icon = makeIcon();
    RasterCache iconCache;
    settle(icon, iconCache, "icon");
    EXPECT_EQ(iconCache.masksMade(), 1u);
    {
        Canvas c(*icon.icon);
        c.fillRect({0, 0, 25, 8}, Color::black());
    }
    settle(icon, iconCache, "icon drawn over");
    EXPECT_EQ(iconCache.masksMade(), 2u);
    icon.icon.reset();
    icon.icon = std::make_shared<Image>(75, 75, 3.0);
    {
        Canvas c(*icon.icon);
        c.fillRect({4, 10, 17, 5}, Color::black());
    }
    settle(icon, iconCache, "another icon");
    EXPECT_EQ(iconCache.masksMade(), 3u);
    icon.iconBox = {8, 8, 30, 30};
    settle(icon, iconCache, "larger box");
    EXPECT_EQ(iconCache.masksMade(), 4u);
}

TEST(RasterCache, ACanvasThatIsNotAPlainScaleDrawsStraightAndAnimatedShapesAreNotMasked) {
    // Rotated: no mask is made, the drawing is the fresh one.
    Drawing turned;
    turned.rotated = true;
    RasterCache cache;
    for (int i = 0; i < 3; ++i) {
        auto fresh = draw(turned, nullptr);
        auto kept = draw(turned, &cache);
        EXPECT_EQ(largestDifference(*fresh, *kept), 0);
    }
    EXPECT_EQ(cache.masksMade(), 0u);

    // A stroke whose end moves every frame (its drawing animates): never masked, always right.
    Drawing growing;
    RasterCache growingCache;
    for (int i = 1; i <= 10; ++i) {
        growing.stroke.strokeEnd = i / 10.0;
        auto fresh = draw(growing, nullptr);
        auto kept = draw(growing, &growingCache);
        EXPECT_EQ(largestDifference(*fresh, *kept), 0) << "frame " << i;
    }
    EXPECT_EQ(growingCache.masksMade(), 0u);

    // A copy for another owner starts empty and does not share the mask.
    Drawing d;
    RasterCache original;
    settle(d, original, "original");
    RasterCache copy = original.emptyCopy();
    EXPECT_FALSE(copy.hasMask());
    EXPECT_TRUE(original.hasMask());
}

// A picture with opaque and partly transparent pixels, drawn into a box of another size.
struct PictureDrawing {
    std::shared_ptr<Image> picture;
    Rect box{7.5, 9, 45, 31};
    double alpha = 1;
    ContentMode mode = ContentMode::ScaleToFill;
    Point offset{10, 20};
    PictureDrawing() {
        picture = std::make_shared<Image>(64, 48, 2.0);
        Canvas c(*picture);
        c.fillRect({0, 0, 32, 24}, Color::rgb(20, 120, 220));
        c.fillEllipse({4, 4, 16, 14}, Color::rgb(250, 200, 30).withAlpha(0.6));
    }
};

std::unique_ptr<Image> drawPicture(const PictureDrawing& d, RasterCache* cache) {
    auto img = std::make_unique<Image>(200, 160, 2.0);
    Canvas c(*img);
    c.clear(Color::white());
    c.translate(d.offset.x, d.offset.y);
    c.drawImage(*d.picture, d.box, d.alpha, d.mode, cache);
    return img;
}

void settlePicture(const PictureDrawing& d, RasterCache& cache, const std::string& what) {
    for (int i = 0; i < 3; ++i) {
        auto fresh = drawPicture(d, nullptr);
        auto kept = drawPicture(d, &cache);
        ASSERT_LE(largestDifference(*fresh, *kept), 2) << what << ", drawing " << i;
    }
}

TEST(RasterCache, APictureDrawnScaledIsKeptAtTheDevicesSizeAndFollowsWhatItDraws) {
    PictureDrawing d;
    RasterCache cache;
    settlePicture(d, cache, "picture");
    EXPECT_EQ(cache.masksMade(), 1u);
    const std::vector<std::pair<const char*, std::function<void(PictureDrawing&)>>> changes = {
        {"its pixels drawn over",
         [](PictureDrawing& p) {
             Canvas c(*p.picture);
             c.fillRect({0, 0, 32, 6}, Color::rgb(200, 30, 30));
         }},
        {"a box of another size",
         [](PictureDrawing& p) {
             p.box = {7.5, 9, 40, 31};
         }},
        {"another opacity", [](PictureDrawing& p) { p.alpha = 0.5; }},
        {"fitted within the box", [](PictureDrawing& p) { p.mode = ContentMode::ScaleAspectFit; }},
        {"another place within a pixel",
         [](PictureDrawing& p) {
             p.offset = {10.25, 20};
         }},
    };
    size_t made = 1;
    for (const auto& [what, change] : changes) {
        change(d);
        settlePicture(d, cache, what);
        EXPECT_EQ(cache.masksMade(), ++made) << what;
    }
    // Moved by whole pixels: laid down again as it is.
    d.offset = {30.25, 60};
    settlePicture(d, cache, "moved by whole pixels");
    EXPECT_EQ(cache.masksMade(), made);

    // Drawn at the size of its pixels: straight, exactly, nothing kept.
    PictureDrawing unscaled;
    unscaled.box = {8, 9, 32, 24};
    RasterCache straight;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(largestDifference(*drawPicture(unscaled, nullptr), *drawPicture(unscaled, &straight)), 0);
    EXPECT_EQ(straight.masksMade(), 0u);
}

} // namespace
