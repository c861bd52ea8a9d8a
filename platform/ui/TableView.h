#pragma once
// Rows in sections from a data source, laid out top to bottom with per-row heights and per-section
// headers and footers. Only the rows on screen have cells: the data source is asked for a cell
// when a row comes into view, and cells leaving the view wait in a reuse queue by identifier
// until the data source dequeues them again (or nothing, when none waits).
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/IndexPath.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace ui {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { None, Fade, Right, Left, Top, Bottom, Middle, Automatic };

// The height a delegate returns to leave the table's own value in place.
inline constexpr double kTableViewAutomaticHeight = -1;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& indexPath) = 0;
    virtual std::string titleForHeaderInSection(TableView&, int /*section*/) { return ""; }
    virtual std::string titleForFooterInSection(TableView&, int /*section*/) { return ""; }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual double heightForRowAtIndexPath(TableView&, const IndexPath&) { return kTableViewAutomaticHeight; }
    // The one height of every row of `section`, when its rows share one (negative: the table's
    // rowHeight): the table then asks no row for its height, and a section of any length is laid
    // out without a pass over its rows. None: each row is asked (heightForRowAtIndexPath).
    virtual std::optional<double> heightOfEveryRowInSection(TableView&, int) { return std::nullopt; }
    virtual double heightForHeaderInSection(TableView&, int) { return kTableViewAutomaticHeight; }
    virtual double heightForFooterInSection(TableView&, int) { return kTableViewAutomaticHeight; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
    // Return false to refuse the selection.
    virtual bool shouldHighlightRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
};

class TableView : public ScrollView {
public:
    explicit TableView(TableViewStyle style = TableViewStyle::Plain);
    TableView(const gfx::Rect& frame, TableViewStyle style);

    TableViewStyle style() const { return style_; }

    std::weak_ptr<TableViewDataSource> dataSource;
    std::weak_ptr<TableViewDelegate> tableDelegate() const { return delegate_; }
    // Sets the table delegate (which is also the scroll delegate).
    void setDelegate(const std::shared_ptr<TableViewDelegate>& d);
    void setDelegate(const std::shared_ptr<ScrollViewDelegate>& d) override;

    double rowHeight{44};
    // Used when the delegate leaves a section's header/footer height to the table; negative: the
    // style's own (a title's height, or the grouped gaps).
    double sectionHeaderHeight{kTableViewAutomaticHeight};
    double sectionFooterHeight{kTableViewAutomaticHeight};
    TableViewCellSeparatorStyle separatorStyle{TableViewCellSeparatorStyle::SingleLine};
    gfx::Color separatorColor{gfx::Color::separator()};
    gfx::EdgeInsets separatorInset{0, 15, 0, 0};
    bool allowsSelection{true};

    std::shared_ptr<View> tableHeaderView() const { return tableHeader_; }
    void setTableHeaderView(std::shared_ptr<View> v);
    std::shared_ptr<View> tableFooterView() const { return tableFooter_; }
    void setTableFooterView(std::shared_ptr<View> v);

    // nullptr when no cell with `identifier` waits in the queue.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    template <class T> std::shared_ptr<T> dequeueReusableCellAs(const std::string& identifier) {
        return std::dynamic_pointer_cast<T>(dequeueReusableCellWithIdentifier(identifier));
    }

    // Forgets every cell on screen (they go to the queue), asks the data source again for the
    // counts and heights, and loads the visible rows.
    virtual void reloadData();
    void reloadSections(const std::set<int>& sections,
                        TableViewRowAnimation animation = TableViewRowAnimation::None);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths,
                                TableViewRowAnimation animation = TableViewRowAnimation::None);

    int numberOfSections() const { return int(sections_.size()); }
    int numberOfRowsInSection(int section) const;

    // The cell of a visible row; nullptr for rows off screen.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& path);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    bool indexPathForRowAtPoint(gfx::Point p, IndexPath& out) const;
    gfx::Rect rectForRowAtIndexPath(const IndexPath& path) const;
    gfx::Rect rectForSection(int section) const;
    gfx::Rect rectForHeaderInSection(int section) const;
    std::shared_ptr<View> headerViewForSection(int section) const;

    void scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated);

    // Selection from code: the delegate is not told.
    void selectRowAtIndexPath(const IndexPath& path, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& path, bool animated);
    bool indexPathForSelectedRow(IndexPath& out) const;
    // What a tap on a row does: highlight, select, and tell the delegate.
    void userSelectRow(const IndexPath& path);

    // Times the data source was asked for a cell (tests and benchmarks).
    size_t cellRequests() const { return cellRequests_; }

    void setFrame(const gfx::Rect& frame) override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    void layoutSubviews() override;
    void didChangeContentOffset() override;

private:
    struct Section {
        double top{0};
        double headerHeight{0};
        double footerHeight{0};
        int rows{0};
        // The height of every row when they share one; otherwise (negative) each row's top is kept.
        double sharedRowHeight{-1};
        std::vector<double> rowTops; // offsets from the first row, plus one past the end
        std::string headerTitle;
        std::string footerTitle;
        double rowsTop() const { return top + headerHeight; }
        // The offset of row `r` (0 ... rows) from the first row.
        double rowTop(int r) const { return sharedRowHeight >= 0 ? r * sharedRowHeight : rowTops[size_t(r)]; }
        double rowsHeight() const { return rowTop(rows); }
        double height() const { return headerHeight + rowsHeight() + footerHeight; }
        // The last row whose top is at or above `local` (an offset from the first row); -1 when
        // there is none.
        int rowAt(double local) const;
    };
    void init();
    void rebuildGeometry();
    void updateContentSize();
    void layoutVisible();
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void placeTableHeaderFooter();
    std::shared_ptr<View> makeTitleView(const std::string& title, bool header, int section) const;

    TableViewStyle style_;
    std::weak_ptr<TableViewDelegate> delegate_;
    std::vector<Section> sections_;
    double contentHeight_{0};
    bool loaded_{false};
    std::shared_ptr<View> tableHeader_;
    std::shared_ptr<View> tableFooter_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<int, std::shared_ptr<View>> visibleHeaders_;
    std::map<int, std::shared_ptr<View>> visibleFooters_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reuse_;
    std::set<IndexPath> selected_;
    bool hasHighlight_{false};
    IndexPath highlighted_;
    size_t cellRequests_{0};
    gfx::Size laidOutSize_;
};

} // namespace ui
