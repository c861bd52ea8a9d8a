#pragma once
// Draws a view tree into an image, back to front: shadow, background, the view's own drawing,
// shape layers, subviews, then border — honouring alpha, hidden, clipping, corner radius,
// transforms and running animations. The root is laid out first. Views that draw above all
// (View::drawsAboveAll) are drawn after the whole tree, where they stand. What opaque subviews
// wholly cover is left undrawn: the pixels of a background that subviews, however many and at
// whatever depth, paint over wholly opaque (a window's background under its screen, a list's under
// its rows and between their gaps), and subviews under one covering them all in a clipping view —
// only where that leaves every pixel the same. Both ways of drawing (a new picture, or into the
// last frame's) take the one path.
#include <cstddef>
#include <memory>
#include <string>

#include "gfx/Canvas.h"
#include "gfx/Image.h"

namespace ui {

class View;

// How a render draws. Either way gives the same pixels; drawing everything is there for checks
// that compare the two and for benches that time what leaving covered drawing out saves.
struct RenderOptions {
    // Leave undrawn what opaque subviews wholly cover (on, as the host and every shot draw).
    bool leaveCoveredUndrawn{true};
};

// What a render left undrawn under opaque subviews, added to by each render given it: views'
// backgrounds left out whole, the device pixels of backgrounds left out (whole or in part), and
// subviews (with all they hold).
struct RenderStats {
    size_t backgrounds{0};
    size_t subviews{0};
    size_t backgroundPixels{0};
};

class Renderer {
public:
    // An image of the root's bounds at `scale` (pixels per point), drawn as `options` say; with
    // `stats`, what was left undrawn is added to it.
    static std::shared_ptr<gfx::Image>
    render(View& root, double scale = 2.0, const RenderOptions& options = {}, RenderStats* stats = nullptr);
    // Draws the root into `picture`, the picture of an earlier frame, as render() would: the same
    // pixels, without allocating and zero-filling a new buffer each frame. A new picture is made
    // only when there is none, its size or scale differs, or someone else still holds it (a
    // picture once handed out is never drawn over).
    static void renderInto(View& root, std::shared_ptr<gfx::Image>& picture, double scale = 2.0,
                           const RenderOptions& options = {}, RenderStats* stats = nullptr);
    // The pixels a length of `points` takes at `scale`: those it covers wholly (at least one). At a
    // fractional scale the part of a pixel left over at the end is left out rather than drawn
    // half covered, so a picture's last column and row are as clean as the others.
    static int pixelsFor(double points, double scale);
    // Same, written as PNG; false when the file cannot be written.
    static bool renderToPng(View& root, const std::string& path, double scale = 2.0);
    // Draws `view` (its frame in the canvas' current coordinates = its superview's bounds).
    static void drawView(View& view, gfx::Canvas& canvas);
};

} // namespace ui
