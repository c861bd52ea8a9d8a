// The desktop window's scale and place on displays of several sizes: the largest of 2, 1.5, 1.25, 1,
// 0.75 and 0.5 at which the window, its title bar and borders included, fits the display's usable area
// (the smallest when none does); a scale asked for whatever the display; centred in the area and
// never above it.
#include <gtest/gtest.h>

#include <iterator>

#include "WindowFit.h"

namespace {

TEST(WindowFit, TheLargestScaleThatFitsTheUsableAreaTitleBarIncluded) {
    const sim::WindowFrame frame; // a 40-pixel title bar and 2-pixel borders
    struct Case {
        const char* display;
        sim::PixelRect usable;
        double scale;
    };
    const Case cases[] = {
        // 1334 rows and 42 of frame: 2 fits from 1376 rows up.
        {"2560×1440, a 32-pixel panel", {0, 32, 2560, 1408}, 2},
        {"1920×1440", {0, 0, 1920, 1440}, 2},
        {"exactly 2 with its frame", {0, 0, 754, 1376}, 2},
        {"one row short of 2", {0, 0, 754, 1375}, 1.5},
        {"1920×1080, a 27-pixel panel", {0, 27, 1920, 1053}, 1.5},
        // 833 rows at 1.25 (468 columns): 875 with the frame.
        {"1920×1080, a 48-pixel panel", {0, 48, 1920, 1032}, 1.25},
        {"1280×1024 bare", {0, 0, 1280, 1024}, 1.25},
        {"1280×1024, a panel", {0, 24, 1280, 1000}, 1.25},
        {"too narrow for 1.5", {0, 0, 565, 1400}, 1.25},
        {"exactly 1.25 with its frame", {0, 0, 472, 875}, 1.25},
        {"one row short of 1.25", {0, 0, 472, 874}, 1},
        {"one column short of 1.25", {0, 0, 471, 1400}, 1},
        {"1366×768, a 27-pixel panel", {0, 27, 1366, 741}, 1},
        // 709 rows at 1; 542 at 0.75; 376 at 0.5.
        {"exactly 1 with its frame", {0, 0, 379, 709}, 1},
        {"one row short of 1", {0, 0, 379, 708}, 0.75},
        {"800×600", {0, 0, 800, 600}, 0.75},
        {"1280×720, a 27-pixel panel", {0, 27, 1280, 693}, 0.75},
        {"1024×768, a 100-pixel panel", {0, 100, 1024, 668}, 0.75},
        {"640×480", {0, 0, 640, 480}, 0.5},
        {"320×240: nothing fits", {0, 0, 320, 240}, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        const auto placed = sim::placeWindow(375, 667, c.usable, frame, 0);
        EXPECT_EQ(placed.scale, c.scale);
        // The content at whole pixels of the screen (no part-pixel at the end).
        EXPECT_EQ(placed.content.width, int(375 * c.scale));
        EXPECT_EQ(placed.content.height, int(667 * c.scale));
        // The whole screen is on the display whenever a scale lets it be.
        if (c.scale > sim::kWindowScales[std::size(sim::kWindowScales) - 1]) {
            EXPECT_LE(placed.content.height + frame.top + frame.bottom, c.usable.height);
            EXPECT_LE(placed.content.width + frame.left + frame.right, c.usable.width);
        }
        // The title bar's top is in the area, and so is all of a window that fits.
        EXPECT_GE(placed.content.y - frame.top, c.usable.y);
        EXPECT_GE(placed.content.x - frame.left, c.usable.x);
        if (placed.content.height + frame.top + frame.bottom <= c.usable.height) {
            EXPECT_LE(placed.content.y + placed.content.height + frame.bottom, c.usable.y + c.usable.height);
            EXPECT_LE(placed.content.x + placed.content.width + frame.right, c.usable.x + c.usable.width);
        }
    }
}

TEST(WindowFit, AScaleAskedForIsKeptAndTheWindowCentred) {
    const sim::WindowFrame frame;
    // 1.5 on a 1920×1080 display with a top panel: 562 × 1000, centred under the panel.
    auto placed = sim::placeWindow(375, 667, {0, 27, 1920, 1053}, frame, 1.5);
    EXPECT_EQ(placed.scale, 1.5);
    EXPECT_EQ(placed.content.width, 562);
    EXPECT_EQ(placed.content.height, 1000);
    EXPECT_EQ(placed.content.x, (1920 - 566) / 2 + 2);
    EXPECT_EQ(placed.content.y, 27 + (1053 - 1042) / 2 + 40);
    // 2 on a display too small for it: asked for, so kept, with its title bar at the area's top.
    placed = sim::placeWindow(375, 667, {0, 24, 1280, 1000}, frame, 2);
    EXPECT_EQ(placed.scale, 2);
    EXPECT_EQ(placed.content.height, 1334);
    EXPECT_EQ(placed.content.y, 24 + 40);
    EXPECT_EQ(placed.content.x, (1280 - 754) / 2 + 2);
    // A display placed right of another: the window stays on it.
    placed = sim::placeWindow(375, 667, {1920, 0, 1280, 1024}, frame, 0);
    EXPECT_EQ(placed.scale, 1.25);
    EXPECT_GE(placed.content.x, 1920);
}

} // namespace
