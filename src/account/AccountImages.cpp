/*
 * Supplies the gesture and avatar pictures. named first asks for a project image of that name.
 * Only when none exists does it draw one by name and keep it in a static map, so each name is
 * drawn at most once. Project images are looked up on every call. Every name not listed in drawn,
 * "circle_normal" included, gets the plain grey ring.
 */
#include "AccountImages.h"

#include <map>

#include "Theme.h"
#include "gfx/Canvas.h"
#include "gfx/Color.h"

namespace {

// The gesture circles' side in points (each is drawn scaled to its button), and the scale all are
// drawn at.
constexpr double kCircleSide = 72;
// At scale 2 each 72-point circle becomes a 144 by 144 pixel image.
constexpr double kDrawnScale = 2;

std::shared_ptr<gfx::Image> drawCircle(gfx::Color ring, gfx::Color fill, gfx::Color dot, double ringWidth,
                                       double dotRatio) {
    auto image = std::make_shared<gfx::Image>(int(kCircleSide * kDrawnScale), int(kCircleSide * kDrawnScale),
                                              kDrawnScale);
    gfx::Canvas canvas(*image);
    // The ring is stroked on the rect's edge, so the inset keeps half the ring plus 1 point inside
    // the image. With ring width 2, inset is 2 and the rect is {2, 2, 68, 68}.
    const double inset = ringWidth / 2 + 1;
    gfx::Rect outer{inset, inset, kCircleSide - 2 * inset, kCircleSide - 2 * inset};
    // The fill is drawn before the ring so the ring covers its edge.
    if (!fill.isClear()) canvas.fillEllipse(outer, fill);
    canvas.strokeEllipse(outer, ringWidth, ring);
    if (dotRatio > 0) {
        // A ratio of 0.3 gives a dot 21.6 points across, placed at 25.2 on both axes.
        double d = kCircleSide * dotRatio;
        canvas.fillEllipse({(kCircleSide - d) / 2, (kCircleSide - d) / 2, d, d}, dot);
    }
    return image;
}

// A grey head-and-shoulders figure on a light disc: the avatar before one is loaded.
std::shared_ptr<gfx::Image> drawDefaultHead() {
    const double side = 120;
    auto image = std::make_shared<gfx::Image>(int(side * kDrawnScale), int(side * kDrawnScale), kDrawnScale);
    gfx::Canvas canvas(*image);
    canvas.fillEllipse({0, 0, side, side}, gfx::Color::rgb(220, 226, 232));
    canvas.save();
    // The shoulders ellipse reaches y 1.18 × side, so the clip trims it to the disc; restore
    // removes the clip again.
    canvas.clipRounded({0, 0, side, side}, side / 2);
    const gfx::Color figure = gfx::Color::rgb(168, 178, 190);
    canvas.fillEllipse({side * 0.33, side * 0.18, side * 0.34, side * 0.34}, figure);
    canvas.fillEllipse({side * 0.16, side * 0.58, side * 0.68, side * 0.6}, figure);
    canvas.restore();
    return image;
}

std::shared_ptr<gfx::Image> drawn(const std::string& name) {
    if (name == "myDefaultHead") return drawDefaultHead();
    const gfx::Color blue = theme::kGestureBlue;
    const gfx::Color orange = theme::kGestureOrange;
    if (name == "circle_selected") return drawCircle(blue, blue.withAlpha(0.12), blue, 2, 0.3);
    if (name == "circle_wrong") return drawCircle(orange, orange.withAlpha(0.12), orange, 2, 0.3);
    if (name == "black_dot") return drawCircle(theme::kTextDark, theme::kTextDark, theme::kTextDark, 1, 0);
    return drawCircle(gfx::Color::rgb(200, 205, 210), gfx::Color::clear(), gfx::Color::clear(), 1.5, 0);
}

} // namespace

std::shared_ptr<gfx::Image> AccountImages::named(const std::string& name) {
    if (auto image = gfx::Image::named(name)) return image;
    static std::map<std::string, std::shared_ptr<gfx::Image>> cache;
    auto& slot = cache[name];
    // drawn always returns a picture, so each slot is filled on its first use.
    if (!slot) slot = drawn(name);
    return slot;
}
