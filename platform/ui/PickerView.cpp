/*
 * Lays out and draws spinning wheels from counts cached on first use: ensureLoaded asks the data
 * source once, and reloadComponent refreshes a single component. Each wheel shows at most the
 * seven rows within three of its selection: layoutSubviews places delegate views for them, and
 * draw paints titles only where no view was given. Touches and the mouse wheel become a target row
 * that userSelectRow selects and reports to the delegate, while selectRow changes the selection
 * silently.
 */
#include "ui/PickerView.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kRowHeight = 32;
constexpr int kRowsAround = 3;
} // namespace

PickerView::PickerView() : View(gfx::Rect{0, 0, 320, 216}) {
    setClipsToBounds(true);
}

PickerView::PickerView(const gfx::Rect& frame) : View(frame) {
    setClipsToBounds(true);
}

void PickerView::ensureLoaded() const {
    if (loaded_) return;
    // Set before the data source is asked, so a data source that queries the picker meanwhile gets
    // the cached (still empty) counts instead of recursing.
    loaded_ = true;
    auto ds = dataSource.lock();
    auto* self = const_cast<PickerView*>(this);
    int n = ds ? std::max(0, ds->numberOfComponentsInPickerView(*self)) : 0;
    rows_.assign(size_t(n), 0);
    selected_.resize(size_t(n), 0);
    for (int c = 0; c < n; ++c) {
        rows_[size_t(c)] = std::max(0, ds->numberOfRowsInComponent(*self, c));
        // A component with zero rows keeps selection 0; selectedRowInComponent still reports -1
        // for it.
        selected_[size_t(c)] = std::clamp(selected_[size_t(c)], 0, std::max(0, rows_[size_t(c)] - 1));
    }
}

int PickerView::numberOfRowsInComponent(int c) const {
    ensureLoaded();
    return c >= 0 && c < int(rows_.size()) ? rows_[size_t(c)] : 0;
}

void PickerView::reloadComponent(int component) {
    auto ds = dataSource.lock();
    ensureLoaded();
    // With no data source or an unknown component nothing changes, not even the cached count.
    if (!ds || component < 0 || component >= int(rows_.size())) return;
    rows_[size_t(component)] = std::max(0, ds->numberOfRowsInComponent(*this, component));
    selected_[size_t(component)] =
        std::clamp(selected_[size_t(component)], 0, std::max(0, rows_[size_t(component)] - 1));
    // Dropping the component's row views makes the next layout ask the delegate for each near row
    // again, with no view to reuse.
    if (component < int(rowViews_.size())) {
        for (auto& v : rowViews_[size_t(component)])
            if (v) v->removeFromSuperview();
        rowViews_[size_t(component)].clear();
    }
    setNeedsLayout();
}

void PickerView::selectRow(int row, int component, bool) {
    ensureLoaded();
    if (component < 0 || component >= int(rows_.size())) return;
    // The animated flag is not used; the row is clamped into range, so 10 in a 4-row wheel selects
    // row 3.
    selected_[size_t(component)] = std::clamp(row, 0, std::max(0, rows_[size_t(component)] - 1));
    setNeedsLayout();
}

int PickerView::selectedRowInComponent(int component) const {
    ensureLoaded();
    if (component < 0 || component >= int(rows_.size()) || rows_[size_t(component)] == 0) return -1;
    return selected_[size_t(component)];
}

void PickerView::userSelectRow(int row, int component) {
    ensureLoaded();
    if (component < 0 || component >= int(rows_.size()) || rows_[size_t(component)] == 0) return;
    selectRow(row, component, true);
    // Keeps the picker alive while the delegate runs, even if the delegate drops its last owner;
    // this needs the picker to be owned by a shared_ptr.
    auto keep = shared_from_this();
    if (auto d = delegate.lock()) d->didSelectRow(*this, selected_[size_t(component)], component);
}

void PickerView::turnByWheel(gfx::Point point, int rows) {
    ensureLoaded();
    const int n = int(rows_.size());
    // With a single wheel a point outside it (between or beside) still turns it; with several, a
    // point over none does nothing, and where rects overlap the later component wins.
    int component = n == 1 ? 0 : -1;
    for (int c = 0; c < n; ++c)
        if (componentRect(c).contains(point)) component = c;
    if (component < 0 || rows == 0 || rows_[size_t(component)] == 0) return;
    const int sel = selected_[size_t(component)];
    // For example selection 2 turned by +5 in a 4-row wheel goes to row 3; already at an end, the
    // target equals the selection and the delegate is not told.
    const int target = std::clamp(sel + rows, 0, rows_[size_t(component)] - 1);
    if (target != sel) userSelectRow(target, component);
}

double PickerView::rowHeight(int component) const {
    auto d = delegate.lock();
    // Any height that is not positive, including the delegate's default -1, falls back to 32.
    double h = d ? d->rowHeightForComponent(const_cast<PickerView&>(*this), component) : -1;
    return h > 0 ? h : kRowHeight;
}

double PickerView::componentWidth(int component) const {
    ensureLoaded();
    auto d = delegate.lock();
    double w = d ? d->widthForComponent(const_cast<PickerView&>(*this), component) : -1;
    if (w > 0) return w;
    int n = std::max(1, int(rows_.size()));
    // Even split after 5 points of inset each side and 5 between wheels: 320 wide with 3
    // components gives (320 - 10 - 10) / 3 = 100.
    return (bounds().width() - 10 - 5 * (n - 1)) / n;
}

gfx::Rect PickerView::componentRect(int component) const {
    ensureLoaded();
    int n = int(rows_.size());
    double total = 0;
    for (int c = 0; c < n; ++c)
        total += componentWidth(c);
    total += 5 * std::max(0, n - 1);
    // The wheels are centred as a group, so delegate widths narrower than the view leave equal
    // margins on both sides.
    double x = (bounds().width() - total) / 2;
    for (int c = 0; c < component; ++c)
        x += componentWidth(c) + 5;
    return {x, 0, componentWidth(component), bounds().height()};
}

gfx::Size PickerView::sizeThatFits(gfx::Size) const {
    // Only the height is fixed; the width stays whatever the picker has now.
    return {bounds().width(), 216};
}

void PickerView::layoutSubviews() {
    ensureLoaded();
    auto d = delegate.lock();
    if (!d) return;
    int n = int(rows_.size());
    rowViews_.resize(size_t(n));
    double mid = bounds().height() / 2;
    for (int c = 0; c < n; ++c) {
        auto& views = rowViews_[size_t(c)];
        // One slot per row; rows farther than three from the selection have their view taken off
        // screen but kept in the slot.
        views.resize(size_t(rows_[size_t(c)]));
        gfx::Rect col = componentRect(c);
        double rh = rowHeight(c);
        int sel = selected_[size_t(c)];
        for (int r = 0; r < rows_[size_t(c)]; ++r) {
            bool near = std::abs(r - sel) <= kRowsAround;
            auto& v = views[size_t(r)];
            if (!near) {
                if (v) v->removeFromSuperview();
                continue;
            }
            // The delegate gets the view shown for this row before so it can reuse it; returning
            // null leaves the row to draw's title.
            auto given = d->viewForRow(*this, r, c, v);
            if (!given) continue;
            if (v && v != given) v->removeFromSuperview();
            v = given;
            if (v->superviewPtr() != this) addSubview(v);
            // Rows sit evenly around the middle: 216 high with 32-point rows puts the selected row
            // at 92 and the next one at 124.
            v->setFrame({col.x(), mid - rh / 2 + (r - sel) * rh, col.width(), rh});
            v->setAlpha(r == sel ? 1.0 : 0.55);
        }
    }
}

void PickerView::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    ensureLoaded();
    auto d = delegate.lock();
    double mid = rect.y() + bounds().height() / 2;
    int n = int(rows_.size());
    double rh0 = n > 0 ? rowHeight(0) : kRowHeight;
    for (int c = 0; c < n; ++c) {
        gfx::Rect col = componentRect(c).offsetBy(rect.x(), rect.y());
        double rh = rowHeight(c);
        int sel = selected_[size_t(c)];
        for (int r = std::max(0, sel - kRowsAround); r < std::min(rows_[size_t(c)], sel + kRowsAround + 1);
             ++r) {
            if (!d) break;
            // A row that has a view gets no title drawn under it.
            if (size_t(c) < rowViews_.size() && size_t(r) < rowViews_[size_t(c)].size() &&
                rowViews_[size_t(c)][size_t(r)])
                continue;
            std::string title = d->titleForRow(*this, r, c);
            if (title.empty()) continue;
            int dist = std::abs(r - sel);
            gfx::TextStyle st;
            // Type shrinks 2 points per row of distance, never below 14: 20, 18, 16, 14.
            st.font = gfx::Font::systemFont(dist == 0 ? 20 : std::max(14.0, 20.0 - 2.0 * dist));
            // Grey fades by a quarter per row beyond the first: opacity 1.0, 0.75, 0.5 at
            // distances 1, 2, 3.
            st.color = dist == 0 ? gfx::Color::black() : gfx::Color::grey(120, 1.0 - 0.25 * (dist - 1));
            st.alignment = gfx::TextAlignment::Center;
            // Rows further from the middle sit closer together, as on a turning wheel.
            double offset = 0;
            // At distance 2 with 32-point rows the title sits 32 + 27.2 = 59.2 points from the
            // middle instead of 64.
            for (int k = 1; k <= dist; ++k)
                offset += rh * (k == 1 ? 1.0 : 0.85);
            double y = mid - rh / 2 + (r < sel ? -offset : offset);
            canvas.drawText(title, {col.x() + 4, y, col.width() - 8, rh}, st);
        }
    }
    // Both lines use the first component's row height even when other wheels have taller rows.
    if (showsSelectionIndicator && n > 0) {
        gfx::Color line = gfx::Color::sheetLine();
        canvas.fillRect({rect.x(), mid - rh0 / 2, bounds().width(), 0.5}, line);
        canvas.fillRect({rect.x(), mid + rh0 / 2, bounds().width(), 0.5}, line);
    }
}

void PickerView::touchesBegan(const TouchSet& touches, const Event&) {
    if (touches.empty()) return;
    ensureLoaded();
    gfx::Point p = touches.front()->locationInView(this);
    // A touch outside every wheel leaves tracking at -1, so its moves and end are ignored.
    tracking_ = -1;
    for (int c = 0; c < int(rows_.size()); ++c)
        if (componentRect(c).contains(p)) tracking_ = c;
    trackStart_ = p;
    trackDy_ = 0;
}

void PickerView::touchesMoved(const TouchSet& touches, const Event&) {
    if (touches.empty() || tracking_ < 0) return;
    trackDy_ = touches.front()->locationInView(this).y - trackStart_.y;
}

void PickerView::touchesEnded(const TouchSet& touches, const Event&) {
    if (touches.empty() || tracking_ < 0) return;
    int c = tracking_;
    tracking_ = -1;
    gfx::Point p = touches.front()->locationInView(this);
    double dy = p.y - trackStart_.y;
    double rh = rowHeight(c);
    int sel = selected_[size_t(c)];
    int target;
    // Under 5 points of travel is a tap: 216 high, 32-point rows, a tap at y 172 rounds (172 -
    // 108) / 32 to 2, two rows below the selection. Otherwise a drag: 70 points down rounds to 2
    // and moves the selection two rows up the list.
    if (std::abs(dy) < 5)
        target = sel + int(std::lround((p.y - bounds().height() / 2) / rh));
    else
        target = sel - int(std::lround(dy / rh));
    target = std::clamp(target, 0, std::max(0, rows_[size_t(c)] - 1));
    if (target != sel) userSelectRow(target, c);
}

} // namespace ui
