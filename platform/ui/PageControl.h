#pragma once
// A row of dots, one per page, the current one highlighted; a tap left or right of the centre
// moves one page and sends ValueChanged. The dots stay within the control: with more pages than
// fit, a run of dots around the current page shows, its ends smaller where more pages lie beyond.
#include "ui/Control.h"

namespace ui {

class PageControl : public Control {
public:
    using Control::Control;

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int n);
    int currentPage() const { return current_; }
    void setCurrentPage(int p);
    Drawn<bool> hidesForSinglePage{this, false};
    Drawn<gfx::Color> pageIndicatorTintColor{this, gfx::Color::white(1, 0.35)};
    Drawn<gfx::Color> currentPageIndicatorTintColor{this, gfx::Color::white()};

    gfx::Size sizeForNumberOfPages(int n) const;
    // The pages whose dots are drawn: from `first`, `count` of them.
    struct ShownDots {
        int first{0};
        int count{0};
    };
    ShownDots shownDots() const;
    gfx::Size sizeThatFits(gfx::Size) const override { return sizeForNumberOfPages(pages_); }
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

protected:
    void endTracking(const Touch& touch, bool inside) override;

private:
    Drawn<int> pages_{this, 0};
    Drawn<int> current_{this, 0};
};

} // namespace ui
