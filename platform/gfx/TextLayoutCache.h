#pragma once
#include <cstddef>
#include <string>

#include "Geometry.h"
#include "TextStyle.h"

namespace gfx {

class Canvas;

// A text laid out once and drawn again: the canvas keeps the Pango layout of the last text drawn
// (and the size of the last one measured) through it, and lays out anew only when something the
// layout depends on differs — the text, the style's font, alignment, lines, line breaks or runs,
// the box, or the canvas's scale or rotation. The style's colour is not part of the layout. Every
// input is compared by value, so a change made any way (a member set directly included) is seen.
class TextLayoutCache {
public:
    TextLayoutCache() = default;
    ~TextLayoutCache();
    // Not copied: the layout kept is a Pango object tied to what its one owner drew last. The
    // owner of a cache that is copied (a label) gives its copy emptyCopy(): two owners drawing
    // different texts through one cache would lay out anew every frame.
    TextLayoutCache(const TextLayoutCache&) = delete;
    TextLayoutCache& operator=(const TextLayoutCache&) = delete;
    // A cache with nothing kept, for a copy of this cache's owner.
    TextLayoutCache emptyCopy() const { return TextLayoutCache(); }

    // Forgets what was laid out or measured.
    void clear();
    // How many times a layout was made (drawn) or a size measured through this cache.
    size_t layoutsMade() const { return layoutsMade_; }
    size_t measurementsMade() const { return measurementsMade_; }

private:
    friend class Canvas;
    struct DrawKey {
        std::string text;
        TextStyle style;
        double width{0};
        double height{0};
        double matrix[4]{0, 0, 0, 0};
        bool operator==(const DrawKey&) const = default;
    };
    struct MeasureKey {
        std::string text;
        TextStyle style;
        double maxWidth{0};
        bool operator==(const MeasureKey&) const = default;
    };
    void* layout_{nullptr}; // PangoLayout
    DrawKey drawKey_;
    double logicalWidth_{0};
    double logicalHeight_{0};
    bool unwrapped_{false};
    bool hasMeasure_{false};
    MeasureKey measureKey_;
    Size measured_;
    size_t layoutsMade_{0};
    size_t measurementsMade_{0};
};

} // namespace gfx
