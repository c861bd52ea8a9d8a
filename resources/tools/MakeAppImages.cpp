// Draws the app's icons and pictures (tab bar, back arrow, More-tab rows, bar buttons, row arrows,
// the logo, the about banner, picture slots, the popup's close button, empty tables, the home page's
// banner placeholder and section headings) as PNG files at scale 2 into the folder given as the
// only argument: `make_app_images resources/images/app`. The colours are the app's own (its theme).
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "common/Theme.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "gfx/Path.h"

namespace {

// Pixels per point for every image; write sizes the image by it and names the file "@2x", so a 25
// × 25 point icon becomes 50 × 50 pixels.
constexpr double kScale = 2;
constexpr double kPi = 3.14159265358979323846;

// The canvas lives in its own block, so its lifetime ends before the image is written. Sizes are
// truncated to whole pixels by int(), but every size used here comes out exact: 116.5 points gives
// 233 pixels and 187.5 gives 375. On failure it names the path on stderr and returns false,
// leaving main to go on with the other images.
bool write(const std::string& dir, const std::string& name, double w, double h,
           const std::function<void(gfx::Canvas&)>& paint) {
    gfx::Image image(int(w * kScale), int(h * kScale), kScale);
    {
        gfx::Canvas canvas(image);
        paint(canvas);
    }
    std::string path = dir + "/" + name + "@2x.png";
    if (!image.writePng(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Round caps and joins are the default for every stroke here; toggle and card overwrite them on
// the returned copy where they need square ends.
gfx::StrokeStyle stroke(gfx::Color c, double width) {
    gfx::StrokeStyle s;
    s.color = c;
    s.width = width;
    s.cap = gfx::LineCap::Round;
    s.join = gfx::LineJoin::Round;
    return s;
}

// Tab icons are drawn in one colour; the tab bar tints them (grey, or brand blue when selected).
const gfx::Color kInk = theme::kCaptionGrey;

// The red envelopes: the body and its flap (and the amount on the big one); the gold of their seal
// and of the praise star.
constexpr gfx::Color kEnvelopeRed = gfx::Color::rgb(229, 57, 53);
// Also the colour of the currency sign in offerEnvelope, so the sign reads as cut from the flap.
constexpr gfx::Color kEnvelopeFlap = gfx::Color::rgb(198, 40, 40);
// Shared by the seals of redEnvelope, shareImage and offerEnvelope and by the star in praise.
constexpr gfx::Color kGold = gfx::Color::rgb(255, 202, 40);
// The soft white discs and the motto on the brand-blue banners.
constexpr gfx::Color kBannerDiscLarge = gfx::Color::white(1, 0.12);
constexpr gfx::Color kBannerDiscSmall = gfx::Color::white(1, 0.1);
// Shared by logoBanner and bannerPlaceholder, so the two banners' discs and motto look alike.
constexpr gfx::Color kBannerMotto = gfx::Color::white(1, 0.9);

// 25 × 25 points. The roof is an open stroke peaking at (12.5, 4). The body starts under it, runs
// down the left wall, notches up to y 15.5 between x 10.5 and 14.5 for a door and ends at the
// right wall, leaving its top open under the roof.
void home(gfx::Canvas& c) {
    gfx::Path roof;
    roof.moveTo({3, 12.5});
    roof.lineTo({12.5, 4});
    roof.lineTo({22, 12.5});
    c.strokePath(roof, stroke(kInk, 2));
    gfx::Path body;
    body.moveTo({6, 11});
    body.lineTo({6, 21.5});
    body.lineTo({10.5, 21.5});
    body.lineTo({10.5, 15.5});
    body.lineTo({14.5, 15.5});
    body.lineTo({14.5, 21.5});
    body.lineTo({19, 21.5});
    body.lineTo({19, 11});
    c.strokePath(body, stroke(kInk, 2));
}

// A circle 3 to 22 holding a currency sign: a Y whose arms meet at (12.5, 12.5), its stem, and two
// crossbars at y 13 and 16, all stroked as one path.
void invest(gfx::Canvas& c) {
    c.strokeEllipse({3, 3, 19, 19}, 2, kInk);
    gfx::Path y;
    y.moveTo({8.5, 7.5});
    y.lineTo({12.5, 12.5});
    y.lineTo({16.5, 7.5});
    y.moveTo({12.5, 12.5});
    y.lineTo({12.5, 18.5});
    y.moveTo({9, 13});
    y.lineTo({16, 13});
    y.moveTo({9, 16});
    y.lineTo({16, 16});
    c.strokePath(y, stroke(kInk, 1.8));
}

// A head circle and shoulders made of two curves that meet at (12.5, 13.5) under it.
void mine(gfx::Canvas& c) {
    c.strokeEllipse({8, 3, 9, 9}, 2, kInk);
    gfx::Path body;
    body.moveTo({4, 22});
    body.curveTo({4, 16}, {8, 13.5}, {12.5, 13.5});
    body.curveTo({17, 13.5}, {21, 16}, {21, 22});
    c.strokePath(body, stroke(kInk, 2));
}

// Three dots at x 4, 11 and 18 with centres 6, 13 and 20, inside a frame spanning 2 to 23; their
// centre y 12.5 is the frame's middle, 5 + 15 / 2.
void more(gfx::Canvas& c) {
    for (int i = 0; i < 3; ++i)
        c.fillEllipse({4.0 + i * 7, 10.5, 4, 4}, kInk);
    c.strokeRoundedRect({2, 5, 21, 15}, 4, 1.8, kInk);
}

// 11 × 17 points, white for the blue bar. The points stay 1.5 from the edges, so the round caps of
// a 2-wide stroke fit inside the canvas.
void back(gfx::Canvas& c) {
    gfx::Path p;
    p.moveTo({9, 1.5});
    p.lineTo({2, 8.5});
    p.lineTo({9, 15.5});
    c.strokePath(p, stroke(gfx::Color::white(), 2));
}

// Row icons of the More tab: 22 × 20 points, each in a colour of its own.
void notice(gfx::Canvas& c) {
    // A closed horn polygon filled in orange, with three short sound lines to its right, fanned
    // up, level and down.
    gfx::Color k = gfx::Color::rgb(255, 153, 51);
    gfx::Path horn;
    horn.moveTo({3, 7.5});
    horn.lineTo({8, 7.5});
    horn.lineTo({15, 3});
    horn.lineTo({15, 17});
    horn.lineTo({8, 12.5});
    horn.lineTo({3, 12.5});
    horn.close();
    c.fillPath(horn, k);
    c.drawLine({17.5, 7}, {19.5, 5.5}, stroke(k, 1.5));
    c.drawLine({17.5, 10}, {20, 10}, stroke(k, 1.5));
    c.drawLine({17.5, 13}, {19.5, 14.5}, stroke(k, 1.5));
}

// A white "i" on a disc spanning 2 to 20: a dot and a stem, both 2.4 wide starting at x 10.
void about(gfx::Canvas& c) {
    gfx::Color k = theme::kBrandBlue;
    c.fillEllipse({2, 1, 18, 18}, k);
    c.fillEllipse({10, 4.5, 2.4, 2.4}, gfx::Color::white());
    c.fillRoundedRect({10, 8.5, 2.4, 7.5}, 1, gfx::Color::white());
}

// A briefcase: a filled body, its handle as an outline above it, and a white band across the body
// at y 11.
void service(gfx::Canvas& c) {
    gfx::Color k = gfx::Color::rgb(102, 187, 106);
    c.fillRoundedRect({3, 6, 16, 12}, 2, k);
    c.strokeRoundedRect({7.5, 2, 7, 5.5}, 1.5, 1.6, k);
    c.fillRect({3, 11, 16, 1.4}, gfx::Color::white());
}

// A white question mark on a disc: two curves for the hook and stem, and a dot below at y 14.
void problem(gfx::Canvas& c) {
    gfx::Color k = gfx::Color::rgb(171, 120, 230);
    c.fillEllipse({2, 1, 18, 18}, k);
    gfx::Path q;
    q.moveTo({8, 7.5});
    q.curveTo({8, 4.5}, {14, 4.5}, {14, 7.5});
    q.curveTo({14, 9.5}, {11, 10}, {11, 12.5});
    c.strokePath(q, stroke(gfx::Color::white(), 1.8));
    c.fillEllipse({10, 14, 2, 2}, gfx::Color::white());
}

// The canopy is a curve from (2, 10) to (20, 10) closed back along y 10 and filled. The handle
// runs down from the canopy's middle and hooks left.
void umbrella(gfx::Canvas& c) {
    gfx::Color k = gfx::Color::rgb(239, 83, 80);
    gfx::Path top;
    top.moveTo({2, 10});
    top.curveTo({2, 2}, {20, 2}, {20, 10});
    top.close();
    c.fillPath(top, k);
    gfx::Path handle;
    handle.moveTo({11, 10});
    handle.lineTo({11, 16.5});
    handle.curveTo({11, 19}, {7.5, 19}, {7.5, 16.5});
    c.strokePath(handle, stroke(k, 1.8));
}

// The handset is one closed path, filled rather than stroked.
void cell(gfx::Canvas& c) {
    gfx::Color k = gfx::Color::rgb(38, 198, 218);
    gfx::Path p;
    // A telephone handset.
    p.moveTo({5, 2.5});
    p.lineTo({8.5, 2.5});
    p.lineTo({10, 6.5});
    p.lineTo({8, 8.5});
    p.curveTo({9, 11}, {11, 13}, {13.5, 14});
    p.lineTo({15.5, 12});
    p.lineTo({19.5, 13.5});
    p.lineTo({19.5, 17});
    p.curveTo({19.5, 18}, {18.5, 18.5}, {17.5, 18.5});
    p.curveTo({10, 18}, {4, 12}, {3.5, 4.5});
    p.curveTo({3.5, 3.5}, {4, 2.5}, {5, 2.5});
    p.close();
    c.fillPath(p, k);
}

// A rounded bubble and a triangular tail, filled separately in one colour, with three white dots
// centred at x 7, 11 and 15.
void feedback(gfx::Canvas& c) {
    gfx::Color k = gfx::Color::rgb(255, 112, 67);
    gfx::Path bubble;
    bubble.append(gfx::Path::roundedRect({2, 2, 18, 12.5}, 3));
    c.fillPath(bubble, k);
    gfx::Path tail;
    tail.moveTo({6, 14});
    tail.lineTo({6, 18.5});
    tail.lineTo({11, 14});
    tail.close();
    c.fillPath(tail, k);
    for (int i = 0; i < 3; ++i)
        c.fillEllipse({6.0 + i * 4, 7.3, 2, 2}, gfx::Color::white());
}

// A clock face with two hands meeting at (11, 10).
void version(gfx::Canvas& c) {
    gfx::Color k = gfx::Color::rgb(120, 144, 156);
    c.strokeEllipse({2.5, 1.5, 17, 17}, 1.8, k);
    c.drawLine({11, 5}, {11, 10}, stroke(k, 1.8));
    c.drawLine({11, 10}, {14.5, 12.5}, stroke(k, 1.8));
}

// The ten points alternate between radius 9.5 and 4 and step by π/5 (36°) from straight up, giving
// five tips. For i = 0, the angle −π/2 gives the top tip at (11, 10.5 − 9.5) = (11, 1).
void praise(gfx::Canvas& c) {
    gfx::Color k = kGold;
    gfx::Path star;
    for (int i = 0; i < 10; ++i) {
        double r = i % 2 == 0 ? 9.5 : 4;
        double a = -kPi / 2 + i * kPi / 5;
        gfx::Point p{11 + r * std::cos(a), 10.5 + r * std::sin(a)};
        if (i == 0)
            star.moveTo(p);
        else
            star.lineTo(p);
    }
    star.close();
    c.fillPath(star, k);
}

// Navigation-bar icons (white on the blue bar): mark every message read, add an address.
void markAllRead(gfx::Canvas& c) {
    // 24.5 × 19.5 points.
    gfx::Color k = gfx::Color::white();
    // An envelope with a tick over its lower right corner.
    c.strokeRoundedRect({1.5, 2.5, 17, 12.5}, 1.5, 1.5, k);
    gfx::Path flap;
    flap.moveTo({2, 3.5});
    flap.lineTo({10, 9.5});
    flap.lineTo({18, 3.5});
    c.strokePath(flap, stroke(k, 1.5));
    // A disc in the bar's own blue, drawn over the envelope's lower right corner so the tick
    // stands on a clear ground instead of crossing the envelope's lines.
    c.fillEllipse({13.5, 9, 10.5, 10.5}, theme::kBrandBlue);
    gfx::Path tick;
    tick.moveTo({15.8, 14.3});
    tick.lineTo({18.2, 16.6});
    tick.lineTo({22, 11.8});
    c.strokePath(tick, stroke(k, 1.6));
}

void addAddress(gfx::Canvas& c) {
    gfx::Color k = gfx::Color::white();
    c.strokeEllipse({3.5, 3.5, 21.5, 21.5}, 1.6, k);
    c.drawLine({14.25, 9}, {14.25, 19.5}, stroke(k, 1.8));
    c.drawLine({9, 14.25}, {19.5, 14.25}, stroke(k, 1.8));
}

// The grey chevron at the end of a row.
void chevron(gfx::Canvas& c) {
    // Written twice by main, under two names, on a 7.5 × 14 canvas.
    gfx::Path p;
    p.moveTo({1.5, 1.5});
    p.lineTo({6, 7});
    p.lineTo({1.5, 12.5});
    c.strokePath(p, stroke(gfx::Color::grey(187), 1.5));
}

// The arrow at the end of a settings row: 7 × 12 points, grey.
void rowArrow(gfx::Canvas& c) {
    // The same shape as chevron but lower, 1.5 to 10.5, to fit 12 points.
    gfx::Path p;
    p.moveTo({1.5, 1.5});
    p.lineTo({5.5, 6});
    p.lineTo({1.5, 10.5});
    c.strokePath(p, stroke(gfx::Color::grey(187), 1.5));
}

// The app's mark on the registration form: 60 × 60 points, rising bars on the brand blue.
void logo(gfx::Canvas& c) {
    // The three bars start at x 14, 26 and 38 and are 12, 20 and 28 tall; each top is at 44 minus
    // its height, so all of them end on the line y 44. A rising white line is drawn above them.
    gfx::Color blue = theme::kBrandBlue;
    c.fillRoundedRect({0, 0, 60, 60}, 13, blue);
    const double heights[] = {12, 20, 28};
    for (int i = 0; i < 3; ++i)
        c.fillRoundedRect({14.0 + i * 12, 44 - heights[i], 7, heights[i]}, 2, gfx::Color::white());
    gfx::Path rise;
    rise.moveTo({12, 26});
    rise.lineTo({24, 18});
    rise.lineTo({33, 21});
    rise.lineTo({47, 11});
    c.strokePath(rise, stroke(gfx::Color::white(), 2.5));
}

// The native about page's banner: the platform's name on brand blue, 375 × 115 points.
void logoBanner(gfx::Canvas& c) {
    // The two soft discs start at negative coordinates or run past the right edge, so only part of
    // each lands on the 375 × 115 canvas.
    const gfx::Color blue = theme::kBrandBlue;
    c.fillRect({0, 0, 375, 115}, blue);
    c.fillEllipse({250, -60, 190, 190}, kBannerDiscLarge);
    c.fillEllipse({-50, 55, 140, 140}, kBannerDiscSmall);
    // The emblem: a rising line of three bars in a white circle.
    c.fillEllipse({92, 30, 48, 48}, gfx::Color::white());
    // Bars at x 104, 113 and 122 with heights 8, 16 and 24; each top is 62 minus its height, so
    // all three stand on y 62 inside the white circle, whose bottom is at 78.
    for (int i = 0; i < 3; ++i)
        c.fillRoundedRect({104.0 + i * 9, 62.0 - 8 * (i + 1), 6, 8.0 * (i + 1)}, 1.5, blue);
    gfx::TextStyle name;
    name.font = gfx::Font::boldSystemFont(28);
    name.color = gfx::Color::white();
    c.drawText("Tessavon", {152, 28, 200, 34}, name);
    gfx::TextStyle motto;
    motto.font = gfx::Font::systemFont(13);
    motto.color = kBannerMotto;
    c.drawText("稳健 · 透明 · 专业", {153, 62, 200, 20}, motto);
}

// The feedback forms' picture slots: a camera and a plus, drawn in grey.
void camera(gfx::Canvas& c) {
    // A camera outline with a raised top, a lens circle and a small flash dot, all in muted grey.
    const gfx::Color k = theme::kMutedGrey;
    gfx::Path body;
    body.moveTo({4, 10});
    body.lineTo({12, 10});
    body.lineTo({15, 5});
    body.lineTo({25, 5});
    body.lineTo({28, 10});
    body.lineTo({36, 10});
    body.lineTo({36, 31});
    body.lineTo({4, 31});
    body.close();
    c.strokePath(body, stroke(k, 2));
    c.strokeEllipse({13, 13, 14, 14}, 2, k);
    c.fillEllipse({30.5, 13, 2.5, 2.5}, k);
}

// A plus 24 points long across a 32-point canvas, centred at 16.
void add(gfx::Canvas& c) {
    const gfx::Color k = theme::kMutedGrey;
    c.drawLine({16, 4}, {16, 28}, stroke(k, 2));
    c.drawLine({4, 16}, {28, 16}, stroke(k, 2));
}

// The close button of the trade-password popup.
void closeIcon(gfx::Canvas& c) {
    // A cross on a 15-point canvas, its ends 2 points in from each edge.
    const gfx::Color k = theme::kTextLight;
    c.drawLine({2, 2}, {13, 13}, stroke(k, 1.6));
    c.drawLine({13, 2}, {2, 13}, stroke(k, 1.6));
}

// The pictures of an empty table: 140 × 120 points, a grey drawing over a caption.
void emptyCaption(gfx::Canvas& c, const std::string& text) {
    // The caption takes the band from y 96 to 118 under the drawing, centred across the full
    // 140-point width.
    gfx::TextStyle caption;
    caption.font = gfx::Font::systemFont(14);
    caption.color = theme::kMutedGrey;
    caption.alignment = gfx::TextAlignment::Center;
    c.drawText(text, {0, 96, 140, 22}, caption);
}

// Three arcs of radius 16, 30 and 44 about (70, 78), each spanning −3π/4 to −π/4, the quarter
// above the centre, over a dot at that centre. A darker line slashes across them.
void emptyNoNetwork(gfx::Canvas& c) {
    const gfx::Color k = gfx::Color::grey(200);
    for (int i = 0; i < 3; ++i) {
        double r = 16.0 + 14 * i;
        c.strokePath(gfx::Path::arc({70, 78}, r, -kPi * 0.75, -kPi * 0.25, true), stroke(k, 5));
    }
    c.fillEllipse({65, 73, 10, 10}, k);
    c.drawLine({34, 14}, {106, 86}, stroke(gfx::Color::grey(175), 5));
    emptyCaption(c, "网络不给力");
}

// A tray: an open box whose top corners slope in, and a lid line that dips to y 54 between x 56
// and 84.
void emptyNoCustomer(gfx::Canvas& c) {
    const gfx::Color k = gfx::Color::grey(200);
    gfx::Path box;
    box.moveTo({30, 44});
    box.lineTo({48, 22});
    box.lineTo({92, 22});
    box.lineTo({110, 44});
    box.lineTo({110, 84});
    box.lineTo({30, 84});
    box.close();
    c.strokePath(box, stroke(k, 4));
    gfx::Path lid;
    lid.moveTo({30, 44});
    lid.lineTo({56, 44});
    lid.lineTo({60, 54});
    lid.lineTo({80, 54});
    lid.lineTo({84, 44});
    lid.lineTo({110, 44});
    c.strokePath(lid, stroke(k, 4));
    emptyCaption(c, "暂无数据");
}

// The purchase road: the invest tab's toggle halves (selected: white fill; unselected: white
// outline), the detail's share, calculator and jewel, the share picture, the identity-photo
// buttons and the picture the stand-in camera takes.
gfx::Path halfPill(const gfx::Rect& r, double radius, bool left) {
    // One half of a pill, rounded only on its outer side. The left half starts at the top right,
    // runs left, turns through the two left corners and returns along the bottom. The right half
    // mirrors it. The closing edge is the straight side where the two halves meet.
    gfx::Path p;
    if (left) {
        p.moveTo({r.maxX(), r.minY()});
        p.lineTo({r.minX() + radius, r.minY()});
        p.addArc({r.minX() + radius, r.minY() + radius}, radius, -kPi / 2, -kPi, false);
        p.lineTo({r.minX(), r.maxY() - radius});
        p.addArc({r.minX() + radius, r.maxY() - radius}, radius, kPi, kPi / 2, false);
        p.lineTo({r.maxX(), r.maxY()});
    } else {
        p.moveTo({r.minX(), r.minY()});
        p.lineTo({r.maxX() - radius, r.minY()});
        p.addArc({r.maxX() - radius, r.minY() + radius}, radius, -kPi / 2, 0, true);
        p.lineTo({r.maxX(), r.maxY() - radius});
        p.addArc({r.maxX() - radius, r.maxY() - radius}, radius, 0, kPi / 2, true);
        p.lineTo({r.minX(), r.maxY()});
    }
    p.close();
    return p;
}

// The rectangle sits 0.5 in from the edges, so a 1-wide stroke centred on it spans 0 to 1 and 44
// to 45 and stays on the 45 × 25 canvas. Butt caps and miter joins keep the straight split side's
// corners square; the default round join would soften them.
void toggle(gfx::Canvas& c, bool left, bool selected) {
    gfx::Rect r{0.5, 0.5, 44, 24};
    gfx::Path p = halfPill(r, 5, left);
    if (selected) c.fillPath(p, gfx::Color::white());
    gfx::StrokeStyle s = stroke(gfx::Color::white(), 1);
    s.cap = gfx::LineCap::Butt;
    s.join = gfx::LineJoin::Miter;
    c.strokePath(p, s);
}

// Three white nodes joined by two lines from the left node to the upper and lower right.
void share(gfx::Canvas& c) {
    gfx::Color k = gfx::Color::white();
    c.drawLine({5, 10}, {14.5, 4.5}, stroke(k, 1.4));
    c.drawLine({5, 10}, {14.5, 15.5}, stroke(k, 1.4));
    c.fillEllipse({1.5, 6.5, 7, 7}, k);
    c.fillEllipse({11.5, 1.5, 7, 7}, k);
    c.fillEllipse({11.5, 12.5, 7, 7}, k);
}

// A calculator outline, a filled screen and a 2 × 3 grid of keys spaced 2.6 across and 2.8 down.
void calculator(gfx::Canvas& c) {
    gfx::Color k = gfx::Color::white();
    c.strokeRoundedRect({2, 0.75, 11, 13.5}, 1.5, 1.2, k);
    c.fillRect({4, 2.5, 7, 3}, k);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            c.fillRect({4.0 + col * 2.6, 7.3 + row * 2.8, 1.6, 1.6}, k);
}

// A gem in translucent white: a filled outline, then facet lines from the girdle at y 52 up to the
// top corners and down to the point at (52.5, 108), plus two small sparkles.
void jewel(gfx::Canvas& c) {
    gfx::Color face = gfx::Color::rgb(255, 255, 255, 0.16);
    gfx::Color edge = gfx::Color::rgb(255, 255, 255, 0.35);
    gfx::Path outline;
    outline.moveTo({30, 28});
    outline.lineTo({75, 28});
    outline.lineTo({98, 52});
    outline.lineTo({52.5, 108});
    outline.lineTo({7, 52});
    outline.close();
    c.fillPath(outline, face);
    c.strokePath(outline, stroke(edge, 1.5));
    gfx::Path facets;
    facets.moveTo({7, 52});
    facets.lineTo({98, 52});
    facets.moveTo({30, 28});
    facets.lineTo({40, 52});
    facets.lineTo({52.5, 108});
    facets.lineTo({65, 52});
    facets.lineTo({75, 28});
    facets.moveTo({52.5, 28});
    facets.lineTo({40, 52});
    facets.moveTo({52.5, 28});
    facets.lineTo({65, 52});
    c.strokePath(facets, stroke(edge, 1));
    c.fillEllipse({80, 12, 4, 4}, edge);
    c.fillEllipse({18, 86, 3, 3}, edge);
}

// The flap is a curve from (10, 8) across to (50, 8) and is filled, which makes a downward bulge
// over the envelope body. A gold seal sits below it.
void redEnvelope(gfx::Canvas& c) {
    c.fillRoundedRect({10, 4, 40, 52}, 4, kEnvelopeRed);
    gfx::Path flap;
    flap.moveTo({10, 8});
    flap.curveTo({18, 24}, {42, 24}, {50, 8});
    flap.lineTo({50, 8});
    c.fillPath(flap, kEnvelopeFlap);
    c.fillEllipse({23, 17, 14, 14}, kGold);
}

// bold only changes which system font is picked; size, colour and alignment are set the same
// either way.
gfx::TextStyle textStyle(double size, gfx::Color color, gfx::TextAlignment alignment, bool bold = false) {
    gfx::TextStyle t;
    t.font = bold ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size);
    t.color = color;
    t.alignment = alignment;
    return t;
}

// The photo buttons: a dashed frame with a sketch of the card's side, a plus and what to take.
void photoButton(gfx::Canvas& c, bool front) {
    // The dashed border sits 1 point inside the white rounded base.
    const double w = 143, h = 116.5;
    gfx::Color grey = gfx::Color::grey(190);
    c.fillRoundedRect({0, 0, w, h}, 6, gfx::Color::white());
    gfx::StrokeStyle dashed = stroke(grey, 1);
    dashed.dashes = {4, 3};
    c.strokePath(gfx::Path::roundedRect({1, 1, w - 2, h - 2}, 6), dashed);
    gfx::Rect card{31.5, 16, 80, 52};
    c.strokeRoundedRect(card, 4, 1.2, grey);
    if (front) {
        // The front sketch: a photo outline on the card's right (a head disc over shoulders) and
        // three text lines on its left.
        c.fillEllipse({card.maxX() - 26, card.minY() + 10, 16, 16}, gfx::Color::grey(215));
        c.fillRoundedRect({card.maxX() - 30, card.minY() + 28, 24, 14}, 6, gfx::Color::grey(215));
        for (int i = 0; i < 3; ++i)
            c.fillRect({card.minX() + 8, card.minY() + 12 + i * 10, 30, 3}, theme::kLine);
    } else {
        // The back sketch: an emblem circle on the left, two lines beside it and a longer line
        // below.
        c.strokeEllipse({card.minX() + 8, card.minY() + 8, 16, 16}, 1.2, grey);
        for (int i = 0; i < 2; ++i)
            c.fillRect({card.minX() + 30, card.minY() + 12 + i * 8, 42, 3}, theme::kLine);
        c.fillRect({card.minX() + 12, card.minY() + 38, 56, 3}, theme::kLine);
    }
    gfx::Color blue = theme::kBrandBlue;
    // The blue plus disc is centred on the button's middle, x 71.5, and on the card's middle, y
    // 42, so it sits over the sketch.
    c.fillEllipse({w / 2 - 9, card.midY() - 9, 18, 18}, blue);
    c.drawLine({w / 2 - 4.5, card.midY()}, {w / 2 + 4.5, card.midY()}, stroke(gfx::Color::white(), 1.6));
    c.drawLine({w / 2, card.midY() - 4.5}, {w / 2, card.midY() + 4.5}, stroke(gfx::Color::white(), 1.6));
    c.drawText(front ? "拍摄身份证正面" : "拍摄身份证反面", {0, 80, w, 24},
               textStyle(12, theme::kTextMid, gfx::TextAlignment::Center));
}

// What the stand-in camera sees: a sample identity card on a desk.
void cameraPicture(gfx::Canvas& c) {
    // A brown desk with eight grain lines, each rising 12 points across the 400-point width; the
    // last runs from y 284 to 296.
    c.fillRect({0, 0, 400, 300}, gfx::Color::rgb(121, 96, 78));
    for (int i = 0; i < 8; ++i)
        c.drawLine({0, 18.0 + i * 38}, {400, 30.0 + i * 38}, stroke(gfx::Color::rgb(110, 86, 70), 2));
    gfx::Rect card{60, 50, 280, 180};
    // The shadow is drawn before the card so the card covers it and only its offset edge shows.
    c.drawShadow(card, 12, gfx::Color::rgb(0, 0, 0, 0.45), {4, 6}, 10);
    c.fillRoundedRect(card, 12, gfx::Color::rgb(232, 240, 246));
    // The header is a rounded rectangle 34 tall. The plain rectangle from y 22 to 34 over it
    // squares off its lower corners, so only the header's top corners stay round.
    c.fillRoundedRect({card.minX(), card.minY(), card.width(), 34}, 12, gfx::Color::rgb(176, 208, 232));
    c.fillRect({card.minX(), card.minY() + 22, card.width(), 12}, gfx::Color::rgb(176, 208, 232));
    c.drawText("居民身份证（样张）", {card.minX() + 16, card.minY() + 6, 200, 22},
               textStyle(14, gfx::Color::rgb(40, 70, 100), gfx::TextAlignment::Left, true));
    const char* rows[] = {"姓名  样 张", "性别  男    民族  汉", "出生  1990年1月1日",
                          "住址  示例市示例路1号"};
    for (int i = 0; i < 4; ++i)
        c.drawText(rows[i], {card.minX() + 16, card.minY() + 44 + i * 24, 180, 20},
                   textStyle(12, gfx::Color::rgb(60, 60, 60), gfx::TextAlignment::Left));
    c.drawText("公民身份号码  110101199001010000", {card.minX() + 16, card.maxY() - 30, 260, 20},
               textStyle(11, gfx::Color::rgb(60, 60, 60), gfx::TextAlignment::Left));
    c.fillRoundedRect({card.maxX() - 84, card.minY() + 46, 66, 84}, 4, gfx::Color::rgb(200, 210, 220));
    c.fillEllipse({card.maxX() - 66, card.minY() + 56, 30, 30}, gfx::Color::rgb(150, 160, 172));
    c.fillRoundedRect({card.maxX() - 76, card.minY() + 92, 50, 38}, 14, gfx::Color::rgb(150, 160, 172));
}

// ---- the purchase road: confirmation form and red-envelope cards ------------------------------

// The balance pay method: a wallet.
void balance(gfx::Canvas& c) {
    // A wallet in the figure orange: a body, a lighter strap on top, and a white clasp with an
    // orange dot.
    gfx::Color k = theme::kFigureOrange;
    c.fillRoundedRect({2, 5, 20, 15}, 3, k);
    c.fillRoundedRect({4, 3, 14, 4}, 1.5, gfx::Color::rgb(255, 196, 102));
    c.fillRoundedRect({14, 10, 8, 5}, 2, gfx::Color::white());
    c.fillEllipse({16, 11.5, 2, 2}, k);
}

// A chosen pay method or envelope: a white tick on a blue disc.
void tickDisc(gfx::Canvas& c, double side) {
    // Everything scales with side. At 20 the tick stroke is 2 wide and starts at (5.4, 10.4); at
    // 22 it is 2.2 wide.
    c.fillEllipse({0, 0, side, side}, theme::kBrandBlue);
    gfx::Path tick;
    tick.moveTo({side * 0.27, side * 0.52});
    tick.lineTo({side * 0.44, side * 0.68});
    tick.lineTo({side * 0.74, side * 0.35});
    c.strokePath(tick, stroke(gfx::Color::white(), side * 0.1));
}

constexpr double kCardW = 345;
constexpr double kCardH = 132;
// The x of the dashed cut between a card's coloured stub and its white body.
constexpr double kCardSplit = 110;

// An envelope card: a coloured stub on the left with notches on the cut, white on the right.
void card(gfx::Canvas& c, gfx::Color stub, gfx::Color edge) {
    // The clip makes the square stub fill take the card's rounded left corners; restore removes
    // the clip before the border is stroked.
    c.fillRoundedRect({0.5, 0.5, kCardW - 1, kCardH - 1}, 6, gfx::Color::white());
    c.save();
    c.clipRounded({0.5, 0.5, kCardW - 1, kCardH - 1}, 6);
    c.fillRect({0, 0, kCardSplit, kCardH}, stub);
    c.restore();
    c.strokeRoundedRect({0.5, 0.5, kCardW - 1, kCardH - 1}, 6, 1, edge);
    gfx::StrokeStyle dash = stroke(edge, 1);
    dash.cap = gfx::LineCap::Butt;
    dash.dashes = {4, 3};
    c.drawLine({kCardSplit, 10}, {kCardSplit, kCardH - 10}, dash);
    // Discs in the page background colour, centred on the cut at the top and bottom edges, half on
    // the card. Drawn after the border, they cut notches into it as well.
    c.fillEllipse({kCardSplit - 6, -6, 12, 12}, theme::kBackground);
    c.fillEllipse({kCardSplit - 6, kCardH - 6, 12, 12}, theme::kBackground);
}

void cardUsable(gfx::Canvas& c) {
    card(c, gfx::Color::rgb(255, 94, 77), gfx::Color::rgb(255, 200, 190));
}

// An unusable card: grey stub and a stamp with its word in the upper right.
void cardStamped(gfx::Canvas& c, const std::string& word) {
    // The stamp box spans x 267 to 331, 14 points in from the card's right edge, and its word is
    // centred inside it.
    card(c, gfx::Color::grey(236), gfx::Color::grey(215));
    gfx::Color ink = gfx::Color::grey(190);
    gfx::Rect stamp{kCardW - 78, 10, 64, 28};
    c.strokeRoundedRect(stamp, 4, 1.5, ink);
    gfx::TextStyle style;
    style.font = gfx::Font::boldSystemFont(14);
    style.color = ink;
    style.alignment = gfx::TextAlignment::Center;
    c.drawText(word, stamp, style);
}

// The badge of an envelope that can be shared: a small red envelope.
void badge(gfx::Canvas& c) {
    // A small red envelope with a light stroked flap and a matching seal.
    c.fillRoundedRect({3, 1, 18, 24}, 2.5, gfx::Color::rgb(235, 64, 52));
    gfx::Path flap;
    flap.moveTo({3, 6});
    flap.lineTo({12, 12});
    flap.lineTo({21, 6});
    c.strokePath(flap, stroke(gfx::Color::rgb(255, 210, 100), 1.5));
    c.fillEllipse({9.5, 9.5, 5, 5}, gfx::Color::rgb(255, 210, 100));
}

// The six-digit password box and the dot of one digit.
void passwordBox(gfx::Canvas& c) {
    // A 300 × 50 box split into six 50-point cells: the dividers are drawn only at x 50, 100, 150,
    // 200 and 250, as the outer frame closes the ends.
    c.fillRoundedRect({0.5, 0.5, 299, 49}, 4, gfx::Color::white());
    c.strokeRoundedRect({0.5, 0.5, 299, 49}, 4, 1, theme::kBorderGrey);
    for (int i = 1; i < 6; ++i)
        c.drawLine({i * 50.0, 0.5}, {i * 50.0, 49.5}, stroke(gfx::Color::grey(221), 1));
}

// ---- sharing: the targets of the share sheet and the invite page, the offer's envelope ----------

// A round target icon of 52 points in its brand colour.
void targetDisc(gfx::Canvas& c, gfx::Color color) {
    // A 50-point disc set 1 point in on a 52-point canvas.
    c.fillEllipse({1, 1, 50, 50}, color);
}

// Two speech bubbles on a green disc. The second bubble is filled white and then outlined in the
// disc's colour, so it separates from the first where they overlap.
void targetWechat(gfx::Canvas& c) {
    targetDisc(c, gfx::Color::rgb(7, 193, 96));
    gfx::Color ink = gfx::Color::rgb(7, 193, 96);
    c.fillEllipse({10, 13, 22, 18}, gfx::Color::white());
    c.fillEllipse({14.5, 19, 3, 3}, ink);
    c.fillEllipse({23.5, 19, 3, 3}, ink);
    c.fillEllipse({21, 23, 21, 17}, gfx::Color::white());
    c.strokeEllipse({21, 23, 21, 17}, 1.6, ink);
    c.fillEllipse({26.5, 29, 2.6, 2.6}, ink);
    c.fillEllipse({34, 29, 2.6, 2.6}, ink);
}

// Six arcs of π/3 each, radius 11 and 7 wide, form a ring of coloured petals around (26, 26). The
// white disc drawn last covers the ring's inner edge.
void targetMoments(gfx::Canvas& c) {
    targetDisc(c, gfx::Color::white());
    c.strokeEllipse({1.5, 1.5, 49, 49}, 1, theme::kLine);
    const gfx::Color petals[6] = {gfx::Color::rgb(255, 87, 34),  gfx::Color::rgb(255, 193, 7),
                                  gfx::Color::rgb(139, 195, 74), gfx::Color::rgb(0, 188, 212),
                                  gfx::Color::rgb(63, 81, 181),  gfx::Color::rgb(233, 30, 99)};
    for (int i = 0; i < 6; ++i) {
        double a = kPi / 3 * i;
        c.strokePath(gfx::Path::arc({26, 26}, 11, a, a + kPi / 3, true), stroke(petals[i], 7));
    }
    c.fillEllipse({20, 20, 12, 12}, gfx::Color::white());
}

// The text box is 1.5 × size tall and centred on y 26; for size 15 it runs from y 14.75 to 37.25.
void targetLetters(gfx::Canvas& c, gfx::Color color, const std::string& letters, double size) {
    targetDisc(c, color);
    gfx::TextStyle style;
    style.font = gfx::Font::boldSystemFont(size);
    style.color = gfx::Color::white();
    style.alignment = gfx::TextAlignment::Center;
    c.drawText(letters, {1, 26 - size * 0.75, 50, size * 1.5}, style);
}

// The picture that goes with a shared invitation or envelope: the envelope on the brand blue.
void shareImage(gfx::Canvas& c) {
    // A small red envelope on a rounded blue square, 60 points.
    c.fillRoundedRect({0, 0, 60, 60}, 12, theme::kBrandBlue);
    c.fillRoundedRect({17, 10, 26, 38}, 3, kEnvelopeRed);
    gfx::Path flap;
    flap.moveTo({17, 13});
    flap.curveTo({23, 24}, {37, 24}, {43, 13});
    c.fillPath(flap, kEnvelopeFlap);
    c.fillEllipse({25, 19, 10, 10}, kGold);
}

// The offer's envelope, 79 × 80 points.
void offerEnvelope(gfx::Canvas& c) {
    // The currency sign sits centred in a box that nearly matches the gold seal (30, 24, 19, 19),
    // so it lands on the seal.
    c.fillRoundedRect({14, 4, 51, 72}, 5, kEnvelopeRed);
    gfx::Path flap;
    flap.moveTo({14, 9});
    flap.curveTo({24, 32}, {55, 32}, {65, 9});
    c.fillPath(flap, kEnvelopeFlap);
    c.fillEllipse({30, 24, 19, 19}, kGold);
    gfx::TextStyle style;
    style.font = gfx::Font::boldSystemFont(11);
    style.color = kEnvelopeFlap;
    style.alignment = gfx::TextAlignment::Center;
    c.drawText("￥", {30, 25, 19, 17}, style);
}

// The popups' close button, 13 points.
void popupClose(gfx::Canvas& c) {
    // A cross on 13 points, its ends 1.5 in from each edge.
    const gfx::Color k = theme::kTextLight;
    c.drawLine({1.5, 1.5}, {11.5, 11.5}, stroke(k, 1.5));
    c.drawLine({11.5, 1.5}, {1.5, 11.5}, stroke(k, 1.5));
}

// The home page's section headings: a small coloured tag with the section's name, 52 × 18 points.
void sectionTip(gfx::Canvas& c, const std::string& text, gfx::Color color) {
    // The text box starts 1.5 points down, so the name sits slightly lower than the middle of the
    // 18-point tag.
    c.fillRoundedRect({0, 0, 52, 18}, 3, color);
    gfx::TextStyle style;
    style.font = gfx::Font::systemFont(11);
    style.color = gfx::Color::white();
    style.alignment = gfx::TextAlignment::Center;
    c.drawText(text, {0, 1.5, 52, 16}, style);
}

// The banner shown until a banner image has loaded (or when none loads): the platform's name on
// brand blue, 375 × 187.5 points.
void bannerPlaceholder(gfx::Canvas& c) {
    // 375 × 187.5 points, written as 750 × 375 pixels. The discs reach past the edges like those
    // of logoBanner.
    const gfx::Color blue = theme::kBrandBlue;
    c.fillRect({0, 0, 375, 187.5}, blue);
    c.fillEllipse({260, -70, 220, 220}, kBannerDiscLarge);
    c.fillEllipse({-60, 90, 170, 170}, kBannerDiscSmall);
    gfx::TextStyle name;
    name.font = gfx::Font::boldSystemFont(30);
    name.color = gfx::Color::white();
    name.alignment = gfx::TextAlignment::Center;
    c.drawText("Tessavon", {0, 58, 375, 40}, name);
    gfx::TextStyle motto;
    motto.font = gfx::Font::systemFont(14);
    motto.color = kBannerMotto;
    motto.alignment = gfx::TextAlignment::Center;
    c.drawText("稳健 · 透明 · 专业", {0, 102, 375, 22}, motto);
}

// The My page: the bar's settings gear and message bell (white on the blue bar, the bell with a red
// dot when messages are unread), the menu rows' icons (22.5 × 23) and the recharge and withdraw
// buttons' icons.
void gear(gfx::Canvas& c) {
    // Eight teeth, short 2.6-wide strokes from radius 6 to 8.8 every 45°, around a ring of radius
    // 6 and a small hub.
    gfx::Color k = gfx::Color::white();
    const double cx = 10.25, cy = 10;
    for (int i = 0; i < 8; ++i) {
        double a = i * kPi / 4;
        c.drawLine({cx + std::cos(a) * 6, cy + std::sin(a) * 6},
                   {cx + std::cos(a) * 8.8, cy + std::sin(a) * 8.8}, stroke(k, 2.6));
    }
    c.strokeEllipse({cx - 6, cy - 6, 12, 12}, 2, k);
    c.strokeEllipse({cx - 2.5, cy - 2.5, 5, 5}, 1.6, k);
}

// Both bell images share this body. The unread one only adds a red dot with a white ring at the
// top right, so the two line up when one replaces the other.
void bell(gfx::Canvas& c, bool unread) {
    gfx::Color k = gfx::Color::white();
    gfx::Path body;
    body.moveTo({3, 15.5});
    body.lineTo({5, 13});
    body.lineTo({5, 8.5});
    body.curveTo({5, 5}, {7.5, 3}, {10, 3});
    body.curveTo({12.5, 3}, {15, 5}, {15, 8.5});
    body.lineTo({15, 13});
    body.lineTo({17, 15.5});
    body.close();
    c.strokePath(body, stroke(k, 1.7));
    c.fillEllipse({8, 16.5, 4, 3}, k);
    c.fillEllipse({9, 0.8, 2, 2}, k);
    if (unread) {
        c.fillEllipse({13.5, 0.5, 6.5, 6.5}, theme::kFigureRed);
        c.strokeEllipse({13.5, 0.5, 6.5, 6.5}, 1, k);
    }
}

// which must be 0 to 5, because colors has six entries and is indexed before the switch; main
// passes 0 to 5, and the default case draws the gift for 5.
void listIcon(gfx::Canvas& c, int which) {
    static const gfx::Color colors[] = {theme::kBrandBlue,
                                        gfx::Color::rgb(255, 98, 82),
                                        gfx::Color::rgb(255, 166, 0),
                                        gfx::Color::rgb(102, 187, 106),
                                        gfx::Color::rgb(92, 124, 250),
                                        gfx::Color::rgb(255, 112, 67)};
    gfx::Color k = colors[which];
    gfx::Color w = gfx::Color::white();
    c.fillRoundedRect({0.5, 1, 21.5, 21.5}, 5, k);
    switch (which) {
    case 0: // investments: rising bars
        c.fillRect({5, 13, 3, 5}, w);
        c.fillRect({9.75, 10, 3, 8}, w);
        c.fillRect({14.5, 6.5, 3, 11.5}, w);
        break;
    case 1: { // red envelopes
        c.fillRoundedRect({6, 5, 10.5, 13.5}, 1.5, w);
        gfx::Path flap;
        flap.moveTo({6, 7});
        flap.lineTo({11.25, 10.5});
        flap.lineTo({16.5, 7});
        c.strokePath(flap, stroke(k, 1.4));
        c.fillEllipse({9.75, 9, 3, 3}, k);
        break;
    }
    case 2: // bank card
        c.fillRoundedRect({4, 6.5, 14.5, 10.5}, 1.8, w);
        c.fillRect({4, 9, 14.5, 2}, k);
        c.fillRect({6, 13.5, 5, 1.4}, k);
        break;
    case 3: // trade records: a list
        c.fillRoundedRect({5.5, 4.5, 11.5, 14.5}, 1.5, w);
        for (int i = 0; i < 3; ++i)
            c.fillRect({7.5, 8 + i * 3.5, 7.5, 1.3}, k);
        break;
    case 4: { // security: a shield
        gfx::Path shield;
        shield.moveTo({11.25, 4});
        shield.lineTo({17, 6.5});
        shield.curveTo({17, 13}, {14.5, 16.5}, {11.25, 18.5});
        shield.curveTo({8, 16.5}, {5.5, 13}, {5.5, 6.5});
        shield.close();
        c.fillPath(shield, w);
        gfx::Path tick;
        tick.moveTo({8.5, 11});
        tick.lineTo({10.5, 13});
        tick.lineTo({14, 9});
        c.strokePath(tick, stroke(k, 1.5));
        break;
    }
    default: { // share: a gift
        c.fillRect({5.5, 10, 11.5, 8}, w);
        c.fillRect({4.5, 7, 13.5, 3}, w);
        c.fillRect({10.5, 7, 1.5, 11}, k);
        c.strokeEllipse({7.5, 3.5, 3.5, 3.5}, 1.3, w);
        c.strokeEllipse({11.5, 3.5, 3.5, 3.5}, 1.3, w);
        break;
    }
    }
}

// An up arrow in a circle, in orange.
void rechargeIcon(gfx::Canvas& c) {
    gfx::Color k = gfx::Color::rgb(255, 152, 0);
    c.strokeEllipse({1, 1, 18, 18}, 1.8, k);
    c.drawLine({10, 5}, {10, 15}, stroke(k, 1.8));
    c.drawLine({6, 9}, {10, 5}, stroke(k, 1.8));
    c.drawLine({14, 9}, {10, 5}, stroke(k, 1.8));
}

// cashIcon differs from rechargeIcon only in its colour and in the arrowhead, which points down to
// y 15.
void cashIcon(gfx::Canvas& c) {
    gfx::Color k = theme::kBrandBlue;
    c.strokeEllipse({1, 1, 18, 18}, 1.8, k);
    c.drawLine({10, 5}, {10, 15}, stroke(k, 1.8));
    c.drawLine({6, 11}, {10, 15}, stroke(k, 1.8));
    c.drawLine({14, 11}, {10, 15}, stroke(k, 1.8));
}

} // namespace

// A bank in general (placeholder of a card's logo): a pillared building under a roof on a disc.
void bankLogo(gfx::Canvas& c) {
    // A roof, three pillars and a base in brand blue on a pale disc, 40 points.
    gfx::Color k = theme::kBrandBlue;
    c.fillEllipse({0, 0, 40, 40}, gfx::Color::rgb(232, 246, 254));
    gfx::Path roof;
    roof.moveTo({9, 16});
    roof.lineTo({20, 9});
    roof.lineTo({31, 16});
    roof.close();
    c.fillPath(roof, k);
    for (double x : {11.5, 18.5, 25.5})
        c.fillRect({x, 18, 3, 10}, k);
    c.fillRect({9, 29, 22, 2.5}, k);
}

// The empty card list's picture: a blue bank card with its chip and a "+" badge.
void bigBankCard(gfx::Canvas& c) {
    // A 400 × 240 card on a 480 × 300 canvas, with a darker stripe, a gold chip and three number
    // bars.
    c.fillRoundedRect({40, 30, 400, 240}, 18, theme::kBrandBlue);
    c.fillRect({40, 80, 400, 36}, gfx::Color::rgb(12, 140, 196));
    c.fillRoundedRect({76, 150, 62, 46}, 8, gfx::Color::rgb(255, 214, 102));
    for (double x : {76.0, 170.0, 264.0})
        c.fillRoundedRect({x, 220, 70, 12}, 6, gfx::Color::rgb(140, 220, 250));
    // The "+" badge: the disc spans 370 to 434 and 190 to 254, centred at (402, 222). Both bars
    // are centred there too: the upright 399 to 405 by 204 to 240, the crossbar 384 to 420 by 219
    // to 225.
    c.fillEllipse({370, 190, 64, 64}, gfx::Color::white());
    c.fillRect({399, 204, 6, 36}, theme::kBrandBlue);
    c.fillRect({384, 219, 36, 6}, theme::kBrandBlue);
}

// Exits 2 on wrong arguments and 1 when any image could not be written; otherwise 0.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_app_images OUTPUT_FOLDER\n");
        return 2;
    }
    std::string dir = argv[1];
    bool ok = true;
    // &= evaluates write every time, so one failed image does not stop the images after it, and ok
    // stays false once any write fails.
    ok &= write(dir, "ic1", 25, 25, home);
    ok &= write(dir, "ic2", 25, 25, invest);
    ok &= write(dir, "ic3", 25, 25, mine);
    ok &= write(dir, "ic4", 25, 25, more);
    ok &= write(dir, "navigationBar_popBack", 11, 17, back);
    ok &= write(dir, "Notice", 22, 20, notice);
    ok &= write(dir, "about", 22, 20, about);
    ok &= write(dir, "service", 22, 20, service);
    ok &= write(dir, "problem", 22, 20, problem);
    ok &= write(dir, "umbrella", 22, 20, umbrella);
    ok &= write(dir, "cell", 22, 20, cell);
    ok &= write(dir, "feedback", 22, 20, feedback);
    ok &= write(dir, "question_n", 22, 20, version);
    ok &= write(dir, "Praise", 22, 20, praise);
    ok &= write(dir, "mySelected", 24.5, 19.5, markAllRead);
    ok &= write(dir, "myAdd", 28.5, 28.5, addAddress);
    ok &= write(dir, "icon_more", 7.5, 14, chevron);
    ok &= write(dir, "arrow1", 7.5, 14, chevron);
    ok &= write(dir, "arrowRight", 7, 12, rowArrow);
    ok &= write(dir, "logoRect", 60, 60, logo);
    ok &= write(dir, "qiguai", 375, 115, logoBanner);
    ok &= write(dir, "camera", 40, 36, camera);
    ok &= write(dir, "add", 32, 32, add);
    ok &= write(dir, "icon_close", 15, 15, closeIcon);
    ok &= write(dir, "emptyNoNetwork", 140, 120, emptyNoNetwork);
    ok &= write(dir, "emptyNoCustomer", 140, 120, emptyNoCustomer);
    // The four toggle images cover both halves, each selected and unselected.
    ok &= write(dir, "projSelect", 45, 25, [](gfx::Canvas& c) { toggle(c, true, true); });
    ok &= write(dir, "projUnselect", 45, 25, [](gfx::Canvas& c) { toggle(c, true, false); });
    ok &= write(dir, "TransfSelect", 45, 25, [](gfx::Canvas& c) { toggle(c, false, true); });
    ok &= write(dir, "TransferUnselect", 45, 25, [](gfx::Canvas& c) { toggle(c, false, false); });
    ok &= write(dir, "share", 20, 20, share);
    ok &= write(dir, "Calculator", 15, 15, calculator);
    ok &= write(dir, "jewwel", 105, 115, jewel);
    ok &= write(dir, "Red", 60, 60, redEnvelope);
    ok &= write(dir, "myAddAddress1", 143, 116.5, [](gfx::Canvas& c) { photoButton(c, true); });
    ok &= write(dir, "myAddAddress2", 143, 116.5, [](gfx::Canvas& c) { photoButton(c, false); });
    ok &= write(dir, "cameraPicture", 400, 300, cameraPicture);
    ok &= write(dir, "balance", 24, 24, balance);
    ok &= write(dir, "select_h", 20, 20, [](gfx::Canvas& c) { tickDisc(c, 20); });
    ok &= write(dir, "luckySelect", 22, 22, [](gfx::Canvas& c) { tickDisc(c, 22); });
    ok &= write(dir, "luckyMoneyBg", kCardW, kCardH, cardUsable);
    ok &= write(dir, "used", kCardW, kCardH, [](gfx::Canvas& c) { cardStamped(c, "已使用"); });
    ok &= write(dir, "outDate", kCardW, kCardH, [](gfx::Canvas& c) { cardStamped(c, "已过期"); });
    ok &= write(dir, "luckyMoneyBadge", 24, 26, badge);
    ok &= write(dir, "input_trade_background", 300, 50, passwordBox);
    ok &= write(dir, "bank", 40, 40, bankLogo);
    ok &= write(dir, "myBank", 480, 300, bigBankCard);
    ok &= write(dir, "black_dot", 10, 10, [](gfx::Canvas& c) {
        c.fillEllipse({0, 0, 10, 10}, gfx::Color::black());
    });
    ok &= write(dir, "shareIcon2", 52, 52, targetWechat);
    ok &= write(dir, "shareIcon1", 52, 52, targetMoments);
    ok &= write(dir, "shareWeibo", 52, 52,
                [](gfx::Canvas& c) { targetLetters(c, gfx::Color::rgb(230, 22, 45), "微博", 15); });
    ok &= write(dir, "shareQQ", 52, 52,
                [](gfx::Canvas& c) { targetLetters(c, gfx::Color::rgb(18, 150, 219), "QQ", 17); });
    ok &= write(dir, "shareIcon", 60, 60, shareImage);
    ok &= write(dir, "moeney", 79, 80, offerEnvelope);
    ok &= write(dir, "x", 13, 13, popupClose);
    ok &= write(dir, "banner", 375, 187.5, bannerPlaceholder);
    ok &= write(dir, "tip0", 52, 18, [](gfx::Canvas& c) { sectionTip(c, "最新推荐", theme::kFigureRed); });
    ok &= write(dir, "tip1", 52, 18,
                [](gfx::Canvas& c) { sectionTip(c, "新手专享", gfx::Color::rgb(255, 150, 40)); });
    ok &= write(dir, "tip2", 52, 18,
                [](gfx::Canvas& c) { sectionTip(c, "新手体验", gfx::Color::rgb(250, 120, 60)); });
    ok &= write(dir, "tip3", 52, 18, [](gfx::Canvas& c) { sectionTip(c, "票据专区", theme::kBrandBlue); });
    ok &= write(dir, "tip4", 52, 18,
                [](gfx::Canvas& c) { sectionTip(c, "保理专区", gfx::Color::rgb(60, 150, 230)); });
    ok &= write(dir, "myNavSet", 20.5, 20, gear);
    ok &= write(dir, "myNavBell", 20, 20, [](gfx::Canvas& c) { bell(c, false); });
    ok &= write(dir, "havemsg", 20, 20, [](gfx::Canvas& c) { bell(c, true); });
    // The lambda captures i by value, and the file names run from myListIcon1 to myListIcon6 while
    // listIcon gets 0 to 5.
    for (int i = 0; i < 6; ++i)
        ok &= write(dir, "myListIcon" + std::to_string(i + 1), 22.5, 23,
                    [i](gfx::Canvas& c) { listIcon(c, i); });
    ok &= write(dir, "myListRecharge", 20, 20, rechargeIcon);
    ok &= write(dir, "myListCash", 20, 20, cashIcon);
    return ok ? 0 : 1;
}
