/*
 * Tests for TableView that run against one fake object acting as both data source and delegate,
 * with a UiDriver over a 375 by 667 root view under a manual clock. Source records each index path
 * it is asked to build a cell for, each selection, how many cells it had to create, and how often
 * a row height was asked. It answers with one row count per section and either one height for a
 * whole section or a height per row. Each test sets the rows, calls reloadData, then checks what
 * was asked, laid out or shown. Cell texts carry the section and row, so the driver can find and
 * tap a row by its text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ui/TableView.h"
#include "ui/UiDriver.h"

using namespace ui;
using testsupport::UiDriver;

namespace {

// One object plays both roles, so a test sees cell requests, height requests and selections
// together.
class Source : public TableViewDataSource, public TableViewDelegate {
public:
    // Brace initialisation gives a vector holding the single value 20: one section of 20 rows, not
    // 20 sections.
    std::vector<int> rows{20};
    // Index paths passed to cellForRowAtIndexPath, in call order; tests clear it to count a single
    // pass.
    std::vector<IndexPath> asked;
    std::vector<IndexPath> selected;
    // Counts cells built because the reuse queue was empty; it stays flat while scrolling only if
    // cells are reused.
    int created{0};
    // Returned for every row by heightForRowAtIndexPath, whatever the index path.
    double height{44};
    // The height every row shares, when the delegate gives one for the whole section.
    std::optional<double> every;
    // Counts per-row height calls; it must stay 0 when a section height is given through every.
    int heightsAsked{0};
    // Optional factory for new cells; when empty, a Default-style cell with the identifier "row"
    // is built.
    std::function<std::shared_ptr<TableViewCell>()> make;

    int numberOfSectionsInTableView(TableView&) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView&, int s) override { return rows[size_t(s)]; }
    // Dequeues first and builds a cell only when nothing comes back. Reuse works only because the
    // dequeued identifier matches the one new cells are given.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
        asked.push_back(p);
        auto cell = t.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            ++created;
            cell = make ? make() : std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
        }
        cell->textLabel()->text = "第" + std::to_string(p.section) + "组" + std::to_string(p.row) + "行";
        return cell;
    }
    std::string titleForHeaderInSection(TableView&, int s) override { return "分组" + std::to_string(s); }
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override {
        ++heightsAsked;
        return height;
    }
    // An empty optional, the default, leaves the table asking each row's height one by one.
    std::optional<double> heightOfEveryRowInSection(TableView&, int) override { return every; }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { selected.push_back(p); }
};

class TableViewTest : public ::testing::Test {
protected:
    testsupport::ManualClockScope clock;
    std::shared_ptr<View> root = std::make_shared<View>(gfx::Rect{0, 0, 375, 667});
    std::shared_ptr<TableView> table =
        std::make_shared<TableView>(gfx::Rect{0, 0, 375, 667}, TableViewStyle::Plain);
    std::shared_ptr<Source> source = std::make_shared<Source>();
    UiDriver driver{root};
    // The data source and delegate are set before the table goes under the root.
    void SetUp() override {
        table->dataSource = source;
        // setDelegate takes a TableViewDelegate pointer; the cast selects that base of Source.
        table->setDelegate(std::static_pointer_cast<TableViewDelegate>(source));
        root->addSubview(table);
    }
};

} // namespace

// The row counts 20 and 10000 must give the same number of requests, because the work follows the
// visible height, not the row count.
TEST_F(TableViewTest, OnlyVisibleRowsAreAskedForWhateverTheRowCount) {
    for (int count : {20, 10000}) {
        source->rows = {count};
        source->asked.clear();
        table->setContentOffset({0, 0});
        table->reloadData();
        // 667 points of 44-point rows (the header of 22 comes first): rows 0..14.
        EXPECT_EQ(source->asked.size(), 15u) << count;
        EXPECT_EQ(driver.visibleTexts().size(), 16u) << count; // 15 rows and the header
    }
    source->asked.clear();
    driver.scrollToRow(*table, {0, 5000});
    EXPECT_LE(source->asked.size(), 17u); // 667 points meet at most 17 rows of 44
    EXPECT_TRUE(driver.hasText("第0组5000行"));
    // Row 0 has scrolled off, so the table no longer holds a cell for it.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 5000}));
}

TEST_F(TableViewTest, CellsLeavingTheScreenAreReused) {
    source->rows = {1000};
    table->reloadData();
    int firstScreen = source->created;
    // Fifty steps of 300 points end at an offset of 15000. That reaches about row (15000 + 667 -
    // 22) / 44, roughly 355, so more than 300 index paths are asked for.
    for (int i = 1; i <= 50; ++i)
        table->setContentOffset({0, i * 300.0});
    // Scrolling a long way creates only about a screen's worth more (the visible set may grow by
    // one row at a boundary).
    EXPECT_LE(source->created, firstScreen + 2);
    EXPECT_GT(source->asked.size(), 300u);
}

TEST_F(TableViewTest, DequeueGivesNothingWhenQueueIsEmpty) {
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("row"), nullptr);
    source->rows = {3};
    table->reloadData();
    // Three 44-point rows fit on screen, so none has been queued.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("row"), nullptr); // all three on screen
    source->rows = {0};
    // Reloading with zero rows sends the three on-screen cells to the queue.
    table->reloadData();
    EXPECT_TRUE(table->dequeueReusableCellWithIdentifier("row"));
    // The queue is kept per identifier, so another identifier finds nothing.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("other"), nullptr);
}

TEST_F(TableViewTest, ReloadAsksAgainAndSectionReloadOnlyThatSection) {
    source->rows = {2, 2};
    table->reloadData();
    EXPECT_EQ(source->asked.size(), 4u);
    source->asked.clear();
    table->reloadData();
    EXPECT_EQ(source->asked.size(), 4u);
    source->asked.clear();
    table->reloadSections({1});
    // Only section 1 is asked again, in row order.
    EXPECT_EQ(source->asked, (std::vector<IndexPath>{{1, 0}, {1, 1}}));
}

TEST_F(TableViewTest, TappingARowSelectsItAndTellsTheDelegate) {
    source->rows = {5};
    table->reloadData();
    // Finds the cell by the text Source gave it and taps it.
    ASSERT_TRUE(driver.tapText("第0组3行"));
    EXPECT_EQ(source->selected, (std::vector<IndexPath>{{0, 3}}));
    IndexPath sel;
    ASSERT_TRUE(table->indexPathForSelectedRow(sel));
    EXPECT_EQ(sel, (IndexPath{0, 3}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    table->deselectRowAtIndexPath({0, 3}, true);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    // Selecting from code does not tell the delegate.
    table->selectRowAtIndexPath({0, 1}, false, TableViewScrollPosition::None);
    EXPECT_EQ(source->selected.size(), 1u);
}

TEST_F(TableViewTest, DraggingTheTableCancelsTheRowTouch) {
    source->rows = {50};
    table->reloadData();
    // The touch starts on a row but becomes a scroll past 100 points, so no row is selected.
    driver.pull(*table, -200);
    EXPECT_TRUE(source->selected.empty());
    EXPECT_GT(table->contentOffset().y, 100);
}

TEST_F(TableViewTest, CellsMayInsetTheirOwnFrame) {
    class Inset : public TableViewCell {
    public:
        Inset() : TableViewCell(TableViewCellStyle::Default, "row") {}
        // Moves in 10 and narrows by 20 and shortens by 10. Row 1's frame {0, 66, 375, 44} (the
        // 22-point header plus row 0's 44) becomes {10, 66, 355, 34}.
        void setFrame(const gfx::Rect& f) override {
            TableViewCell::setFrame({f.x() + 10, f.y(), f.width() - 20, f.height() - 10});
        }
    };
    source->make = [] { return std::make_shared<Inset>(); };
    source->rows = {3};
    table->reloadData();
    auto cell = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->frame(), (gfx::Rect{10, 22 + 44, 355, 34}));
    // Scrolling does not undo the inset.
    table->setContentOffset({0, 1});
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->frame().x(), 10);
}

TEST_F(TableViewTest, GroupedTableLaysOutHeadersFootersAndTableHeader) {
    // A Grouped table built next to the fixture's table, sharing its Source.
    auto grouped = std::make_shared<TableView>(gfx::Rect{0, 0, 375, 667}, TableViewStyle::Grouped);
    grouped->dataSource = source;
    grouped->setDelegate(std::static_pointer_cast<TableViewDelegate>(source));
    auto header = std::make_shared<View>(gfx::Rect{0, 0, 375, 100});
    grouped->setTableHeaderView(header);
    root->addSubview(grouped);
    source->rows = {2, 3};
    grouped->reloadData();
    // The 100-point table header view pushes section 0 down to y = 100.
    EXPECT_EQ(grouped->rectForSection(0).y(), 100);
    gfx::Rect s0 = grouped->rectForSection(0), s1 = grouped->rectForSection(1);
    EXPECT_EQ(s1.y(), s0.maxY());
    EXPECT_EQ(grouped->rectForRowAtIndexPath({1, 0}).y(),
              s1.y() + grouped->rectForHeaderInSection(1).height());
    // The content ends exactly where the last section's rect ends.
    EXPECT_EQ(grouped->contentSize().height, s1.maxY());
    EXPECT_TRUE(driver.hasText("分组1"));
}

TEST_F(TableViewTest, RowsOfOneHeightLayOutAsRowsAskedOneByOne) {
    // The same rows twice: in a table told the one height of every row, and in one asking each row.
    auto asking = std::make_shared<Source>();
    auto eachRow = std::make_shared<TableView>(gfx::Rect{0, 0, 375, 667}, TableViewStyle::Plain);
    eachRow->dataSource = asking;
    eachRow->setDelegate(std::static_pointer_cast<TableViewDelegate>(asking));
    root->addSubview(eachRow);
    struct Case {
        double height;
        std::vector<int> rows;
    };
    // Cases are a very long list, a fractional height with an empty middle section, a zero height,
    // and a negative height.
    for (const Case& c : {Case{120, {150000}}, Case{37.3, {3, 0, 500}}, Case{0, {4, 2}}, Case{-1, {30}}}) {
        SCOPED_TRACE(c.height);
        // Chained assignments give both sources the same rows and the same height.
        source->rows = asking->rows = c.rows;
        source->every = asking->height = c.height;
        source->heightsAsked = 0;
        table->setContentOffset({0, 0});
        eachRow->setContentOffset({0, 0});
        table->reloadData();
        eachRow->reloadData();
        // With a shared height, the per-row height method is never called.
        EXPECT_EQ(source->heightsAsked, 0);
        // Positions may differ in the last bits where a fractional height is summed row by row.
        EXPECT_NEAR(table->contentSize().height, eachRow->contentSize().height, 1e-6);
        for (double y : {0.0, 22.0, 141.0, 142.0, 5000.5, 18000.0, 17999999.0}) {
            // Clamped to each table's largest offset, so 17999999 only lands inside the content of
            // the 150000-row case.
            table->setContentOffset({0, std::min(y, table->maxContentOffset().y)});
            eachRow->setContentOffset({0, std::min(y, eachRow->maxContentOffset().y)});
            EXPECT_EQ(table->indexPathsForVisibleRows(), eachRow->indexPathsForVisibleRows()) << y;
            IndexPath at, atEach;
            const bool hit = table->indexPathForRowAtPoint({10, y}, at);
            EXPECT_EQ(hit, eachRow->indexPathForRowAtPoint({10, y}, atEach)) << y;
            if (hit) EXPECT_EQ(at, atEach) << y;
        }
        for (int s = 0; s < int(c.rows.size()); ++s) {
            EXPECT_EQ(table->numberOfRowsInSection(s), c.rows[size_t(s)]);
            // The rows tried include c.rows[s], one past the last row. For an empty section they
            // are 0, 1, -1 and 0, so both tables must also agree outside the rows.
            for (int r : {0, 1, c.rows[size_t(s)] - 1, c.rows[size_t(s)]}) {
                const gfx::Rect shared = table->rectForRowAtIndexPath({s, r}),
                                asked = eachRow->rectForRowAtIndexPath({s, r});
                EXPECT_NEAR(shared.y(), asked.y(), 1e-6) << s << " " << r;
                EXPECT_NEAR(shared.height(), asked.height(), 1e-6) << s << " " << r;
                EXPECT_EQ(shared.width(), asked.width()) << s << " " << r;
            }
        }
    }
    // A row far down a long list of 120-point rows, under the section's title of 22 points.
    source->rows = {150000};
    source->every = 120;
    table->reloadData();
    // Row 149999 starts at 22 + 149999 * 120 = 17999902, and the content is 22 + 18000000 =
    // 18000022 high.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 149999}), (gfx::Rect{0, 22 + 149999 * 120.0, 375, 120}));
    EXPECT_EQ(table->contentSize().height, 22 + 150000 * 120.0);
    driver.scrollToRow(*table, {0, 149999});
    EXPECT_TRUE(driver.hasText("第0组149999行"));
    IndexPath at;
    // A point on the top edge of row 149998 hits that row, not the one above.
    ASSERT_TRUE(table->indexPathForRowAtPoint({10, 22 + 149998 * 120.0}, at));
    EXPECT_EQ(at, (IndexPath{0, 149998}));
    // Points on and just above the edges of fractional rows (where dividing by the height rounds
    // across the edge) hit the row whose rect holds them.
    table->sectionHeaderHeight = 0;
    source->every = 37.3;
    table->reloadData();
    for (int k = 1; k < 40; ++k) {
        // nextafter toward 0 gives the largest double below k * 37.3. Each point need only fall
        // inside the rect of the row it hits.
        for (double y : {k * 37.3, std::nextafter(k * 37.3, 0.0)}) {
            ASSERT_TRUE(table->indexPathForRowAtPoint({10, y}, at)) << y;
            const gfx::Rect row = table->rectForRowAtIndexPath(at);
            EXPECT_TRUE(row.y() <= y && y < row.maxY()) << k << " " << y << " row " << at.row;
        }
    }
}
