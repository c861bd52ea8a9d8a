// "我的投资" as the demo user uses it from the My page: each tab's request and rows, swipes, the
// product-kind filter (the demand kind on the first tab), rows to the detail or the repayment plan,
// paging with a failed page asked again, and replies of a superseded load dropped.
#include "MyRecordsTestSupport.h"

#include "CustomSegment.h"
#include "FilterInvestmentVC.h"
#include "InvestDetailVC.h"
#include "InvestmentDetailVC.h"
#include "MyInvestmentCell.h"
#include "MyInvestmentVC.h"
#include "ScreenMakers.h"
#include "WCRedCicle.h"
#include "base/Log.h"
#include "ui/Button.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshHeader.h"
#include "ui/TableView.h"

namespace recordstest {
namespace {

class MyInvestmentsTest : public RecordsTest {
protected:
    // The My page pushes the screen; its first page is waited for.
    std::shared_ptr<MyInvestmentVC> openInvestments() {
        auto my = onMyPage();
        if (!my) return nullptr;
        service->clearRequests();
        my->qxPushViewController(std::make_shared<MyInvestmentVC>(), true);
        auto screen = waitForTop<MyInvestmentVC>();
        EXPECT_TRUE(screen);
        if (screen) {
            EXPECT_TRUE(settled(*screen));
        }
        return screen;
    }
    // Waits until the screen's load ended (no refresh control running).
    bool settled(MyInvestmentVC& screen) {
        return advanceUntil(0.6, [&] { return !screen.refreshHeader->isRefreshing(); });
    }
    std::vector<std::string> titles(const MyInvestmentVC& screen) const {
        std::vector<std::string> out;
        for (const auto& row : screen.arrDataSource)
            out.push_back(base::text(row, "borrowTitle"));
        return out;
    }
    void swipeList(MyInvestmentVC& screen, bool left) {
        gfx::Point c = driver.centerOf(*screen.tbvMain);
        driver.swipe({c.x + (left ? 120 : -120), c.y}, {c.x - (left ? 120 : -120), c.y});
    }
    std::shared_ptr<MyInvestmentCell> firstCell(MyInvestmentVC& screen) {
        return std::dynamic_pointer_cast<MyInvestmentCell>(screen.tbvMain->cellForRowAtIndexPath({0, 0}));
    }
};

TEST_F(MyInvestmentsTest, EachTabAsksItsOwnListAndShowsItsOwnForm) {
    auto screen = openInvestments();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(driver.hasText("我的投资"));
    EXPECT_EQ(asked(kInBid),
              (std::vector<Fields>{{{"numPerPage", "10"}, {"pageNum", "1"}, {"bidkind", ""}}}));
    EXPECT_EQ(titles(*screen), (std::vector<std::string>{"融租宝-RZ2612031期", "票链通-PL2612011期"}));
    EXPECT_TRUE(driver.hasText("预期年化收益"));
    EXPECT_TRUE(driver.hasText("11.0%"));
    EXPECT_TRUE(driver.hasText("12个月"));
    EXPECT_TRUE(driver.hasText("150.00万"));
    EXPECT_TRUE(driver.hasText("2.00万"));
    EXPECT_FALSE(driver.hasText(MyInvestmentCell::kDetailText));
    driver.advance(1.0);
    shot("my-investments-bidding");

    struct Tab {
        const char* title;
        const char* path;
        const char* status;
        size_t rows;
        const char* caption;
        const char* ring;
        const char* shot;
    };
    const std::vector<Tab> tabs = {
        {"回款中", kRepaying, "3", 4, "代收本金", "回款中", "my-investments-repaying"},
        {"已结束", kRepaying, "4", 2, "已收利息", "已结束", "my-investments-finished"},
        {"已转让", kTransfered, "7", 10, "到期债权价值", "成功", "my-investments-transferred"},
    };
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.title);
        service->clearRequests();
        ASSERT_TRUE(driver.tapText(tab.title));
        ASSERT_TRUE(advanceUntil(0.6, [&] { return screen->arrDataSource.size() == tab.rows; }));
        EXPECT_EQ(
            asked(tab.path),
            (std::vector<Fields>{
                {{"numPerPage", "10"}, {"pageNum", "1"}, {"tenderStatus", tab.status}, {"bidkind", ""}}}));
        EXPECT_TRUE(driver.hasText(tab.caption));
        auto cell = firstCell(*screen);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->circle->centerLabel->text, tab.ring);
        EXPECT_EQ(screen->tbvMain->rectForRowAtIndexPath({0, 0}).height(),
                  std::string(tab.path) == kRepaying ? 145 : 120);
        driver.advance(1.0);
        shot(tab.shot);
    }
    // Only the repaying and finished rows have the link to the plan.
    EXPECT_FALSE(driver.hasText(MyInvestmentCell::kDetailText));

    // Swipes step back one tab each; nothing lies beyond the last or before the first.
    service->clearRequests();
    swipeList(*screen, true);
    driver.advance(0.5);
    EXPECT_TRUE(service->requests().empty());
    swipeList(*screen, false);
    ASSERT_TRUE(
        advanceUntil(0.6, [&] { return asked(kRepaying).size() == 1 && screen->arrDataSource.size() == 2; }));
    EXPECT_EQ(asked(kRepaying).front().at("tenderStatus"), "4");
    EXPECT_EQ(screen->segmentItems->selectIndex(), 2);
    ASSERT_FALSE(screen->tbvMain->layer.transitions.empty());
    EXPECT_EQ(screen->tbvMain->layer.transitions.back().subtype, "fromLeft");
    swipeList(*screen, false);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return asked(kRepaying).size() == 2; }));
    swipeList(*screen, false);
    ASSERT_TRUE(
        advanceUntil(0.6, [&] { return asked(kInBid).size() == 1 && screen->arrDataSource.size() == 2; }));
    swipeList(*screen, false);
    driver.advance(0.5);
    EXPECT_EQ(service->requests().size(), 3u);
    swipeList(*screen, true);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return asked(kRepaying).size() == 3; }));
    EXPECT_EQ(asked(kRepaying).back().at("tenderStatus"), "3");
    EXPECT_EQ(screen->tbvMain->layer.transitions.back().subtype, "fromRight");
}

TEST_F(MyInvestmentsTest, TheFilterNarrowsTheTabUntilTheNextTabChange) {
    auto screen = openInvestments();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver.tap(rightBarButton()));
    auto filter = waitForTop<FilterInvestmentVC>();
    ASSERT_TRUE(filter);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return filter->panel != nullptr; }));
    // Six enabled kinds, four to a row; the disabled "信用" has no button.
    EXPECT_EQ(filter->arrtitle.size(), 6u);
    EXPECT_EQ(filter->panel->frame().height(), 72);
    EXPECT_TRUE(driver.hasText("担保"));
    EXPECT_TRUE(driver.hasText("活期"));
    EXPECT_FALSE(driver.hasText("信用"));
    driver.advance(0.5);
    shot("my-investments-filter");

    // The demand kind on the first tab asks its own list with the page fields alone.
    service->clearRequests();
    ASSERT_TRUE(driver.tapText("活期"));
    ASSERT_TRUE(waitForTop<MyInvestmentVC>());
    ASSERT_TRUE(advanceUntil(0.6, [&] { return screen->arrDataSource.size() == 2; }));
    EXPECT_EQ(asked(kDemand), (std::vector<Fields>{{{"numPerPage", "10"}, {"pageNum", "1"}}}));
    EXPECT_TRUE(asked(kInBid).empty());
    EXPECT_EQ(titles(*screen), (std::vector<std::string>{"活期宝", "活期宝"}));
    EXPECT_TRUE(driver.hasText("100%"));
    EXPECT_TRUE(driver.hasText("1天"));
    EXPECT_EQ(screen->segmentItems->selectIndex(), 0);
    // A pull-down keeps the kind.
    pullDown(screen->tbvMain);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return asked(kDemand).size() == 2 && settled(*screen); }));
    EXPECT_TRUE(asked(kInBid).empty());

    // Its row opens the demand product's detail.
    service->clearRequests();
    ASSERT_TRUE(driver.tapRow(*screen->tbvMain, {0, 0}));
    auto detail = waitForTop<InvestDetailVC>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->borrowEid, "HQ000001");
    EXPECT_TRUE(detail->isProject);
    ASSERT_TRUE(advanceUntil(
        0.6, [&] { return !asked(kProductDetail).empty() && detail->arrDataSource.size() > 0; }));
    EXPECT_EQ(asked(kProductDetail).front().at("borrowEid"), "HQ000001");
    EXPECT_FALSE(driver.hasText("项目不存在"));
    tapBack();
    ASSERT_TRUE(waitForTop<MyInvestmentVC>());

    // A tab change forgets the kind.
    service->clearRequests();
    ASSERT_TRUE(driver.tapText("回款中"));
    ASSERT_TRUE(advanceUntil(0.6, [&] { return screen->arrDataSource.size() == 4; }));
    EXPECT_EQ(asked(kRepaying).back().at("bidkind"), "");

    // Another kind on another tab goes to that tab's list as "bidkind".
    ASSERT_TRUE(driver.tap(rightBarButton()));
    ASSERT_TRUE(waitForTop<FilterInvestmentVC>());
    ASSERT_TRUE(advanceUntil(0.6, [&] { return driver.hasText("融租"); }));
    ASSERT_TRUE(driver.tapText("融租"));
    ASSERT_TRUE(waitForTop<MyInvestmentVC>());
    ASSERT_TRUE(advanceUntil(0.6, [&] { return screen->arrDataSource.size() == 2; }));
    EXPECT_EQ(asked(kRepaying).back(),
              (Fields{{"numPerPage", "10"}, {"pageNum", "1"}, {"tenderStatus", "3"}, {"bidkind", "3"}}));
    EXPECT_EQ(titles(*screen), (std::vector<std::string>{"设备宝-SB2612034期", "融租宝-RZ2612033期"}));
    EXPECT_EQ(screen->segmentItems->selectIndex(), 1);
}

TEST_F(MyInvestmentsTest, RowsOpenTheDetailOrThePlanOfTheirTab) {
    auto screen = openInvestments();
    ASSERT_TRUE(screen);

    // In bidding: the product by "EborrowId"; the row has no link.
    ASSERT_TRUE(driver.tapRow(*screen->tbvMain, {0, 0}));
    auto detail = waitForTop<InvestDetailVC>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->borrowEid, "BV2612031");
    EXPECT_EQ(detail->navTitle, "融租宝-RZ2612031期");
    tapBack();
    ASSERT_TRUE(waitForTop<MyInvestmentVC>());
    screen->detailClicked(0);
    driver.advance(0.6);
    EXPECT_TRUE(topAs<MyInvestmentVC>());

    // Repaying: the row opens the product by "borrowId", the link the plan by "tenderId".
    ASSERT_TRUE(driver.tapText("回款中"));
    ASSERT_TRUE(advanceUntil(0.6, [&] { return screen->arrDataSource.size() == 4; }));
    ASSERT_TRUE(driver.tapRow(*screen->tbvMain, {0, 0}));
    detail = waitForTop<InvestDetailVC>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->borrowEid, "BV2612034");
    tapBack();
    ASSERT_TRUE(waitForTop<MyInvestmentVC>());
    auto cell = firstCell(*screen);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver.tap(cell->btnDetail.lock()));
    auto plan = waitForTop<InvestmentDetailVC>();
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->tenderId, "T20010");
    tapBack();
    ASSERT_TRUE(waitForTop<MyInvestmentVC>());

    // Transferred: the row opens the plan by "borrowUserId".
    ASSERT_TRUE(driver.tapText("已转让"));
    ASSERT_TRUE(advanceUntil(0.6, [&] { return screen->arrDataSource.size() == 10; }));
    ASSERT_TRUE(driver.tapRow(*screen->tbvMain, {0, 0}));
    plan = waitForTop<InvestmentDetailVC>();
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->tenderId, "T20020");
}

// The product's detail stands a floor above this list, which opens it through the maker the app
// installs at launch: without one, a row opens nothing and the console says why.
TEST_F(MyInvestmentsTest, WithoutTheProductMakerARowOpensNothing) {
    auto screen = openInvestments();
    ASSERT_TRUE(screen);
    std::vector<std::string> lines;
    base::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    struct Restore {
        ~Restore() {
            base::Log::setSink(nullptr);
            InvestDetailVC::registerProductDetail();
        }
    } restore;
    ScreenMakers::setProductDetail(nullptr);
    ASSERT_TRUE(driver.tapRow(*screen->tbvMain, {0, 0}));
    driver.advance(0.6);
    EXPECT_TRUE(topAs<MyInvestmentVC>());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ScreenMakers: no product detail screen installed"),
              lines.end());
}

TEST_F(MyInvestmentsTest, PagesUpToTheLastAndAFailedPageIsAskedAgain) {
    auto screen = openInvestments();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver.tapText("已转让"));
    ASSERT_TRUE(advanceUntil(0.6, [&] { return screen->arrDataSource.size() == 10 && settled(*screen); }));
    service->clearRequests();

    service->setFault(kTransfered, [] {
        auto f = service::Fault::withBody(R"({"code":"1","message":"系统繁忙，请稍后再试"})");
        f.times = 1;
        return f;
    }());
    pullUp(screen->tbvMain);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return toast("系统繁忙，请稍后再试"); }));
    EXPECT_EQ(screen->arrDataSource.size(), 10u);
    EXPECT_FALSE(screen->refreshHeader->isRefreshing());
    driver.advance(2.0);
    pullUp(screen->tbvMain);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return screen->arrDataSource.size() == 12; }));
    ASSERT_EQ(asked(kTransfered).size(), 2u);
    EXPECT_EQ(asked(kTransfered)[0].at("pageNum"), "2");
    EXPECT_EQ(asked(kTransfered)[1].at("pageNum"), "2");
    EXPECT_EQ(titles(*screen)[10], "应收宝-YS2612023期");
    EXPECT_EQ(titles(*screen)[11], "银票宝-YP2612015期");

    // On the last page a pull sends nothing.
    driver.advance(2.0);
    pullUp(screen->tbvMain);
    driver.advance(0.3);
    EXPECT_TRUE(toast("没有更多投资"));
    EXPECT_EQ(asked(kTransfered).size(), 2u);
    // A pull-down starts at page 1 again.
    driver.advance(2.0);
    pullDown(screen->tbvMain);
    ASSERT_TRUE(advanceUntil(
        0.6, [&] { return asked(kTransfered).size() == 3 && screen->arrDataSource.size() == 10; }));
    EXPECT_EQ(asked(kTransfered).back().at("pageNum"), "1");
}

TEST_F(MyInvestmentsTest, ALateReplyOfAnEarlierTabIsNeverShown) {
    auto screen = openInvestments();
    ASSERT_TRUE(screen);
    // The first tab's reload answers late, with a row of its own; "回款中" is chosen meanwhile.
    service->setFault(kInBid, [] {
        auto f = service::Fault::withBody(
            R"({"code":"0","result":{"pageInfo":{"totalPage":1},"borrowList":[{"borrowTitle":"迟到的投资"}]}})");
        f.delaySeconds = 1.0;
        f.times = 1;
        return f;
    }());
    service->clearRequests();
    {
        const auto slowAnswer = driver.whileAnswersAreOut();
        pullDown(screen->tbvMain);
        ASSERT_TRUE(advanceUntil(0.5, [&] { return asked(kInBid).size() == 1; }));
        driver.advance(0.3);
        ASSERT_TRUE(driver.tapText("回款中"));
    }
    ASSERT_TRUE(advanceUntil(0.6, [&] { return screen->arrDataSource.size() == 4; }));
    // The late answer lands; it changes nothing.
    ASSERT_TRUE(landAnswers());
    driver.advance(0.3);
    EXPECT_EQ(screen->arrDataSource.size(), 4u);
    EXPECT_FALSE(driver.hasText("迟到的投资"));
    EXPECT_TRUE(driver.hasText("代收本金"));
}

TEST_F(MyInvestmentsTest, ToastsLetTheListBeUsedAndEachLeavesOnItsOwn) {
    auto screen = openInvestments();
    ASSERT_TRUE(screen);
    // The toasts on screen now, by their words.
    auto toasts = [&] {
        std::vector<std::string> shown;
        for (const auto& hud : driver.findAll<ui::ProgressHUD>())
            if (hud->isShowing() && hud->mode() == ui::ProgressHUDMode::Text)
                shown.push_back(hud->detailsLabelText());
        return shown;
    };
    // The two bids are the tab's one page: a pull up says there is no more, and a second pull a
    // second later, through the first toast, says it again.
    pullUp(screen->tbvMain);
    driver.advance(0.5);
    ASSERT_EQ(toasts(), std::vector<std::string>{"没有更多投资"});
    driver.advance(0.5);
    pullUp(screen->tbvMain);
    driver.advance(0.25);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"没有更多投资", "没有更多投资"}));
    // Each leaves 1.5 s after it came (and its 0.3 s fade), the first before the second.
    driver.advance(0.9);
    EXPECT_EQ(toasts(), std::vector<std::string>{"没有更多投资"});
    driver.advance(1.0);
    EXPECT_TRUE(toasts().empty());

    // While a toast shows, a pull down reloads and a tap on a tab changes the tab.
    pullUp(screen->tbvMain);
    driver.advance(0.5);
    ASSERT_FALSE(toasts().empty());
    service->clearRequests();
    pullDown(screen->tbvMain);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return asked(kInBid).size() == 1 && settled(*screen); }));
    EXPECT_EQ(screen->arrDataSource.size(), 2u);
    pullUp(screen->tbvMain);
    driver.advance(0.5);
    ASSERT_FALSE(toasts().empty());
    ASSERT_TRUE(driver.tapText("回款中"));
    ASSERT_TRUE(advanceUntil(0.6, [&] { return screen->arrDataSource.size() == 4; }));
    EXPECT_EQ(asked(kRepaying).size(), 1u);
    EXPECT_EQ(screen->segmentItems->selectIndex(), 1);
}

} // namespace
} // namespace recordstest
