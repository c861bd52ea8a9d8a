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

typedef struct _cairo cairo_t;

namespace gfx {

enum class TextAlignment { Left, Center, Right };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Top, Left };

// A stretch of text (UTF-16 location and length) with its own colour and/or font.
struct TextRun {
    size_t location{0};
    size_t length{0};
    bool hasColor{false};
    Color color;
    bool hasFont{false};
    Font font;

    bool operator==(const TextRun&) const = default;
};

struct TextStyle {
    Font font;
    Color color{Color::black()};
    TextAlignment alignment{TextAlignment::Left};
    int lines{1}; // 0: as many as fit
    LineBreakMode lineBreak{LineBreakMode::TruncateTail};
    bool centerVertically{true};
    std::vector<TextRun> runs;

    bool operator==(const TextStyle&) const = default;
};

// A shape's coverage kept as an 8-bit mask and laid down again in its colour, instead of
// rasterised anew each frame: antialiased rings and scaled template icons cost tens of
// microseconds to rasterise and about one to lay down. The mask is made for what is drawn (the
// path and the stroke's geometry, or the icon's pixels by version, and the box), for the canvas's
// scale and for where the shape falls within a pixel (to 1/256 of one); the colour is not part of
// it. A picture drawn at another size than its pixels is kept the same way, scaled once to the
// device's pixels with its opacity, and laid down unscaled. A shape seen for the first time is
// drawn straight and kept only when drawn again the same (a stroke that animates changes every
// frame; a mask of it would never be used). Everything is compared by value, so a change made any
// way is seen. Copies start empty.
class RasterCache {
public:
    RasterCache() = default;
    ~RasterCache();
    RasterCache(const RasterCache&) {}
    RasterCache& operator=(const RasterCache&) {
        clear();
        return *this;
    }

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

// A text laid out once and drawn again: the canvas keeps the Pango layout of the last text drawn
// (and the size of the last one measured) through it, and lays out anew only when something the
// layout depends on differs — the text, the style's font, alignment, lines, line breaks or runs,
// the box, or the canvas's scale or rotation. The style's colour is not part of the layout. Every
// input is compared by value, so a change made any way (a member set directly included) is seen.
// Copies start empty.
class TextLayoutCache {
public:
    TextLayoutCache() = default;
    ~TextLayoutCache();
    TextLayoutCache(const TextLayoutCache&) {}
    TextLayoutCache& operator=(const TextLayoutCache&) {
        clear();
        return *this;
    }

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
