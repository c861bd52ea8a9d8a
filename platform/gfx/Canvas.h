#pragma once
// Drawing onto an Image through Cairo, in points: the canvas applies the image's scale so callers
// draw in the same units as view frames. Text goes through Pango with the project's CJK font.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Color.h"
#include "Font.h"
#include "Geometry.h"
#include "Image.h"
#include "Path.h"
#include "RasterCache.h"
#include "TextBounds.h"
#include "TextLayoutCache.h"
#include "TextStyle.h"

typedef struct _cairo cairo_t;

namespace gfx {

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Top, Left };

struct StrokeStyle {
    Color color{Color::black()};
    double width{1};
    LineCap cap{LineCap::Butt};
    LineJoin join{LineJoin::Miter};
    std::vector<double> dashes; // on/off lengths; empty: solid
    double dashPhase{0};
    // Portion of the path drawn (0–1), as a shape layer's stroke start and end.
    double strokeStart{0};
    double strokeEnd{1};
};

// What of a text a layout with `style` in a box `width` wide can show, measured from the style's
// fonts (TextCut): a label with a line limit that cuts its text with "…" shows at most what those
// lines of its width hold — the start (cut at its tail), the end (at its head) or both (in its
// middle) — and each of its lines no more than the width holds of the narrowest character of its
// fonts. One line lays its controls out as spaces. Any other layout is given the whole text, within
// TextBounds.
TextCut textCutFor(const TextStyle& style, double width);
// The cut for `text`: what it keeps of `text` is what textCutFor(style, width) keeps. A text short
// enough to be whole within any cut of the box is not measured against its fonts' narrowest
// character (a font's first measure of it lays out a score of characters, some in fallback fonts);
// the cut's count of graphemes is then a lower one, at least the text's.
TextCut textCutFor(const TextStyle& style, double width, std::string_view text);

class Canvas {
public:
    // Draws into `target`; drawing coordinates are points (pixels / target.scale).
    explicit Canvas(Image& target);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void save();
    void restore();
    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    void clip(const Rect& r);
    void clipRounded(const Rect& r, double radius);
    // Everything drawn until endLayer() is composited with `alpha`.
    void beginLayer(double alpha);
    void endLayer();

    void clear(Color c);
    void fillRect(const Rect& r, Color c);
    void fillRoundedRect(const Rect& r, double radius, Color c);
    void strokeRect(const Rect& r, double width, Color c);
    void strokeRoundedRect(const Rect& r, double radius, double width, Color c);
    void fillEllipse(const Rect& r, Color c);
    void strokeEllipse(const Rect& r, double width, Color c);
    void drawLine(Point a, Point b, const StrokeStyle& s);
    // With a cache, the path's coverage is kept and laid down again while it stays the same.
    void fillPath(const Path& p, Color c, RasterCache* cache = nullptr);
    void strokePath(const Path& p, const StrokeStyle& s, RasterCache* cache = nullptr);
    // A soft shadow below a (rounded) rectangle.
    void drawShadow(const Rect& r, double cornerRadius, Color c, Point offset, double blur);

    // With a cache, a picture drawn at another size than its pixels is scaled once and laid down
    // again while it, its box, its opacity and its place within a pixel stay the same.
    void drawImage(const Image& img, const Rect& r, double alpha = 1.0,
                   ContentMode mode = ContentMode::ScaleToFill, RasterCache* cache = nullptr);
    // Where drawImage() lays `img` for the box `r` and `mode` (before cutting it to `r`).
    static Rect imageRect(const Image& img, const Rect& r, ContentMode mode);
    // Draws the image as a mask filled with `tint` (template icons); with a cache, the mask scaled
    // to `r` is kept while the image's pixels and the box stay.
    void drawImageTinted(const Image& img, const Rect& r, Color tint, RasterCache* cache = nullptr);

    // Lays out and draws `text` in `r` (vertically centred when the style says so). With a cache,
    // the layout made for the same text, style and box is drawn again instead of made anew.
    void drawText(const std::string& text, const Rect& r, const TextStyle& style,
                  TextLayoutCache* cache = nullptr);
    // Size the text takes with `style` within `maxWidth` (kUnbounded: one paragraph per line);
    // with a cache, the size last measured for the same text, style and width.
    static Size measureText(const std::string& text, const TextStyle& style, double maxWidth,
                            TextLayoutCache* cache = nullptr);

    cairo_t* cairo() { return cr_; }
    double scale() const { return scale_; }

private:
    // Draws `shape` in `color` within `bounds` (user space) through `cache`: `paint` makes the path
    // or mask of its coverage on whatever context it is handed, the source already set. Without a
    // colour, `paint` paints a picture of its own: what is kept is its pixels, not a mask.
    template <class Paint>
    void drawCoverage(RasterCache* cache, RasterCache::Shape&& shape, const Rect& bounds, const Color* color,
                      const Paint& paint);
    // Where the user space's origin falls on the device, to 1/256 of a pixel: the whole pixel and
    // the fraction. False when the canvas is rotated, skewed, mirrored or out of range.
    bool placeOrigin(RasterCache::Placement& out, long long& pixelX, long long& pixelY);

    cairo_t* cr_{nullptr};
    void* surface_{nullptr};
    double scale_{1};
    std::vector<double> layerAlphas_;
};

} // namespace gfx
