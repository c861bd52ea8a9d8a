// Pull-to-refresh header and load-more footer on a scroll view: begun from code or by a pull,
// once per refresh, and the footer's no-more-data state.
#include "UiFixture.h"

#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

using namespace uitest;

namespace {

class RefreshTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        list = std::make_shared<ui::ScrollView>(gfx::Rect{0, 64, 375, 603});
        list->alwaysBounceVertical = true;
        list->setContentSize({375, 2000});
        window->addSubview(list);
        window->makeKeyAndVisible();
        header = ui::RefreshHeader::attach(list, [this] { ++headerRuns; });
        footer = ui::RefreshFooter::attach(list, [this] { ++footerRuns; });
    }
    // A finger dragging the content by `dy` points (positive pulls down) and lifting.
    void pull(double dy) {
        auto& r = ui::TouchRouter::shared();
        gfx::Point start{180, dy > 0 ? 150.0 : 600.0};
        r.touchDown(3, start, window);
        for (int i = 1; i <= 6; ++i)
            r.touchMove(3, {start.x, start.y + dy * i / 6});
        r.touchUp(3, {start.x, start.y + dy});
    }

    std::shared_ptr<ui::ScrollView> list;
    std::shared_ptr<ui::RefreshHeader> header;
    std::shared_ptr<ui::RefreshFooter> footer;
    int headerRuns{0};
    int footerRuns{0};
};

TEST_F(RefreshTest, BeginningWhileRefreshingRunsTheActionAgainNeverSwallowingTheNewestAsk) {
    // Begun twice while the strip slides in: its one action is the newest ask.
    header->beginRefreshing();
    header->beginRefreshing();
    EXPECT_EQ(headerRuns, 0);
    advance(ui::RefreshControl::startDelay);
    EXPECT_EQ(headerRuns, 1);
    // Begun again once the action ran: it runs again, at once.
    header->beginRefreshing();
    EXPECT_EQ(headerRuns, 1);
    advance(1);
    EXPECT_EQ(headerRuns, 2);
    EXPECT_TRUE(header->isRefreshing());
    // The strip stays in view while refreshing, and goes when it ends.
    EXPECT_DOUBLE_EQ(list->contentOffset().y, -ui::RefreshHeader::height);
    header->endRefreshing();
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_DOUBLE_EQ(list->contentInset().top, 0);
    header->beginRefreshing();
    advance(1);
    EXPECT_EQ(headerRuns, 3);
    EXPECT_EQ(ui::RefreshHeader::of(*list), header);
}

// A strip that acts as it slides in runs its action on the loop's next turn, the strip still
// sliding in (begun from code or by a pull); asked again meanwhile, the newest ask runs too.
TEST_F(RefreshTest, AStripThatActsAsItSlidesInRunsItsActionAtOnce) {
    header->actsAsItSlidesIn = true;
    header->beginRefreshing();
    EXPECT_EQ(headerRuns, 0); // not inside beginRefreshing itself
    advance(0);
    EXPECT_EQ(headerRuns, 1);
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_FALSE(header->isStarting());
    header->beginRefreshing();
    advance(0);
    EXPECT_EQ(headerRuns, 2);
    advance(ui::RefreshControl::startDelay);
    EXPECT_EQ(headerRuns, 2); // nothing more once the strip is in
    header->endRefreshing();
    pull(200);
    EXPECT_TRUE(header->isRefreshing());
    advance(0);
    EXPECT_EQ(headerRuns, 3);
    // The footer keeps its own timing.
    EXPECT_FALSE(footer->actsAsItSlidesIn);
}

TEST_F(RefreshTest, PullsPastTheStripTriggerHeaderAndFooter) {
    pull(60); // too short: the content follows at half the distance
    advance(1);
    EXPECT_EQ(headerRuns, 0);
    EXPECT_EQ(header->state(), ui::RefreshState::Idle);
    pull(200);
    EXPECT_TRUE(header->isRefreshing());
    advance(1);
    EXPECT_EQ(headerRuns, 1);
    header->endRefreshing();

    list->setContentOffset(list->maxContentOffset());
    pull(-200);
    advance(1);
    EXPECT_EQ(footerRuns, 1);
    EXPECT_EQ(headerRuns, 1);
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->statusText(), "已全部加载");
    list->setContentOffset(list->maxContentOffset());
    pull(-200);
    advance(1);
    EXPECT_EQ(footerRuns, 1);
    footer->resetNoMoreData();
    list->setContentOffset(list->maxContentOffset());
    pull(-200);
    advance(1);
    EXPECT_EQ(footerRuns, 2);
}

TEST_F(RefreshTest, AFooterUnderACompleteListSaysSoAndSaysNothingUnderAnEmptyOne) {
    bool complete = false;
    footer->isComplete = [&] { return complete; };
    EXPECT_EQ(footer->statusText(), "上拉加载更多");
    // The last page comes in: the load ends, and the strip no longer invites a pull.
    list->setContentOffset(list->maxContentOffset());
    pull(-200);
    advance(1);
    ASSERT_TRUE(footer->isRefreshing());
    complete = true;
    footer->endRefreshing();
    EXPECT_EQ(footer->statusText(), "已全部加载");
    // A pull still reaches the list's action (which tells the user there is no more).
    list->setContentOffset(list->maxContentOffset());
    pull(-200);
    EXPECT_EQ(footer->statusText(), "加载中…");
    advance(1);
    EXPECT_EQ(footerRuns, 2);
    footer->endRefreshing();
    // Emptied (a reload from the first page), the strip is blank; more pages again, it invites.
    list->setContentSize({375, 0});
    EXPECT_EQ(footer->statusText(), "");
    complete = false;
    list->setContentSize({375, 2000});
    EXPECT_EQ(footer->statusText(), "上拉加载更多");
}

TEST_F(RefreshTest, PullsAndFlicksWithSpeedTriggerAsBeforeAndAGlideLoadsOnlyAnAutomaticFooter) {
    // A finger moving `dy` in `seconds`: it lifts still moving.
    auto flick = [&](double dy, double seconds) {
        auto& r = ui::TouchRouter::shared();
        gfx::Point start{180, dy > 0 ? 150.0 : 600.0};
        r.touchDown(3, start, window);
        for (int i = 1; i <= 10; ++i) {
            advance(seconds / 10);
            r.touchMove(3, {start.x, start.y + dy * i / 10});
        }
        r.touchUp(3, {start.x, start.y + dy});
    };
    // Pulled down past the strip at speed: one refresh, the strip held open once the content rests.
    flick(200, 0.1);
    EXPECT_TRUE(header->isRefreshing());
    advance(3);
    EXPECT_EQ(headerRuns, 1);
    EXPECT_FALSE(list->isDecelerating());
    EXPECT_DOUBLE_EQ(list->contentOffset().y, -ui::RefreshHeader::height);
    header->endRefreshing();
    // Pulled up past the end at speed: one load.
    list->setContentOffset(list->maxContentOffset());
    flick(-200, 0.1);
    advance(3);
    EXPECT_EQ(footerRuns, 1);
    // The content rests with the strip in view under it.
    EXPECT_FALSE(list->isDecelerating());
    EXPECT_EQ(list->contentOffset().y, list->maxContentOffset().y);
    EXPECT_EQ(list->contentInset().bottom, ui::RefreshFooter::height);
    footer->endRefreshing();

    // A flick that glides into the end and springs back: the pull-up strip waits for a pull...
    list->setContentOffset({0, list->maxContentOffset().y - 600});
    flick(-150, 0.1);
    advance(3);
    EXPECT_EQ(footerRuns, 1);
    EXPECT_EQ(list->contentOffset().y, list->maxContentOffset().y);
    // ...but one that loads as the end comes into view starts when the glide reaches it.
    footer->automaticallyRefresh = true;
    list->setContentOffset({0, list->maxContentOffset().y - 600});
    flick(-150, 0.1);
    EXPECT_EQ(footer->state(), ui::RefreshState::Idle);
    advance(3);
    EXPECT_EQ(footerRuns, 2);
    EXPECT_EQ(headerRuns, 1);
}

// The pull-up's next page comes however soon: before the content moved, while it still springs
// back onto the strip, or once it rests there. The page's first row comes in where the strip was
// (or, caught mid-spring, lower still), and the content stays there rather than springing back
// over the new rows. A page without rows leaves the content resting on its end.
TEST_F(RefreshTest, ANextPageShowsItsFirstRowWhereTheStripWasHoweverSoonItLands) {
    const double rows = 2000, view = list->bounds().height();
    for (double after : {0.0, 1.0 / 60, 0.05, 0.1, 0.2, 1.0}) {
        SCOPED_TRACE(after);
        list->setContentSize({375, rows});
        list->setContentOffset(list->maxContentOffset());
        const double end = list->contentOffset().y;
        pull(-200);
        ASSERT_TRUE(footer->isRefreshing());
        advance(after);
        // The page lands as a list lands it: its strip ends, then the rows come.
        footer->endRefreshing();
        list->setContentSize({375, rows + 600});
        advance(2);
        EXPECT_FALSE(list->isDecelerating());
        const double y = list->contentOffset().y;
        EXPECT_GE(y, end + ui::RefreshFooter::height - 0.5) << "the old rows came back over the new";
        EXPECT_LT(rows, y + view) << "the first new row is out of sight";
    }
    // The last page brought nothing: the content comes back onto its end.
    list->setContentSize({375, rows});
    list->setContentOffset(list->maxContentOffset());
    pull(-200);
    advance(0.05);
    footer->endRefreshing();
    advance(2);
    EXPECT_EQ(list->contentOffset().y, list->maxContentOffset().y);
}

TEST_F(RefreshTest, UnderACompleteTableOnlyRowsCountAsItems) {
    class Rows : public ui::TableViewDataSource {
    public:
        int rows{0};
        int numberOfRowsInSection(ui::TableView&, int) override { return rows; }
        std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&,
                                                                 const ui::IndexPath&) override {
            return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        }
        std::string titleForHeaderInSection(ui::TableView&, int) override { return "说明"; }
    };
    auto rows = std::make_shared<Rows>();
    auto table = std::make_shared<ui::TableView>(gfx::Rect{0, 64, 375, 603}, ui::TableViewStyle::Grouped);
    table->dataSource = rows;
    table->setTableHeaderView(std::make_shared<ui::View>(gfx::Rect{0, 0, 375, 80}));
    window->addSubview(table);
    auto strip = ui::RefreshFooter::attach(table, [] {});
    strip->isComplete = [] { return true; };
    // A card over the table and a section title: content, but no item.
    table->reloadData();
    ASSERT_GT(table->contentSize().height, 0);
    EXPECT_EQ(strip->statusText(), "");
    rows->rows = 3;
    table->reloadData();
    EXPECT_EQ(strip->statusText(), "已全部加载");
    // A list whose last row is a link, not an item, says whether it holds any.
    bool records = false;
    strip->hasItems = [&] { return records; };
    rows->rows = 1;
    table->reloadData();
    EXPECT_EQ(strip->statusText(), "");
    records = true;
    rows->rows = 2;
    table->reloadData();
    EXPECT_EQ(strip->statusText(), "已全部加载");
}

// The mouse wheel scrolls within the content; a turn on past the end loads the next page as a
// pull past it does, with the loading strip brought into view.
TEST_F(RefreshTest, TheWheelPastTheEndLoadsOnceAsAPullDoes) {
    list->scrollByWheel({0, 120});
    EXPECT_DOUBLE_EQ(list->contentOffset().y, 120);
    // Up past the top stops there: nothing loads.
    list->scrollByWheel({0, -400});
    EXPECT_DOUBLE_EQ(list->contentOffset().y, 0);
    // Down to the end: the turn that reaches it only scrolls.
    list->setContentOffset({0, list->maxContentOffset().y - 30});
    list->scrollByWheel({0, 40});
    EXPECT_DOUBLE_EQ(list->contentOffset().y, list->maxContentOffset().y);
    advance(1);
    EXPECT_EQ(footerRuns, 0);
    // The next turn goes past it: one load, the strip in view, further turns add none.
    list->scrollByWheel({0, 40});
    EXPECT_TRUE(footer->isRefreshing());
    EXPECT_EQ(footer->statusText(), "加载中…");
    list->scrollByWheel({0, 40});
    advance(1);
    EXPECT_EQ(footerRuns, 1);
    EXPECT_EQ(headerRuns, 0);
    EXPECT_DOUBLE_EQ(list->contentOffset().y, 2000 - 603 + ui::RefreshFooter::height);
    // The page came: the content grew, and the end is further on.
    footer->endRefreshing();
    list->setContentSize({375, 3000});
    list->scrollByWheel({0, 40});
    advance(1);
    EXPECT_EQ(footerRuns, 1);
    // No more pages: the wheel past the end loads nothing.
    footer->endRefreshingWithNoMoreData();
    list->setContentOffset(list->maxContentOffset());
    list->scrollByWheel({0, 40});
    list->scrollByWheel({0, 40});
    advance(1);
    EXPECT_EQ(footerRuns, 1);
    footer->resetNoMoreData();
    // A list shorter than its view is at its end at once; an automatic strip loads the same way.
    footer->automaticallyRefresh = true;
    list->setContentSize({375, 200});
    list->setContentOffset({0, 0});
    list->scrollByWheel({0, 40});
    advance(1);
    EXPECT_EQ(footerRuns, 2);
}

// An empty list, reloading from its first page under the header's "刷新中…", says nothing in its
// footer; filled again, the footer invites a pull.
TEST_F(RefreshTest, AnEmptyListSaysNothingUnderItsReload) {
    ASSERT_EQ(footer->statusText(), "上拉加载更多");
    header->beginRefreshing();
    list->setContentSize({375, 0});
    advance(1);
    EXPECT_EQ(headerRuns, 1);
    EXPECT_EQ(footer->statusText(), "");
    header->endRefreshing();
    EXPECT_EQ(footer->statusText(), "");
    list->setContentSize({375, 2000});
    EXPECT_EQ(footer->statusText(), "上拉加载更多");
    // Its own load still says so, and a pull on the empty list still loads.
    list->setContentSize({375, 0});
    pull(-200);
    EXPECT_EQ(footer->statusText(), "加载中…");
    advance(1);
    EXPECT_EQ(footerRuns, 1);
}

TEST_F(RefreshTest, EndingBeforeTheActionRanCancelsIt) {
    header->beginRefreshing();
    header->endRefreshing();
    advance(1);
    EXPECT_EQ(headerRuns, 0);
}

} // namespace
