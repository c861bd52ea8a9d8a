// What opaque subviews wholly cover is left undrawn, and the picture stays exactly the same: each
// tree is drawn with covered drawing left out and with everything drawn, byte for byte equal, and
// into the picture of an earlier frame full of other pixels as into a new one; the cases that must
// leave something out do so while those that must not (a pixel only partly covered, a translucent,
// turned, moving or above-all cover, a cover inside something translucent) draw it. A background
// is left out where opaque subviews cover it, whole or in part: between rows with gaps, under
// boxes nested in clear containers, under a rounded background, within a rounded clip's band.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "ui/ImageView.h"
#include "ui/Renderer.h"
#include "ui/UiDriver.h"
#include "ui/View.h"

using namespace ui;
using gfx::Color;
using gfx::Rect;
using testsupport::filledBox;

namespace {

// A view that draws a cross over itself and counts how often it was drawn.
class Marked : public View {
public:
    using View::View;
    // Counted on each draw call; the second test reads it to tell whether the view was skipped.
    int draws = 0;
    // The cross is drawn over the rect it is handed in a colour none of the boxes use, so a
    // missing or extra draw changes pixels.
    void draw(gfx::Canvas& canvas, const Rect& rect) override {
        ++draws;
        gfx::StrokeStyle s;
        s.color = Color::rgb(200, 40, 160);
        s.width = 3;
        canvas.drawLine({rect.x(), rect.y()}, {rect.maxX(), rect.maxY()}, s);
        canvas.drawLine({rect.maxX(), rect.y()}, {rect.x(), rect.maxY()}, s);
    }
};

const Color kBlack = Color::black();
const Color kGrey = Color::rgb(240, 240, 240);
const Color kWhite = Color::white();
const Color kRed = Color::rgb(230, 60, 50);

// A window-like root, a clear container filling it, and `screen` (the cover) inside.
struct Tree {
    // All three views share the 160 by 200 frame, so the grey screen wholly covers root and
    // container. `under` is added nowhere here; the cases place it in the container before the
    // screen, so it lies beneath it.
    std::shared_ptr<View> root = filledBox({0, 0, 160, 200}, kBlack);
    std::shared_ptr<View> container = filledBox({0, 0, 160, 200}, Color::clear());
    std::shared_ptr<View> screen = filledBox({0, 0, 160, 200}, kGrey);
    std::shared_ptr<Marked> under = std::make_shared<Marked>(Rect{10, 10, 60, 60});
    Tree() {
        root->addSubview(container);
        container->addSubview(screen);
        under->setBackgroundColor(kRed);
    }
};

// `n` rows of `height` filling `list` from the top, white, each with a mark.
void addRows(View& list, int n, double height, double gap = 0) {
    // Row i starts at i * (height + gap): with height 30 and gap 1 the rows sit at 0, 31, 62 and
    // so on; with 30.25, row 1 starts at 30.25, which is 60.5 device pixels at scale 2.
    for (int i = 0; i < n; ++i) {
        auto row = std::make_shared<Marked>(Rect{0, i * (height + gap), list.width(), height});
        row->setBackgroundColor(kWhite);
        list.addSubview(row);
    }
}

struct Case {
    // Printed with each failed expectation to name the case.
    const char* what;
    std::function<std::shared_ptr<View>()> build;
    // A background left out whole; subviews left out; some pixels of a background left out.
    bool backgroundLeftOut;
    bool subviewsLeftOut;
    bool backgroundPartLeftOut;
};

// Each case builds a fresh tree on demand, so no case sees another's changes.
std::vector<Case> cases() {
    return {
        {"a window under its screen, through a clear container", [] { return Tree().root; }, true, false,
         true},
        {"a list's background under rows meeting on whole pixels, scrolled",
         [] {
             // Eight 30-point rows make 240 points of content in a 150-point clipping list; the
             // bounds origin of 45 scrolls to content 45 to 195, which the rows cover on whole
             // pixels, so the grey list background is left out whole.
             auto list = filledBox({0, 20, 160, 150}, kGrey);
             list->setClipsToBounds(true);
             addRows(*list, 8, 30);
             list->setBounds({0, 45, 160, 150});
             auto root = filledBox({0, 0, 160, 200}, kBlack);
             root->addSubview(list);
             return root;
         },
         true, false, true},
        {"rows with a gap between them",
         [] {
             // A 1-point gap below each row leaves grey strips showing, so the background can only
             // be left out in part.
             auto list = filledBox({0, 0, 160, 200}, kGrey);
             addRows(*list, 8, 30, 1);
             return list;
         },
         false, false, true},
        {"rows meeting inside a pixel",
         [] {
             // Row edges fall on half device pixels at scale 2, so those pixels are only partly
             // covered and the background must still be drawn.
             auto list = filledBox({0, 0, 160, 200}, kGrey);
             addRows(*list, 8, 30.25);
             return list;
         },
         false, false, true},
        {"subviews under a cover in a clipping view",
         [] {
             // The screen is moved to the end of the container's subviews, above `under`; as the
             // container clips, `under` is wholly covered and left out.
             Tree t;
             t.container->setBackgroundColor(kRed);
             t.container->setClipsToBounds(true);
             t.container->addSubview(t.under);
             t.screen->removeFromSuperview();
             t.container->addSubview(t.screen);
             return t.root;
         },
         true, true, true},
        {"a subview under a cover reaching out of a view that does not clip",
         [] {
             Tree t;
             // `under` now reaches to 190 by 240, past the screen's 160 by 200, so it is not
             // wholly covered and must be drawn.
             t.under->setFrame({100, 150, 90, 90});
             t.container->addSubview(t.under);
             t.screen->removeFromSuperview();
             t.container->addSubview(t.screen);
             return t.root;
         },
         true, false, true},
        {"a popup above all inside a covered subview",
         [] {
             Tree t;
             t.container->setClipsToBounds(true);
             auto popup = filledBox({5, 5, 40, 30}, kRed);
             // The popup draws above everything, so `under`, its superview, cannot be left out
             // even though the screen covers it.
             popup->drawsAboveAll = true;
             t.under->addSubview(popup);
             t.container->addSubview(t.under);
             t.screen->removeFromSuperview();
             t.container->addSubview(t.screen);
             return t.root;
         },
         true, false, true},
        {"a cover on a part of a pixel",
         [] {
             Tree t;
             // An x of 0.25 points is half a device pixel at scale 2, so the screen's left edge
             // only partly covers its pixel column.
             t.container->setFrame({0.25, 0, 160, 200});
             return t.root;
         },
         false, false, true},
        {"a translucent cover",
         [] {
             Tree t;
             // At alpha 0.5 what lies beneath shows through, so nothing may be left out.
             t.screen->setAlpha(0.5);
             return t.root;
         },
         false, false, false},
        {"a cover of translucent colour",
         [] {
             Tree t;
             t.screen->setBackgroundColor(kGrey.withAlpha(0.9));
             return t.root;
         },
         false, false, false},
        {"a cover with rounded corners",
         [] {
             Tree t;
             // Radius 12 leaves the four corners uncovered.
             t.screen->layer.cornerRadius = 12;
             return t.root;
         },
         false, false, false},
        {"a turned cover",
         [] {
             Tree t;
             // A rotation of 0.1 leaves the cover's rect no longer lined up with the pixels
             // beneath.
             t.screen->setTransform(Transform::rotation(0.1));
             return t.root;
         },
         false, false, false},
        {"a hidden cover",
         [] {
             Tree t;
             t.screen->setHidden(true);
             return t.root;
         },
         false, false, false},
        {"a cover inside a rounded clip",
         [] {
             // The whole Tree sits inside a clip rounded at radius 14, so its corners cut into the
             // cover and nothing beneath is wholly covered.
             auto outer = filledBox({0, 0, 160, 200}, kRed);
             outer->layer.cornerRadius = 14;
             outer->setClipsToBounds(true);
             Tree t;
             outer->addSubview(t.root);
             return outer;
         },
         false, false, true},
        {"boxes a few levels down in clear containers, with gaps and overlaps",
         [] {
             // The boxes sit 15 points into the root, two of them overlapping from 40 to 60; grey
             // shows between them, so only parts of the background are left out.
             auto root = filledBox({0, 0, 160, 200}, kGrey);
             auto clear = filledBox({10, 10, 140, 180}, Color::clear());
             auto deeper = filledBox({5, 5, 130, 170}, Color::clear());
             deeper->addSubview(filledBox({0, 0, 60, 60}, kWhite));
             deeper->addSubview(filledBox({40, 40, 60, 60}, kRed));
             deeper->addSubview(filledBox({0, 110, 130, 60}, kWhite));
             clear->addSubview(deeper);
             root->addSubview(clear);
             return root;
         },
         false, false, true},
        {"a rounded background partly under an opaque subview",
         [] {
             auto root = filledBox({0, 0, 160, 200}, kBlack);
             // Rows of 40 with 10-point gaps start at 0, 50 and 100, covering bands of the rounded
             // card while its corners and gaps still show.
             auto card = filledBox({10, 10, 140, 180}, kWhite);
             card->layer.cornerRadius = 10;
             addRows(*card, 3, 40, 10);
             root->addSubview(card);
             return root;
         },
         false, false, true},
        {"a translucent background under an opaque subview",
         [] {
             auto root = filledBox({0, 0, 160, 200}, kWhite);
             // The veil is red at 0.4 alpha with an opaque grey box inside; under the box the
             // veil's own background may be left out, but the white root behind it may not.
             auto veil = filledBox({0, 0, 160, 200}, kRed.withAlpha(0.4));
             veil->addSubview(filledBox({20, 20, 100, 100}, kGrey));
             root->addSubview(veil);
             return root;
         },
         false, false, true},
        {"an opaque box partly outside its clipping superview",
         [] {
             auto root = filledBox({0, 0, 160, 200}, kGrey);
             auto list = filledBox({0, 50, 160, 100}, kWhite);
             list->setClipsToBounds(true);
             // The box starts 30 points above the clipping list, so only its lower 50 points show,
             // covering that band of the list's background.
             list->addSubview(filledBox({0, -30, 160, 80}, kRed));
             root->addSubview(list);
             return root;
         },
         false, false, true},
        {"an opaque box inside a translucent subview covers nothing under that subview",
         [] {
             auto root = filledBox({0, 0, 160, 200}, kRed);
             // The white box fills `faded`, but `faded` is drawn at 0.5 alpha, so the red root
             // still shows through.
             auto faded = filledBox({0, 0, 160, 200}, Color::clear());
             faded->setAlpha(0.5);
             faded->addSubview(filledBox({0, 0, 160, 200}, kWhite));
             root->addSubview(faded);
             return root;
         },
         false, false, false},
        {"an opaque box drawn above all covers nothing in place",
         [] {
             auto root = filledBox({0, 0, 160, 200}, kRed);
             auto toast = filledBox({0, 0, 160, 200}, kWhite);
             // A box drawn above all is not drawn in its place in the tree, so it hides nothing
             // beneath it there.
             toast->drawsAboveAll = true;
             root->addSubview(toast);
             return root;
         },
         false, false, false},
        {"an opaque box filling a scaled superview: that one's background is left out",
         [] {
             auto root = filledBox({0, 0, 160, 200}, kRed);
             // Scaled by 0.75, the grey view is wholly covered by its white child, so its
             // background is left out, while the red root around it still shows.
             auto scaled = filledBox({0, 0, 160, 200}, kGrey);
             scaled->setTransform(Transform::scale(0.75, 0.75));
             scaled->addSubview(filledBox({0, 0, 160, 200}, kWhite));
             root->addSubview(scaled);
             return root;
         },
         true, false, true},
        {"an opaque picture: what it covers is left out",
         [] {
             auto root = filledBox({0, 0, 160, 200}, kGrey);
             // The 150 by 90 image at scale 2 is 75 by 45 points and the red fill covers all of
             // it; 75:45 equals 100:60, so aspect fit fills the view exactly, and x 10.5 lands on
             // device pixel 21.
             auto picture = std::make_shared<ImageView>(Rect{10.5, 20, 100, 60});
             picture->image = std::make_shared<gfx::Image>(150, 90, 2.0);
             gfx::Canvas(*picture->image).fillRect({0, 0, 75, 45}, kRed);
             picture->contentMode = ContentMode::ScaleAspectFit;
             root->addSubview(picture);
             return root;
         },
         false, false, true},
        {"a picture with transparent pixels covers nothing",
         [] {
             auto root = filledBox({0, 0, 160, 200}, kGrey);
             auto picture = std::make_shared<ImageView>(Rect{10, 20, 100, 60});
             picture->image = std::make_shared<gfx::Image>(200, 120, 2.0);
             // The 200 by 120 image at scale 2 is 100 by 60 points, and the fill stops at 50,
             // leaving the bottom 10 points unfilled.
             gfx::Canvas(*picture->image).fillRect({0, 0, 100, 50}, kRed);
             root->addSubview(picture);
             return root;
         },
         false, false, false},
        {"a tinted opaque picture covers nothing",
         [] {
             auto root = filledBox({0, 0, 160, 200}, kGrey);
             auto picture = std::make_shared<ImageView>(Rect{10, 20, 100, 60});
             picture->image = std::make_shared<gfx::Image>(200, 120, 2.0);
             gfx::Canvas(*picture->image).fillRect({0, 0, 100, 60}, kRed);
             // The tint recolours the picture, so it is not taken as a cover even though its image
             // is filled whole.
             picture->tintColor = kWhite;
             root->addSubview(picture);
             return root;
         },
         false, false, false},
        {"an opaque box on its way across the screen",
         [] {
             auto root = filledBox({0, 0, 160, 200}, kRed);
             auto moving = filledBox({0, 0, 160, 200}, kWhite);
             root->addSubview(moving);
             // The move takes 1 second and the manual clock stops halfway, so the box is drawn in
             // mid-flight.
             View::animate(1.0, [&] { moving->setFrame({80, 0, 160, 200}); });
             base::RunLoop::main().advance(0.5);
             return root;
         },
         false, false, false},
    };
}

// The tree's picture at scale 2 with covered drawing left out or not, and what was left out.
std::shared_ptr<gfx::Image> picture(View& root, bool leaveOut, RenderStats& leftOut) {
    // Cleared so the counts come from this render alone.
    leftOut = {};
    RenderOptions options;
    options.leaveCoveredUndrawn = leaveOut;
    return Renderer::render(root, 2.0, options, &leftOut);
}

// The tree drawn into the picture of an earlier frame of the same size, first filled with pixels of
// no colour the tree has: whatever it leaves undrawn shows as those.
std::shared_ptr<gfx::Image> overAnEarlierFrame(View& root) {
    // Sized in device pixels, twice the bounds at scale 2.
    auto earlier =
        std::make_shared<gfx::Image>(int(root.bounds().width() * 2), int(root.bounds().height() * 2), 2.0);
    unsigned char* p = earlier->data();
    for (size_t i = 0; i < earlier->byteSize(); ++i)
        p[i] = (i % 4 == 3) ? 255 : (i % 4 == 1 ? 255 : 7);
    // Draws into the existing pixels rather than a new image.
    Renderer::renderInto(root, earlier, 2.0);
    return earlier;
}

// Size and stride are checked first, so a's byteSize covers both buffers in the compare.
bool samePixels(const gfx::Image& a, const gfx::Image& b) {
    return a.width() == b.width() && a.height() == b.height() && a.stride() == b.stride() &&
           std::memcmp(a.data(), b.data(), a.byteSize()) == 0;
}

TEST(CoveredDrawing, WhatOpaqueSubviewsWhollyCoverIsLeftOutAndThePictureStaysTheSame) {
    // The manual clock makes the moving-box case stop at the same point on every run; it is
    // installed before cases() builds any tree.
    base::RunLoop::main().reset();
    base::RunLoop::main().setClock(std::make_shared<base::ManualClock>());
    for (const Case& c : cases()) {
        auto root = c.build();
        RenderStats leftOut, none;
        auto everything = picture(*root, false, none);
        auto lean = picture(*root, true, leftOut);
        // A render with leaving-out off must report nothing left out.
        EXPECT_EQ(none.backgrounds + none.subviews + none.backgroundPixels, 0u) << c.what;
        // Leaving out must not change a single byte.
        EXPECT_TRUE(samePixels(*everything, *lean)) << c.what;
        EXPECT_EQ(leftOut.backgrounds > 0, c.backgroundLeftOut) << c.what;
        EXPECT_EQ(leftOut.subviews > 0, c.subviewsLeftOut) << c.what;
        EXPECT_EQ(leftOut.backgroundPixels > 0, c.backgroundPartLeftOut) << c.what;
        // Over an earlier frame's pixels: a root that paints all of them opaque draws straight
        // over them, and nothing it leaves out may show through.
        EXPECT_TRUE(samePixels(*everything, *overAnEarlierFrame(*root))) << c.what;
    }
    // Puts back the system clock for later tests.
    base::RunLoop::main().reset();
    base::RunLoop::main().setClock(std::make_shared<base::SystemClock>());
}

TEST(CoveredDrawing, ASubviewLeftOutIsNotDrawnAndShowsAgainWhenItsCoverGoes) {
    // Same layout as the clipping case: `under` sits beneath the screen inside a clipping
    // container.
    Tree t;
    t.container->setClipsToBounds(true);
    t.container->addSubview(t.under);
    t.screen->removeFromSuperview();
    t.container->addSubview(t.screen);
    // While covered, `under` is never drawn.
    Renderer::render(*t.root, 2.0);
    EXPECT_EQ(t.under->draws, 0);

    // The screen now covers only the lower half, uncovering `under` at 10,10 to 70,70.
    t.screen->setFrame({0, 100, 160, 100});
    auto image = Renderer::render(*t.root, 2.0);
    EXPECT_EQ(t.under->draws, 1);
    // Its red and its cross show where the grey screen was.
    const Color shown = image->pixel(2 * 40, 2 * 40);
    EXPECT_LT(shown.g, 0.5);
}

} // namespace
