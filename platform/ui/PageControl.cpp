#include "ui/PageControl.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kDot = 7;
constexpr double kSpacing = 9;
} // namespace

void PageControl::setNumberOfPages(int n) {
    pages_ = std::max(0, n);
    current_ = std::clamp(current_.get(), 0, std::max(0, pages_ - 1));
}

void PageControl::setCurrentPage(int p) {
    current_ = std::clamp(p, 0, std::max(0, pages_ - 1));
}

gfx::Size PageControl::sizeForNumberOfPages(int n) const {
    return {n > 0 ? n * kDot + (n - 1) * kSpacing : 0, 37};
}

void PageControl::endTracking(const Touch& touch, bool inside) {
    if (!inside || pages_ <= 1) return;
    gfx::Point p = touch.locationInView(this);
    int next = p.x < bounds().width() / 2 ? current_ - 1 : current_ + 1;
    next = std::clamp(next, 0, pages_ - 1);
    if (next == current_) return;
    current_ = next;
    sendActionsForControlEvents(ValueChanged);
}

void PageControl::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    if (pages_ <= 0 || (hidesForSinglePage && pages_ == 1)) return;
    gfx::Size s = sizeForNumberOfPages(pages_);
    double x = rect.x() + (bounds().width() - s.width) / 2;
    double y = rect.y() + (bounds().height() - kDot) / 2;
    // Only the dots inside what may still be drawn on (a long row reaches far beyond the screen).
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(canvas.cairo(), &x1, &y1, &x2, &y2);
    const double step = kDot + kSpacing;
    const int first = std::max(0, int(std::floor((x1 - x - kDot) / step)));
    const int last = std::min(pages_ - 1, int(std::ceil((x2 - x) / step)));
    for (int i = first; i <= last; ++i) {
        canvas.fillEllipse({x + i * (kDot + kSpacing), y, kDot, kDot},
                           i == current_ ? currentPageIndicatorTintColor : pageIndicatorTintColor);
    }
}

} // namespace ui
