#pragma once
// What the web view and the container that lays out and draws its page know of each other: the
// view owns the container and hands itself to it as its HtmlHost; the container reports what one
// drawing did as HtmlDrawWork, and the matching of its selectors as HtmlMatchingWork.
#include <cstddef>
#include <string>

#include "gfx/Geometry.h"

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
};

// The work of matching a page's style selectors (HtmlMatching), since a build of its document or
// a touch began.
struct HtmlMatchingWork {
    // Steps of the selectors' combinators: the ancestors a descendant combinator looked at, the
    // earlier siblings a sibling combinator did, and each question asked of one of them (is it a
    // match for the rest of the selector?), kept answers included.
    size_t steps{0};
    // Answers kept at once, the most of a styling pass.
    size_t mostKept{0};
    // The budget of steps was reached: the selectors matching then went.
    bool ranOver{false};
};

// The view a page is shown in, as its container sees it.
class HtmlHost {
public:
    virtual ~HtmlHost() = default;
    // The size the page is laid out for.
    virtual gfx::Size clientSize() const = 0;
    // Whether the page shown came over plain http (its pictures may then too).
    virtual bool cameOverPlainHttp() const = 0;
    // A link of the page was clicked (its address as the page wrote it).
    virtual void anchorClicked(const std::string& href) = 0;
    // The page wants the picture at `url` (resolved, http or https): the host loads it into the
    // container's images and lays the page out again once it is there.
    virtual void loadImage(const std::string& url) = 0;
};
