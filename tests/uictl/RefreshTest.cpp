// Pull-to-refresh header and load-more footer on a scroll view: begun from code or by a pull,
// once per refresh, and the footer's no-more-data state.
#include "UiFixture.h"

#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/ScrollView.h"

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

TEST_F(RefreshTest, BeginningTwiceRunsTheActionOnceAfterTheStartAnimation) {
    header->beginRefreshing();
    header->beginRefreshing();
    EXPECT_EQ(headerRuns, 0);
    advance(ui::RefreshControl::startDelay);
    EXPECT_EQ(headerRuns, 1);
    header->beginRefreshing();
    advance(1);
    EXPECT_EQ(headerRuns, 1);
    EXPECT_TRUE(header->isRefreshing());
    // The strip stays in view while refreshing, and goes when it ends.
    EXPECT_DOUBLE_EQ(list->contentOffset().y, -ui::RefreshHeader::height);
    header->endRefreshing();
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_DOUBLE_EQ(list->contentInset().top, 0);
    header->beginRefreshing();
    advance(1);
    EXPECT_EQ(headerRuns, 2);
    EXPECT_EQ(ui::RefreshHeader::of(*list), header);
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

TEST_F(RefreshTest, EndingBeforeTheActionRanCancelsIt) {
    header->beginRefreshing();
    header->endRefreshing();
    advance(1);
    EXPECT_EQ(headerRuns, 0);
}

} // namespace
