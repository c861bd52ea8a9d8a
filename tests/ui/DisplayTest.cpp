// The display's "needs display": every change of what a view draws says so, setting a property to
// the value it has does not, drawing a frame says nothing, and what moves with time asks for its
// next frame until it stops.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "ui/ActivityIndicator.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Display.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LayerAnimation.h"
#include "ui/PageControl.h"
#include "ui/Renderer.h"
#include "ui/Switch.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/UiDriver.h"
#include "ui/View.h"
#include "ui/Window.h"

using namespace ui;
using gfx::Color;
using gfx::Rect;

namespace {

// A small window of the platform's views, drawn once so nothing is left to mark.
struct Screen {
    // Every view is made fresh for each Screen, and each test builds its own Screen. The change
    // lambdas reach the same objects that the constructor adds to root.
    std::shared_ptr<Window> root = std::make_shared<Window>(Rect{0, 0, 200, 300});
    std::shared_ptr<View> box = std::make_shared<View>(Rect{10, 10, 50, 50});
    std::shared_ptr<Label> label = std::make_shared<Label>(Rect{10, 70, 180, 20});
    std::shared_ptr<ImageView> picture = std::make_shared<ImageView>(Rect{10, 100, 20, 20});
    std::shared_ptr<Switch> toggle = std::make_shared<Switch>(Rect{10, 130, 51, 31});
    std::shared_ptr<PageControl> pages = std::make_shared<PageControl>(Rect{10, 170, 100, 20});
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{10, 200, 180, 30});
    std::shared_ptr<TableViewCell> cell =
        std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
    std::shared_ptr<ShapeLayer> ring = std::make_shared<ShapeLayer>();
    std::shared_ptr<Button> button = Button::create(Rect{100, 130, 80, 30});
    Screen() {
        // Shown, as a key window is, without joining the application's windows.
        root->hidden = false;
        root->setBackgroundColor(Color::white());
        box->setBackgroundColor(Color::rgb(200, 40, 40));
        label->setText("标题");
        picture->image = std::make_shared<gfx::Image>(4, 4, 2.0);
        pages->setNumberOfPages(3);
        cell->setFrame({0, 240, 200, 44});
        ring->path = gfx::Path::oval({0, 0, 20, 20});
        ring->strokeColor = Color::black();
        box->layer.addSublayer(ring);
        button->setTitle("确定");
        // box goes in first. That is why "a subview brought to the front" really reorders the
        // subviews; if box were already on top, that change would set nothing new.
        for (const auto& v :
             std::vector<std::shared_ptr<View>>{box, label, picture, toggle, pages, field, cell, button})
            root->addSubview(v);
        // Drawing here clears every mark the setup made. The ASSERT_FALSE before each change, and
        // every same-value check, depend on it.
        draw();
    }
    // A frame as a host draws it.
    void draw() {
        // Layout runs before beginFrame, and rendering at scale 2.0 runs between beginFrame and
        // endFrame. DrawingAFrameSaysNothingChanged checks that this sequence leaves nothing
        // marked.
        root->layoutIfNeeded();
        Display::beginFrame();
        Renderer::render(*root, 2.0);
        Display::endFrame();
    }
};

// Pairs a text used in failure messages with a mutation applied to a freshly drawn Screen.
struct Change {
    const char* what;
    std::function<void(Screen&)> change;
};

// Each entry must leave needsFrame true. Direct member writes (backgroundColor, hidden, text,
// font, layer fields) are listed beside the setters, so plain assignments have to mark just as
// setters do. The two status bar entries touch the shared Application rather than the Screen.
std::vector<Change> changes() {
    return {
        {"a background colour", [](Screen& s) { s.box->setBackgroundColor(Color::black()); }},
        {"a background colour set directly", [](Screen& s) { s.box->backgroundColor = Color::black(); }},
        {"hidden", [](Screen& s) { s.box->hidden = true; }},
        {"alpha", [](Screen& s) { s.box->setAlpha(0.5); }},
        {"a frame",
         [](Screen& s) {
             // Moves box 2 points right of its starting frame {10, 10, 50, 50}; its size is
             // unchanged.
             s.box->setFrame({12, 10, 50, 50});
         }},
        {"a bounds origin (scrolling)",
         [](Screen& s) {
             // Only the bounds origin moves (y by 5), as scrolling does; the frame stays where it
             // was.
             s.box->setBounds({0, 5, 50, 50});
         }},
        {"a transform", [](Screen& s) { s.box->setTransform(Transform::scale(2, 2)); }},
        {"a subview added",
         [](Screen& s) {
             s.box->addSubview(std::make_shared<View>(Rect{0, 0, 5, 5}));
         }},
        {"a subview removed", [](Screen& s) { s.picture->removeFromSuperview(); }},
        {"a subview brought to the front", [](Screen& s) { s.root->bringSubviewToFront(s.box.get()); }},
        {"a layout asked for", [](Screen& s) { s.label->setNeedsLayout(); }},
        {"a corner radius", [](Screen& s) { s.box->layer.cornerRadius = 4; }},
        {"a border", [](Screen& s) { s.box->layer.borderWidth = 1; }},
        {"a shadow", [](Screen& s) { s.box->layer.shadowOpacity = 0.3; }},
        {"a shape layer's stroke end", [](Screen& s) { s.ring->strokeEnd = 0.5; }},
        {"a shape layer's path",
         [](Screen& s) {
             // A smaller oval, 10 points across instead of the constructor's 20.
             s.ring->path = gfx::Path::oval({0, 0, 10, 10});
         }},
        {"a layer animation added",
         [](Screen& s) { s.ring->addAnimation(LayerAnimation::basic("strokeEnd", 0, 1, 1), "fill"); }},
        {"a label's text", [](Screen& s) { s.label->text = "新标题"; }},
        {"a label's text appended to", [](Screen& s) { s.label->text += "！"; }},
        {"a label's font", [](Screen& s) { s.label->font = gfx::Font::systemFont(9); }},
        {"a label's colour", [](Screen& s) { s.label->textColor = Color::rgb(1, 2, 3); }},
        {"a label's lines", [](Screen& s) { s.label->numberOfLines = 0; }},
        {"a label's coloured run", [](Screen& s) { s.label->addColor(Color::rgb(255, 0, 0), 0, 1); }},
        {"a picture", [](Screen& s) { s.picture->image = std::make_shared<gfx::Image>(8, 8, 2.0); }},
        {"a picture's tint", [](Screen& s) { s.picture->tintColor = Color::black(); }},
        {"a placeholder to be made",
         [](Screen& s) {
             // Only the mark is checked here. The placeholder test below shows that the maker
             // itself runs only when a frame draws.
             s.picture->setImageWithURLMakingPlaceholder(
                 "", [] { return std::make_shared<gfx::Image>(8, 8, 2.0); });
         }},
        {"a switch turned", [](Screen& s) { s.toggle->setOn(true); }},
        {"a page control's page", [](Screen& s) { s.pages->setCurrentPage(2); }},
        {"a control highlighted", [](Screen& s) { s.toggle->setHighlighted(true); }},
        {"a field's text", [](Screen& s) { s.field->setText("138"); }},
        {"a field's placeholder", [](Screen& s) { s.field->placeholder = "请输入"; }},
        {"a cell selected", [](Screen& s) { s.cell->setSelected(true); }},
        {"a cell's accessory",
         [](Screen& s) { s.cell->accessoryType = TableViewCellAccessory::DisclosureIndicator; }},
        {"the status bar's style",
         [](Screen&) { Application::shared().setStatusBarStyle(StatusBarStyle::LightContent); }},
        {"the status bar hidden", [](Screen&) { Application::shared().statusBarHidden = true; }},
        {"a view's own drawing", [](Screen& s) { s.box->setNeedsDisplay(); }},
        {"a button's title", [](Screen& s) { s.button->setTitle("取消"); }},
        {"a button's title font, set on its label",
         [](Screen& s) { s.button->titleLabel()->font = gfx::Font::systemFont(9); }},
        {"a button pressed", [](Screen& s) { s.button->setHighlighted(true); }},
    };
}

// The same values set again: nothing to draw.
std::vector<Change> sameValues() {
    return {
        {"the same background colour", [](Screen& s) { s.box->setBackgroundColor(Color::rgb(200, 40, 40)); }},
        {"the same frame",
         [](Screen& s) {
             s.box->setFrame({10, 10, 50, 50});
         }},
        {"the same alpha", [](Screen& s) { s.box->setAlpha(1); }},
        {"the same text", [](Screen& s) { s.label->text = "标题"; }},
        {"the same text set", [](Screen& s) { s.label->setText("标题"); }},
        {"the same hidden", [](Screen& s) { s.box->hidden = false; }},
        {"the same stroke end", [](Screen& s) { s.ring->strokeEnd = 1; }},
        {"the same switch state", [](Screen& s) { s.toggle->setOn(false); }},
        {"the same page", [](Screen& s) { s.pages->setCurrentPage(0); }},
    };
}

// SetUp and TearDown reset the shared Application and put the status bar back, and TearDown also
// resets Display. Without this, marks or status bar state left by one test would reach the next.
class DisplayMarks : public ::testing::Test {
protected:
    void SetUp() override {
        Application::shared().reset();
        Application::shared().setStatusBarStyle(StatusBarStyle::Default);
        Application::shared().statusBarHidden = false;
    }
    void TearDown() override {
        Application::shared().reset();
        Application::shared().statusBarHidden = false;
        Display::reset();
    }
    // A member, so the clock scope lasts for the whole test and outlives every Screen built in it.
    testsupport::ManualClockScope clock;
};

TEST_F(DisplayMarks, EveryChangeOfWhatIsDrawnAsksForAFrameAndTheSameValueDoesNot) {
    // Read once. This test never advances the loop, so every needsFrame check asks about the same
    // instant.
    const double now = base::RunLoop::main().now();
    for (const Change& c : changes()) {
        Screen s;
        ASSERT_FALSE(Display::needsFrame(now)) << "before " << c.what;
        c.change(s);
        EXPECT_TRUE(Display::needsFrame(now)) << c.what;
        // The status bar entries change the shared application, not the Screen. Without this
        // reset, a later run would set LightContent over LightContent, mark nothing and fail.
        Application::shared().setStatusBarStyle(StatusBarStyle::Default);
        Application::shared().statusBarHidden = false;
    }
    // No "before" assertion here. The constructor's draw has already cleared the marks, as the
    // first loop checked for every entry.
    for (const Change& c : sameValues()) {
        Screen s;
        c.change(s);
        EXPECT_FALSE(Display::needsFrame(now)) << c.what;
    }
    // A view in no window changes nothing on screen; it is drawn once it joins one.
    Screen s;
    // Text and frame are changed while the label is in no window, and nothing is marked. Adding it
    // to root is what asks for a frame.
    auto away = std::make_shared<Label>(Rect{0, 0, 50, 20});
    away->text = "别处";
    away->setFrame({5, 5, 60, 20});
    EXPECT_FALSE(Display::needsFrame(now));
    s.root->addSubview(away);
    EXPECT_TRUE(Display::needsFrame(now));
}

TEST_F(DisplayMarks, DrawingAFrameSaysNothingChanged) {
    Screen s;
    // Each of these changes the next layout: a shrinking label with overlong text, a field's text,
    // a selected cell. The first draw below therefore has real work to do.
    s.label->adjustsFontSizeToFitWidth = true;
    s.label->text = "一段放不下的很长很长很长很长很长很长的文字";
    s.field->setText("13800138000");
    s.cell->setSelected(true);
    // Taken as a baseline because the counter is only reset in TearDown, not at the start of the
    // test.
    const size_t before = Display::changesWhileDrawing();
    s.draw();
    // The second draw repeats a frame with nothing new. Both draws together must add nothing to
    // the counter and leave needsFrame false.
    s.draw();
    EXPECT_EQ(Display::changesWhileDrawing(), before);
    EXPECT_FALSE(Display::needsFrame(base::RunLoop::main().now()));
}

// A placeholder to be made is made only when a frame shows the view before its picture lands,
// once for every frame until then; one given as a picture is shown as before.
TEST_F(DisplayMarks, APlaceholderIsMadeOnlyForAFrameBeforeThePicture) {
    Screen s;
    int made = 0;
    auto placeholder = std::make_shared<gfx::Image>(6, 6, 2.0);
    auto make = [&] {
        ++made;
        return placeholder;
    };
    auto picture = std::make_shared<gfx::Image>(8, 8, 2.0);
    s.picture->setImageWithURLMakingPlaceholder("", make);
    // The picture lands before any frame is drawn, so the maker is never called and the real
    // picture is what shows.
    s.picture->image = picture;
    s.draw();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(s.picture->shownImage(), picture);

    s.picture->setImageWithURLMakingPlaceholder("", make);
    s.draw();
    s.draw();
    // Two draws without a picture leave the count at one.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(s.picture->shownImage(), placeholder);
    // While the placeholder shows, the fitting size comes from the placeholder image.
    EXPECT_EQ(s.picture->sizeThatFits({100, 100}), placeholder->size());
    s.picture->image = picture;
    EXPECT_EQ(s.picture->shownImage(), picture);

    // A placeholder given as an image shows at once, with no draw and no maker call.
    s.picture->setImageWithURL("", placeholder);
    EXPECT_EQ(s.picture->shownImage(), placeholder);
    s.picture->image = nullptr;
    s.draw();
    EXPECT_EQ(s.picture->shownImage(), nullptr);
    // Clearing the picture and drawing calls the earlier maker no more.
    EXPECT_EQ(made, 1);
}

TEST_F(DisplayMarks, WhatMovesAsksForFramesUntilItStops) {
    auto& loop = base::RunLoop::main();
    Screen s;
    // A view animation: frames while it runs, then one at its end and none after.
    View::animate(0.3, [&] { s.box->setFrame({100, 10, 50, 50}); });
    int frames = 0;
    for (int i = 0; i < 60; ++i) {
        if (Display::needsFrame(loop.now())) {
            s.draw();
            ++frames;
        }
        loop.advance(1.0 / 60);
    }
    // 0.3 s at 60 steps a second is 18 frames, plus at most a closing frame or two at the end,
    // hence 18 to 20.
    EXPECT_GE(frames, 18);
    EXPECT_LE(frames, 20);
    EXPECT_FALSE(Display::needsFrame(loop.now()));

    // A layer animation the same way; its kept last value asks for nothing more.
    auto fill = LayerAnimation::basic("strokeEnd", 0, 1, 0.5);
    fill->removedOnCompletion = false;
    fill->fillMode = FillMode::Forwards;
    s.ring->addAnimation(fill, "fill");
    frames = 0;
    for (int i = 0; i < 60; ++i) {
        if (Display::needsFrame(loop.now())) {
            s.draw();
            ++frames;
        }
        loop.advance(1.0 / 60);
    }
    // 0.5 s at 60 steps a second gives 30 frames, with room for one or two at the end.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 32);
    EXPECT_FALSE(Display::needsFrame(loop.now()));

    // A spinner: a frame at each of its twelve steps a second, none once it stops.
    auto spinner = std::make_shared<ActivityIndicator>();
    s.root->addSubview(spinner);
    spinner->startAnimating();
    frames = 0;
    // Steps of 1/120 s, finer than the spinner's own rate, so each of its twelve steps in the
    // second is seen once.
    for (int i = 0; i < 120; ++i) {
        if (Display::needsFrame(loop.now())) {
            s.draw();
            ++frames;
        }
        loop.advance(1.0 / 120);
    }
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 13);
    spinner->stopAnimating();
    // One frame after stopping. The second of advancing that follows must then ask for nothing.
    s.draw();
    loop.advance(1);
    EXPECT_FALSE(Display::needsFrame(loop.now()));
}

} // namespace
