#pragma once
// What canvases covered, counted on this thread while counting is on (checks of overdraw): the
// device pixels each drawing call lays down — its box on the device, cut to the clip — summed by
// kind. A box counts whole, however little of it the shape inks (a ring counts its square). Off, as
// it starts, the canvas counts nothing and pays nothing for it.
#include <cstddef>

namespace gfx {

struct CanvasStats {
    // Rectangles, rounded rectangles, paths and shadows filled.
    double fillPixels{0};
    // Pictures drawn, tinted icons and shapes laid down from kept masks.
    double imagePixels{0};
    // Text, by the ink of its glyphs.
    double textPixels{0};
    // Lines and outlines stroked.
    double strokePixels{0};
    // Layers of alpha composited onto what was under them.
    double layerPixels{0};
    size_t calls{0};

    double total() const { return fillPixels + imagePixels + textPixels + strokePixels + layerPixels; }

    // Starts counting afresh on this thread (zeroes the figures) or stops.
    static void setCounting(bool on);
    static bool counting();
    // The figures since counting started.
    static const CanvasStats& now();
};

} // namespace gfx
