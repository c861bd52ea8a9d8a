/*
 * Lays out rows in sections from the data source and keeps cells only for the rows that meet the
 * visible band. rebuildGeometry turns the counts and heights into a Section per section: its top,
 * its header and footer heights, and either one shared row height or a list of row tops.
 * layoutVisible then reads that geometry against the bounds. It asks the data source for the rows
 * coming into view, sends the rows leaving it to the reuse queue and places the section headers
 * and footers. Loading is lazy: the first layout, or any query that needs cells, calls reloadData,
 * and only after that does layoutVisible do anything. Selection lives in selected_ by index path,
 * so a cell that is reused or created again gets its selected state back from there.
 */
#include "ui/TableView.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Style defaults for header and footer heights, used by rebuildGeometry when neither the delegate
// nor sectionHeaderHeight/sectionFooterHeight gives one. The first section of a grouped table gets
// the larger first gap.
constexpr double kPlainTitleHeight = 22;
constexpr double kGroupedTitleHeight = 38;
constexpr double kGroupedGap = 17.5;
constexpr double kGroupedFirstGap = 35;

} // namespace

TableView::TableView(TableViewStyle style) : style_{style} {
    init();
}

TableView::TableView(const gfx::Rect& frame, TableViewStyle style) : ScrollView(frame), style_{style} {
    init();
}

void TableView::init() {
    alwaysBounceVertical = true;
    backgroundColor =
        style_ == TableViewStyle::Grouped ? gfx::Color::groupTableViewBackground() : gfx::Color::white();
}

void TableView::setDelegate(const std::shared_ptr<TableViewDelegate>& d) {
    delegate_ = d;
    ScrollView::setDelegate(d);
}

void TableView::setDelegate(const std::shared_ptr<ScrollViewDelegate>& d) {
    // A scroll delegate that is not a TableViewDelegate empties delegate_, so from then on the
    // table makes no table callbacks and uses its own heights.
    delegate_ = std::dynamic_pointer_cast<TableViewDelegate>(d);
    ScrollView::setDelegate(d);
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
    // The old header is detached only while this table still holds it, so a view moved elsewhere
    // is left alone. Section tops start below the header's height, so a loaded table has to
    // rebuild its geometry.
    if (tableHeader_ && tableHeader_->superviewPtr() == this) tableHeader_->removeFromSuperview();
    tableHeader_ = std::move(v);
    if (tableHeader_) addSubview(tableHeader_);
    if (loaded_) {
        rebuildGeometry();
        layoutVisible();
    }
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
    if (tableFooter_ && tableFooter_->superviewPtr() == this) tableFooter_->removeFromSuperview();
    tableFooter_ = std::move(v);
    if (tableFooter_) addSubview(tableFooter_);
    if (loaded_) {
        rebuildGeometry();
        layoutVisible();
    }
}

// The queue is last in, first out. prepareForReuse runs before the data source gets the cell back.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = reuse_.find(identifier);
    if (it == reuse_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

// Clears any highlight so a reused cell does not carry a pressed look. Cells with an empty
// identifier are not queued and cannot be dequeued.
void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    if (cell->superviewPtr() == this) cell->removeFromSuperview();
    cell->setHighlighted(false);
    if (!cell->reuseIdentifier().empty()) reuse_[cell->reuseIdentifier()].push_back(cell);
}

int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= int(sections_.size())) return 0;
    return sections_[size_t(section)].rows;
}

// With per-row tops, upper_bound runs over the tops without the end entry and finds the first top
// past `local`; one less is the row. For example, tops {0,44,100,150} and local 50 give index 2
// (top 100), so row 1. A local past the end gives the last row.
int TableView::Section::rowAt(double local) const {
    if (rows == 0 || local < 0) return -1;
    if (sharedRowHeight < 0)
        return int(std::upper_bound(rowTops.begin(), rowTops.end() - 1, local) - rowTops.begin()) - 1;
    // Rows of height zero all start at 0, so the last of them is the last row whose top is at or
    // above any local.
    if (sharedRowHeight == 0) return rows - 1;
    // The quotient may miss by one where rounding meets a row's edge: the tops themselves decide.
    int r = int(std::min(double(rows - 1), std::floor(local / sharedRowHeight)));
    // Example: shared height 44 and local 90 give floor 2. rowTop(2)=88 is not above 90 and
    // rowTop(3)=132 is, so r stays 2.
    while (r > 0 && rowTop(r) > local)
        --r;
    while (r + 1 < rows && rowTop(r + 1) <= local)
        ++r;
    return r;
}

// Example, with no delegate, no titles, a plain table, rowHeight 44, no table header and sections
// of 3 and 2 rows: section 0 has top 0 and height 132, section 1 has top 132 and height 88, and
// contentHeight_ is 220.
void TableView::rebuildGeometry() {
    auto ds = dataSource.lock();
    auto dl = delegate_.lock();
    // When there is no data source the count is 0, so the loop below never dereferences ds.
    int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    sections_.assign(size_t(count), Section{});
    double y = tableHeader_ ? tableHeader_->bounds().height() : 0;
    bool grouped = style_ == TableViewStyle::Grouped;
    for (int s = 0; s < count; ++s) {
        Section& sec = sections_[size_t(s)];
        sec.top = y;
        sec.headerTitle = ds->titleForHeaderInSection(*this, s);
        sec.footerTitle = ds->titleForFooterInSection(*this, s);
        // Each height falls back in turn: the delegate's value, then sectionHeaderHeight, then the
        // style default, which depends on whether a title exists. A negative value at any step
        // passes on to the next.
        double hh = dl ? dl->heightForHeaderInSection(*this, s) : kTableViewAutomaticHeight;
        if (hh < 0) hh = sectionHeaderHeight;
        if (hh < 0) {
            if (!sec.headerTitle.empty())
                hh = grouped ? kGroupedTitleHeight : kPlainTitleHeight;
            else
                hh = grouped ? (s == 0 ? kGroupedFirstGap : kGroupedGap) : 0;
        }
        double fh = dl ? dl->heightForFooterInSection(*this, s) : kTableViewAutomaticHeight;
        if (fh < 0) fh = sectionFooterHeight;
        if (fh < 0) {
            if (!sec.footerTitle.empty())
                fh = grouped ? kGroupedTitleHeight : kPlainTitleHeight;
            else
                fh = grouped ? kGroupedGap : 0;
        }
        sec.headerHeight = hh;
        sec.footerHeight = fh;
        // Negative counts from the data source count as zero rows.
        const int rows = std::max(0, ds->numberOfRowsInSection(*this, s));
        sec.rows = rows;
        // Without a delegate every section shares rowHeight. A negative shared height falls back
        // to rowHeight, and only when that is negative too does the section go to the per-row
        // pass.
        std::optional<double> shared = dl ? dl->heightOfEveryRowInSection(*this, s) : rowHeight;
        if (shared && *shared < 0) shared = rowHeight;
        if (shared && *shared >= 0) {
            sec.sharedRowHeight = *shared;
        } else {
            // Holds rows+1 entries. The last one is the total row height, so rowTop(rows) and
            // rowAt work with no special case.
            sec.rowTops.resize(size_t(rows) + 1);
            double ry = 0;
            for (int r = 0; r < rows; ++r) {
                sec.rowTops[size_t(r)] = ry;
                double h = dl ? dl->heightForRowAtIndexPath(*this, {s, r}) : kTableViewAutomaticHeight;
                // A negative row height from the delegate means the table's rowHeight.
                ry += h < 0 ? rowHeight : h;
            }
            sec.rowTops[size_t(rows)] = ry;
        }
        y += sec.height();
    }
    // contentHeight_ leaves out the table footer. updateContentSize adds the footer and places it
    // at this offset.
    contentHeight_ = y;
    updateContentSize();
}

void TableView::updateContentSize() {
    double footer = tableFooter_ ? tableFooter_->bounds().height() : 0;
    // The content is as wide as the bounds, so a change of width needs this call again, which
    // layoutSubviews makes.
    setContentSize({bounds().width(), contentHeight_ + footer});
    placeTableHeaderFooter();
}

void TableView::placeTableHeaderFooter() {
    double w = bounds().width();
    if (tableHeader_) tableHeader_->setFrame({0, 0, w, tableHeader_->bounds().height()});
    if (tableFooter_) tableFooter_->setFrame({0, contentHeight_, w, tableFooter_->bounds().height()});
}

void TableView::reloadData() {
    // loaded_ is set first because layoutVisible does nothing until it is true.
    loaded_ = true;
    for (auto& [p, c] : visible_)
        enqueue(c);
    visible_.clear();
    // Header and footer views are only detached, not queued. layoutVisible builds them again,
    // asking the delegate or making title views.
    for (auto& [s, v] : visibleHeaders_)
        v->removeFromSuperview();
    for (auto& [s, v] : visibleFooters_)
        v->removeFromSuperview();
    visibleHeaders_.clear();
    visibleFooters_.clear();
    // Cancels a touch in progress so that its end cannot select a row of the old data.
    hasHighlight_ = false;
    rebuildGeometry();
    // Selections of rows that no longer exist go.
    for (auto it = selected_.begin(); it != selected_.end();) {
        if (it->section >= numberOfSections() || it->row >= numberOfRowsInSection(it->section))
            it = selected_.erase(it);
        else
            ++it;
    }
    // Recording the size here keeps the next layoutSubviews from redoing the width update.
    laidOutSize_ = bounds().size;
    layoutVisible();
}

// The animation argument is not used. Before the first load this is a full reload.
void TableView::reloadSections(const std::set<int>& sections, TableViewRowAnimation) {
    if (!loaded_) {
        reloadData();
        return;
    }
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (sections.count(it->first.section)) {
            enqueue(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    // Headers and footers of the reloaded sections are dropped so that their views and titles are
    // fetched anew.
    for (int s : sections) {
        if (auto it = visibleHeaders_.find(s); it != visibleHeaders_.end()) {
            it->second->removeFromSuperview();
            visibleHeaders_.erase(it);
        }
        if (auto it = visibleFooters_.find(s); it != visibleFooters_.end()) {
            it->second->removeFromSuperview();
            visibleFooters_.erase(it);
        }
    }
    // All sections are measured again, not just the listed ones. Cells whose paths no longer exist
    // stay in visible_ until layoutVisible finds them unwanted and queues them.
    rebuildGeometry();
    // Cells still on screen may have moved with the new heights.
    for (auto& [p, c] : visible_)
        if (p.section < numberOfSections() && p.row < numberOfRowsInSection(p.section))
            c->setFrame(rectForRowAtIndexPath(p));
    layoutVisible();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    if (!loaded_) {
        reloadData();
        return;
    }
    // Only rows on screen need dropping; layoutVisible asks the data source for them again if they
    // are still in view. Rows off screen just pick up their new heights.
    for (const auto& p : paths) {
        if (auto it = visible_.find(p); it != visible_.end()) {
            enqueue(it->second);
            visible_.erase(it);
        }
    }
    rebuildGeometry();
    for (auto& [p, c] : visible_)
        if (p.section < numberOfSections() && p.row < numberOfRowsInSection(p.section))
            c->setFrame(rectForRowAtIndexPath(p));
    layoutVisible();
}

// A path outside the table gives an empty rect at the origin, which scrollToRowAtIndexPath checks
// for. The height is the gap to the next row's top.
gfx::Rect TableView::rectForRowAtIndexPath(const IndexPath& p) const {
    if (p.section < 0 || p.section >= numberOfSections() || p.row < 0 ||
        p.row >= numberOfRowsInSection(p.section))
        return {};
    const Section& s = sections_[size_t(p.section)];
    const double top = s.rowTop(p.row);
    return {0, s.rowsTop() + top, bounds().width(), s.rowTop(p.row + 1) - top};
}

gfx::Rect TableView::rectForSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return {};
    const Section& s = sections_[size_t(section)];
    return {0, s.top, bounds().width(), s.height()};
}

gfx::Rect TableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return {};
    const Section& s = sections_[size_t(section)];
    return {0, s.top, bounds().width(), s.headerHeight};
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const {
    auto it = visibleHeaders_.find(section);
    return it == visibleHeaders_.end() ? nullptr : it->second;
}

// The label's tag, 1 for a header and 2 for a footer, is how layoutVisible finds it to size it.
std::shared_ptr<View> TableView::makeTitleView(const std::string& title, bool header, int) const {
    auto v = std::make_shared<View>();
    bool grouped = style_ == TableViewStyle::Grouped;
    if (!grouped) v->backgroundColor = gfx::Color::grey(247);
    auto l = std::make_shared<Label>();
    l->text = title;
    if (grouped) {
        l->font = gfx::Font::systemFont(13);
        l->textColor = gfx::Color::rgb(109, 109, 114);
    } else {
        l->font = gfx::Font::boldSystemFont(14);
        l->textColor = gfx::Color::grey(51);
    }
    l->tag = header ? 1 : 2;
    v->addSubview(l);
    return v;
}

void TableView::layoutVisible() {
    if (!loaded_) return;
    auto ds = dataSource.lock();
    auto dl = delegate_.lock();
    gfx::Rect b = bounds();
    // The band is the part of the content that the bounds cover. Rows and sections are tested
    // against this band in content coordinates.
    double top = b.y(), bottom = b.y() + b.height();
    double w = b.width();
    bool grouped = style_ == TableViewStyle::Grouped;

    // Rows and sections that meet the visible band.
    std::set<IndexPath> wanted;
    std::set<int> sectionsShown;
    // upper_bound finds the first section whose bottom lies below the band's top. The loop then
    // runs until a section starts at or past the band's bottom.
    auto first = std::upper_bound(sections_.begin(), sections_.end(), top,
                                  [](double y, const Section& s) { return y < s.top + s.height(); });
    for (auto it = first; it != sections_.end() && it->top < bottom; ++it) {
        int s = int(it - sections_.begin());
        // Every section that meets the band counts as shown, even when none of its rows do, so its
        // header and footer are still placed.
        sectionsShown.insert(s);
        // Rows of no height show nothing (a section of them all is passed over at once).
        if (it->sharedRowHeight == 0) continue;
        double localTop = top - it->rowsTop(), localBottom = bottom - it->rowsTop();
        // rowAt gives -1 while the band's top lies in the header, so the loop starts at row 0. For
        // example, shared height 44, band 100 to 300 in row space: the start is row 2 (88 to 132)
        // and rows 2 to 6 are wanted, because row 7 starts at 308.
        for (int r = std::max(0, it->rowAt(localTop)); r < it->rows && it->rowTop(r) < localBottom; ++r) {
            if (it->rowTop(r + 1) <= localTop) continue;
            if (it->rowTop(r + 1) - it->rowTop(r) <= 0) continue;
            wanted.insert({s, r});
        }
    }

    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!wanted.count(it->first)) {
            enqueue(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    // A row already holding a cell keeps it. A null cell leaves the row empty, and since it never
    // enters visible_ it is asked for again, and counted again, on the next pass.
    for (const IndexPath& p : wanted) {
        if (visible_.count(p) || !ds) continue;
        ++cellRequests_;
        auto cell = ds->cellForRowAtIndexPath(*this, p);
        if (!cell) continue;
        bool last = p.row == sections_[size_t(p.section)].rows - 1;
        bool lines = separatorStyle != TableViewCellSeparatorStyle::None;
        cell->showsSeparator_ = lines;
        cell->separatorColor_ = separatorColor;
        // In grouped tables the last row's separator runs full width and the first row also draws
        // one on top.
        cell->separatorFullWidth_ = grouped && last;
        cell->showsTopSeparator_ = lines && grouped && p.row == 0;
        // Reused cells get their selected state from selected_, never from whatever they showed
        // before.
        cell->setSelected(selected_.count(p) > 0);
        cell->setFrame(rectForRowAtIndexPath(p));
        // Cells go to the back so the headers and footers added or brought forward below stay over
        // them.
        insertSubview(cell, 0);
        visible_[p] = cell;
        if (dl) dl->willDisplayCell(*this, *cell, p);
    }

    // Section headers and footers.
    for (auto it = visibleHeaders_.begin(); it != visibleHeaders_.end();) {
        if (!sectionsShown.count(it->first)) {
            it->second->removeFromSuperview();
            it = visibleHeaders_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = visibleFooters_.begin(); it != visibleFooters_.end();) {
        if (!sectionsShown.count(it->first)) {
            it->second->removeFromSuperview();
            it = visibleFooters_.erase(it);
        } else {
            ++it;
        }
    }
    for (int s : sectionsShown) {
        const Section& sec = sections_[size_t(s)];
        if (sec.headerHeight > 0) {
            auto& v = visibleHeaders_[s];
            // A header view is built once per stay on screen: the delegate's view, else a title
            // view, else an empty view that just takes up the space.
            if (!v) {
                v = dl ? dl->viewForHeaderInSection(*this, s) : nullptr;
                if (!v && !sec.headerTitle.empty()) v = makeTitleView(sec.headerTitle, true, s);
                if (!v) v = std::make_shared<View>();
            }
            double y = sec.top;
            if (!grouped) {
                // Plain tables keep the header of the top section pinned while its rows pass.
                double pinned = top + contentInset().top;
                // The pinned position is clamped between the section's top and the last spot where
                // the header still clears the footer. Example: top 0, header 22, rows 220, no
                // footer and band top 230 give min(230,220)=220, so the header is pushed up as the
                // section ends.
                y = std::max(sec.top,
                             std::min(pinned, sec.top + sec.height() - sec.footerHeight - sec.headerHeight));
            }
            v->setFrame({0, y, w, sec.headerHeight});
            if (auto l = std::dynamic_pointer_cast<Label>(v->viewWithTag(1))) {
                // In grouped tables the title is 22 high and sits near the header's bottom; in
                // plain ones it fills the header. It has 15 of inset on each side.
                l->setFrame(grouped ? gfx::Rect{15, sec.headerHeight - 28, w - 30, 22}
                                    : gfx::Rect{15, 0, w - 30, sec.headerHeight});
            }
            // A header already in place is moved to the front so that cells scrolling under a
            // pinned header stay beneath it.
            if (v->superviewPtr() != this)
                addSubview(v);
            else
                bringSubviewToFront(v.get());
        }
        if (sec.footerHeight > 0) {
            auto& v = visibleFooters_[s];
            if (!v) {
                v = dl ? dl->viewForFooterInSection(*this, s) : nullptr;
                if (!v && !sec.footerTitle.empty()) v = makeTitleView(sec.footerTitle, false, s);
                if (!v) v = std::make_shared<View>();
            }
            v->setFrame({0, sec.top + sec.height() - sec.footerHeight, w, sec.footerHeight});
            if (auto l = std::dynamic_pointer_cast<Label>(v->viewWithTag(2)))
                l->setFrame({15, 4, w - 30, std::max(0.0, sec.footerHeight - 8)});
            if (v->superviewPtr() != this) addSubview(v);
        }
    }
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // The first layout is what loads a table that has not yet been reloaded.
    if (!loaded_) {
        reloadData();
        return;
    }
    // Only the width matters to the geometry: heights are not asked for again. Content width and
    // cell frames follow the new bounds.
    if (laidOutSize_ != bounds().size) {
        laidOutSize_ = bounds().size;
        updateContentSize();
        for (auto& [p, c] : visible_)
            c->setFrame(rectForRowAtIndexPath(p));
    }
    layoutVisible();
}

void TableView::setFrame(const gfx::Rect& frame) {
    ScrollView::setFrame(frame);
}

void TableView::didChangeContentOffset() {
    // Scrolling moves the band, so cells, headers and pinned headers are brought up to date on
    // each offset change.
    layoutVisible();
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& path) {
    if (!loaded_) reloadData();
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    if (!loaded_) reloadData();
    std::vector<std::shared_ptr<TableViewCell>> out;
    // Cells come in the map's order of index paths.
    for (auto& [p, c] : visible_)
        out.push_back(c);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    if (!loaded_) reloadData();
    std::vector<IndexPath> out;
    for (auto& [p, c] : visible_)
        out.push_back(p);
    return out;
}

// The point is in the table's content coordinates. Points in headers, footers or between sections
// find no row, and the sections are searched one after another.
bool TableView::indexPathForRowAtPoint(gfx::Point p, IndexPath& out) const {
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& sec = sections_[size_t(s)];
        double local = p.y - sec.rowsTop();
        if (local < 0 || local >= sec.rowsHeight()) continue;
        int r = sec.rowAt(local);
        if (r >= 0) {
            out = {s, r};
            return true;
        }
    }
    return false;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position,
                                       bool animated) {
    if (!loaded_) reloadData();
    gfx::Rect r = rectForRowAtIndexPath(path);
    // Stops, leaving the offset as it is, when the rect is the empty one that marks a path outside
    // the table. The path {0,0} is let past this test.
    if (r.isEmpty() && r.y() == 0 && path != IndexPath{0, 0}) return;
    double h = bounds().height();
    gfx::EdgeInsets in = contentInset();
    double y = contentOffset().y;
    // Example for None: height 500, no insets, offset 0 and row 600 to 644 give 644-500=144, the
    // least scroll that shows the whole row. A row already in full view leaves the offset as it
    // is.
    switch (position) {
    case TableViewScrollPosition::Top:
        y = r.y() - in.top;
        break;
    case TableViewScrollPosition::Middle:
        y = r.midY() - h / 2;
        break;
    case TableViewScrollPosition::Bottom:
        y = r.maxY() - h + in.bottom;
        break;
    case TableViewScrollPosition::None:
        if (r.y() < y + in.top)
            y = r.y() - in.top;
        else if (r.maxY() > y + h - in.bottom)
            y = r.maxY() - h + in.bottom;
        break;
    }
    // The clamp keeps Middle and Bottom on the first and last rows from scrolling past the
    // content.
    y = std::clamp(y, minContentOffset().y, maxContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

void TableView::selectRowAtIndexPath(const IndexPath& path, bool animated, TableViewScrollPosition position) {
    // Only one row is ever selected here. Every earlier selection is cleared first, so a path
    // outside the table simply clears the selection.
    for (auto& p : selected_)
        if (auto it = visible_.find(p); it != visible_.end()) it->second->setSelected(false, animated);
    selected_.clear();
    if (path.section < 0 || path.section >= numberOfSections() || path.row < 0 ||
        path.row >= numberOfRowsInSection(path.section))
        return;
    selected_.insert(path);
    if (auto it = visible_.find(path); it != visible_.end()) it->second->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(path, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool animated) {
    selected_.erase(path);
    if (auto it = visible_.find(path); it != visible_.end()) it->second->setSelected(false, animated);
}

bool TableView::indexPathForSelectedRow(IndexPath& out) const {
    if (selected_.empty()) return false;
    // Gives the first selected path in the set's order.
    out = *selected_.begin();
    return true;
}

void TableView::userSelectRow(const IndexPath& path) {
    if (!allowsSelection) return;
    // Holds the table alive while delegate callbacks run; this needs the table to be owned by a
    // shared_ptr.
    auto keep = shared_from_this();
    auto dl = delegate_.lock();
    if (dl && !dl->shouldHighlightRowAtIndexPath(*this, path)) return;
    // Copied because deselectRowAtIndexPath erases from selected_ while the loop runs.
    // Re-selecting the current row sends no deselect for it, yet didSelect still comes.
    std::vector<IndexPath> previous(selected_.begin(), selected_.end());
    for (auto& p : previous) {
        if (p == path) continue;
        deselectRowAtIndexPath(p, false);
        if (dl) dl->didDeselectRowAtIndexPath(*this, p);
    }
    selected_.insert(path);
    if (auto it = visible_.find(path); it != visible_.end()) it->second->setSelected(true, false);
    if (dl) dl->didSelectRowAtIndexPath(*this, path);
}

void TableView::touchesBegan(const TouchSet& touches, const Event&) {
    // Any highlight left from an earlier touch is forgotten, so only a touch that starts on a row
    // can select.
    hasHighlight_ = false;
    if (touches.empty() || !allowsSelection) return;
    IndexPath p;
    if (!indexPathForRowAtPoint(touches.front()->locationInView(this), p)) return;
    auto dl = delegate_.lock();
    if (dl && !dl->shouldHighlightRowAtIndexPath(*this, p)) return;
    hasHighlight_ = true;
    highlighted_ = p;
    if (auto it = visible_.find(p); it != visible_.end()) it->second->setHighlighted(true);
}

// Moving does not remove the highlight. touchesEnded decides by where the touch lifts.
void TableView::touchesMoved(const TouchSet&, const Event&) {}

void TableView::touchesEnded(const TouchSet& touches, const Event&) {
    if (!hasHighlight_ || touches.empty()) return;
    hasHighlight_ = false;
    IndexPath p = highlighted_;
    if (auto it = visible_.find(p); it != visible_.end()) it->second->setHighlighted(false);
    IndexPath at;
    // The row is selected only when the touch lifts over the same row it began on. Lifting
    // elsewhere just removes the highlight.
    if (indexPathForRowAtPoint(touches.front()->locationInView(this), at) && at == p) userSelectRow(p);
}

void TableView::touchesCancelled(const TouchSet&, const Event&) {
    if (!hasHighlight_) return;
    hasHighlight_ = false;
    // A cancelled touch removes the highlight without selecting.
    if (auto it = visible_.find(highlighted_); it != visible_.end()) it->second->setHighlighted(false);
}

void TableView::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    ScrollView::draw(canvas, rect);
}

} // namespace ui
