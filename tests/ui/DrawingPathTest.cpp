// One drawing path for both hosts: the window's frame, drawn into the last frame's picture, is the
// same picture a screenshot draws, popups drawn above all included (a toast over an alert stays on
// top in the window as in the headless shots).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gfx/Image.h"
#include "ui/Renderer.h"
#include "ui/UiDriver.h"
#include "ui/View.h"

using namespace ui;
using gfx::Color;
using gfx::Rect;
using testsupport::filledBox;

namespace {

TEST(DrawingPath, AToastOverAPopupIsOnTopInTheWindowsFrameAsInAScreenshot) {
    // A screen holding a toast (drawn above all), and an alert's dimming and box added after it.
    auto window = filledBox({0, 0, 200, 300}, Color::black());
    auto screen = filledBox({0, 0, 200, 300}, Color::white());
    auto toast = filledBox({50, 200, 100, 30}, Color::rgb(40, 40, 40));
    toast->drawsAboveAll = true;
    screen->addSubview(toast);
    window->addSubview(screen);
    auto dimming = filledBox({0, 0, 200, 300}, Color::black().withAlpha(0.4));
    dimming->addSubview(filledBox({20, 120, 160, 140}, Color::rgb(250, 250, 250)));
    window->addSubview(dimming);

    auto shot = Renderer::render(*window, 2.0);
    // The window's frames: a first one into a new picture, the next into it again.
    std::shared_ptr<gfx::Image> frame;
    Renderer::renderInto(*window, frame, 2.0);
    Renderer::renderInto(*window, frame, 2.0);
    ASSERT_EQ(frame->byteSize(), shot->byteSize());
    EXPECT_EQ(std::memcmp(frame->data(), shot->data(), shot->byteSize()), 0);
    // The toast's own grey, undimmed, over the alert's box.
    for (const auto& picture : {shot, frame}) {
        const Color c = picture->pixel(2 * 100, 2 * 215);
        EXPECT_NEAR(c.r, 40 / 255.0, 1 / 255.0);
    }
}

// At a fractional scale (a window at 1.5 pixels a point) the picture holds the pixels the screen
// covers wholly: its last column and row are the screen's colour, opaque, as every other, in a new
// picture and in a frame drawn into the last one, and the window's own size is the same.
TEST(DrawingPath, AFractionalScaleDrawsTheLastColumnAndRowWhole) {
    const Color blue = Color::rgb(19, 184, 245);
    auto window = filledBox({0, 0, 375, 667}, blue);
    struct Case {
        double scale;
        int width, height;
    };
    for (const Case& c :
         {Case{1.5, 562, 1000}, Case{1.25, 468, 833}, Case{2, 750, 1334}, Case{1, 375, 667}}) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(Renderer::pixelsFor(375, c.scale), c.width);
        EXPECT_EQ(Renderer::pixelsFor(667, c.scale), c.height);
        std::shared_ptr<gfx::Image> frame;
        Renderer::renderInto(*window, frame, c.scale);
        Renderer::renderInto(*window, frame, c.scale);
        for (const auto& picture : {Renderer::render(*window, c.scale), frame}) {
            ASSERT_EQ(picture->width(), c.width);
            ASSERT_EQ(picture->height(), c.height);
            for (int x : {0, c.width - 2, c.width - 1})
                for (int y : {0, c.height - 2, c.height - 1}) {
                    const Color p = picture->pixel(x, y);
                    EXPECT_NEAR(p.a, 1.0, 0.5 / 255) << x << "," << y;
                    EXPECT_NEAR(p.b, blue.b, 1.0 / 255) << x << "," << y;
                }
        }
    }
}

} // namespace
