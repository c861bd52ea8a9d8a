#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Geometry.h"
#include "Path.h"

namespace gfx {

class Canvas;

// A shape's coverage kept as an 8-bit mask and laid down again in its colour, instead of
// rasterised anew each frame: antialiased rings and scaled template icons cost tens of
// microseconds to rasterise and about one to lay down. The mask is made for what is drawn (the
// path and the stroke's geometry, or the icon's pixels by version, and the box), for the canvas's
// scale and for where the shape falls within a pixel (to 1/256 of one); the colour is not part of
// it. A picture drawn at another size than its pixels is kept the same way, scaled once to the
// device's pixels with its opacity, and laid down unscaled. A shape seen for the first time is
// drawn straight and kept only when drawn again the same (a stroke that animates changes every
// frame; a mask of it would never be used). Everything is compared by value, so a change made any
// way is seen.
class RasterCache {
public:
    RasterCache() = default;
    ~RasterCache();
    // Not copied: what is kept is tied to what its one owner drew last. The owner of a cache that
    // is copied (a layer or a view) gives its copy emptyCopy(): two owners drawing through one
    // cache would replace each other's mask every frame, and a copy of the mask would be kept for
    // a shape the copy may never draw.
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;
    // A cache with nothing kept, for a copy of this cache's owner.
    RasterCache emptyCopy() const { return RasterCache(); }

    // Forgets the mask and what was drawn.
    void clear();
    // How many masks were made through this cache, and whether one is kept now.
    size_t masksMade() const { return masksMade_; }
    bool hasMask() const { return mask_ != nullptr; }
    // Whether canvases on this thread keep masks (on, as it starts). Off, everything a cache would
    // keep is drawn straight each time, so a picture depends only on what is drawn, not on what was
    // drawn before it (checks that compare two ways of drawing the same screen exactly).
    static void setKeeping(bool keeping);
    static bool keeping();

private:
    friend class Canvas;
    struct Shape {
        int kind{0};
        Path path;
        double width{0};
        int cap{0};
        int join{0};
        std::vector<double> dashes;
        double dashPhase{0};
        double strokeStart{0};
        double strokeEnd{1};
        uint64_t image{0};
        Rect box;
        // A picture's place and opacity within the box.
        Rect picture;
        double alpha{1};
        bool operator==(const Shape&) const = default;
    };
    // The canvas's scale and where the user space's origin falls within a pixel (in 1/256 pixel).
    struct Placement {
        double xx{0};
        double yy{0};
        int fractionX{0};
        int fractionY{0};
        bool operator==(const Placement&) const = default;
    };
    Shape shape_;
    Placement placement_;
    // Where the mask lies from the pixel that holds the origin.
    int maskX_{0};
    int maskY_{0};
    bool seen_{false};
    void* mask_{nullptr}; // cairo_surface_t: A8, or ARGB32 for a picture
    size_t masksMade_{0};
};

} // namespace gfx
