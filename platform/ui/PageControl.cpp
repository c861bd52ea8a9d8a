#include "ui/PageControl.h"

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

PageControl::ShownDots PageControl::shownDots() const {
    // Every dot when they fit; otherwise as many as fit with a dot's spacing kept free at each
    // side, a run of them around the current page.
    auto fitting = [&](double room) { return int(std::floor((room + kSpacing) / (kDot + kSpacing))); };
    if (pages_ <= fitting(bounds().width())) return {0, pages_};
    const int fit = std::max(1, fitting(bounds().width() - 2 * kSpacing));
    const int first = std::clamp(current_ - fit / 2, 0, pages_ - fit);
    return {first, fit};
}

void PageControl::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    if (pages_ <= 0 || (hidesForSinglePage && pages_ == 1)) return;
    const ShownDots shown = shownDots();
    gfx::Size s = sizeForNumberOfPages(shown.count);
    double x = rect.x() + (bounds().width() - s.width) / 2;
    double y = rect.y() + (bounds().height() - kDot) / 2;
    const double step = kDot + kSpacing;
    for (int i = 0; i < shown.count; ++i) {
        const int page = shown.first + i;
        // A dot at the end of the run with more pages beyond it is drawn smaller.
        const bool more = (i == 0 && page > 0) || (i == shown.count - 1 && page < pages_ - 1);
        const double d = more ? kDot * 0.6 : kDot;
        const double cx = x + i * step + kDot / 2, cy = y + kDot / 2;
        canvas.fillEllipse({cx - d / 2, cy - d / 2, d, d},
                           page == current_ ? currentPageIndicatorTintColor : pageIndicatorTintColor);
    }
}

} // namespace ui
