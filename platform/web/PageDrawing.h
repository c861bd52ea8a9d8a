#pragma once
// A page's drawing, as the page helper recorded it, replayed on the view's canvas: each step that
// reaches what shows, in the engine's order, with the app's fonts, colours and the pictures that
// came; backgrounds within a budget of pixels a drawing. Where the page's links are is read from
// the same steps.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PageAnswer.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _cairo cairo_t;

namespace gfx {
class Canvas;
class Image;
struct Rect;
} // namespace gfx

namespace web {

// What one drawing of a page did with its backgrounds, against its budget.
struct HtmlDrawWork {
    // Device pixels the view shows, and the pixels its backgrounds may paint in one drawing, so
    // many times those: a page's backgrounds cover what shows a few times over (the page's, a
    // box's, a card's); a page of thousands of boxes stacked over each other would paint every
    // pixel thousands of times.
    static constexpr double kBackgroundPixelsPerShown = 16;
    double shownPixels{0};
    double backgroundBudget{0};
    // Device pixels the backgrounds painted (colour and picture each counted), and those left out
    // past the budget.
    double backgroundPixels{0};
    size_t backgroundsSkipped{0};
    // Drawings of background pictures: one a tile, or one for a box's tiles painted as a pattern.
    size_t tiles{0};
    // Steps drawn (texts, backgrounds, borders, markers that reach what shows), and those left out
    // past PageDrawing::kMaxStepsDrawn.
    size_t steps{0};
    size_t stepsSkipped{0};
};

class PageDrawing {
public:
    using Pictures = std::map<std::string, std::shared_ptr<gfx::Image>>;

    explicit PageDrawing(std::shared_ptr<const PageAnswer> answer);
    ~PageDrawing();
    PageDrawing(const PageDrawing&) = delete;
    PageDrawing& operator=(const PageDrawing&) = delete;

    const PageAnswer& answer() const { return *answer_; }

    // Draws the steps that reach `shows` (in the page's pixels) on `canvas`, whose transformation
    // places the page; `work` holds the drawing's budget of background pixels and counts what it
    // did.
    void draw(gfx::Canvas& canvas, const PageRect& shows, const Pictures& pictures, HtmlDrawWork& work);
    // The link at (x, y) of the page: the one whose area was drawn last there, -1 when none.
    int32_t linkAt(int32_t x, int32_t y) const;

    // Tiles of one background drawn one by one; more (each smaller than a few device pixels) are
    // painted as one pattern.
    static constexpr size_t kMaxTilesDrawn = 1024;
    // Steps one drawing draws: a screen of the smallest Chinese text is a few thousand (each
    // character a text of its own); a page whose styles stack tens of thousands of texts over what
    // shows would hold the frame for the time of all of them. Past it, the drawing's later steps
    // are left out.
    static constexpr size_t kMaxStepsDrawn = 8000;

private:
    const PangoFontDescription* font(uint32_t index);
    void drawText(gfx::Canvas& canvas, const PageOp& op);
    void drawMarker(gfx::Canvas& canvas, const PageOp& op);
    void drawBackground(gfx::Canvas& canvas, const PageOp& op, const Pictures& pictures, HtmlDrawWork& work);
    void drawBorders(gfx::Canvas& canvas, const PageOp& op);
    void applyClip(cairo_t* cr) const;

    std::shared_ptr<const PageAnswer> answer_;
    PangoContext* drawing_{nullptr};
    std::vector<PangoFontDescription*> fonts_;
    std::vector<PageRect> clips_;
};

} // namespace web
