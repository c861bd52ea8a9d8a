// One drawing path for both hosts: the window's frame, drawn into the last frame's picture, is the
// same picture a screenshot draws, popups drawn above all included (a toast over an alert stays on
// top in the window as in the headless shots).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gfx/Image.h"
#include "ui/Renderer.h"
#include "ui/View.h"

using namespace ui;
using gfx::Color;
using gfx::Rect;

namespace {

std::shared_ptr<View> box(const Rect& frame, Color background) {
    auto v = std::make_shared<View>(frame);
    v->setBackgroundColor(background);
    return v;
}

TEST(DrawingPath, AToastOverAPopupIsOnTopInTheWindowsFrameAsInAScreenshot) {
    // A screen holding a toast (drawn above all), and an alert's dimming and box added after it.
    auto window = box({0, 0, 200, 300}, Color::black());
    auto screen = box({0, 0, 200, 300}, Color::white());
    auto toast = box({50, 200, 100, 30}, Color::rgb(40, 40, 40));
    toast->drawsAboveAll = true;
    screen->addSubview(toast);
    window->addSubview(screen);
    auto dimming = box({0, 0, 200, 300}, Color::black().withAlpha(0.4));
    dimming->addSubview(box({20, 120, 160, 140}, Color::rgb(250, 250, 250)));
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

} // namespace
