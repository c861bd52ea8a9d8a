// The invest tab as a person uses it: the first page of all products, the loan types by tap and by
// swipe, the "转让" toggle, pulling for more pages up to "没有更多投资", and what a failure or a
// superseded load leaves on screen.
#include "InvestTestSupport.h"

#include "CustomSegment.h"
#include "InvestDetailVC.h"
#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/RefreshHeader.h"

namespace investtest {
namespace {

TEST_F(InvestTest, FirstDisplayAsksOnceForPageOneOfAllProducts) {
    openInvestTab();
    EXPECT_EQ(asked(kProductList), (Asked{{"", "1"}}));
    EXPECT_TRUE(service->requests(kProductList).front().field("numPerPage").empty());
    EXPECT_EQ(rowCount(), 10u);
    // Open products first; each row shows its rate, term and amount with a ring.
    ASSERT_FALSE(allTitles().empty());
    EXPECT_EQ(allTitles().front(), "新手专享-XS2612001期");
    EXPECT_TRUE(driver.hasText("新手专享-XS2612001期"));
    EXPECT_TRUE(driver.hasText("项目"));
    EXPECT_TRUE(driver.hasText("转让"));
    driver.advance(1.0);
    shot("invest-tab");
}

TEST_F(InvestTest, LoanTypesByTapAndSwipeAndTheTransferToggle) {
    openInvestTab();
    auto invest = topAs<InvestVC>();
    ASSERT_TRUE(invest);
    service->clearRequests();

    ASSERT_TRUE(driver.tapText("票据"));
    ASSERT_TRUE(advanceUntil(0.5, [&] { return rowCount() == 9; }));
    EXPECT_EQ(asked(kProductList), (Asked{{"PIAO_JU", "1"}}));

    // A swipe to the left is the next loan type, to the right the previous one.
    swipeList(true);
    ASSERT_TRUE(advanceUntil(0.5, [&] { return asked(kProductList).size() == 2 && rowCount() == 6; }));
    EXPECT_EQ(asked(kProductList).back(), (std::pair<std::string, std::string>{"BIAO_LI", "1"}));
    EXPECT_EQ(invest->segmentItems->selectIndex(), 2);
    ASSERT_FALSE(invest->tbvMain->layer.transitions.empty());
    EXPECT_EQ(invest->tbvMain->layer.transitions.back().subtype, "fromRight");
    swipeList(false);
    ASSERT_TRUE(waitFor([&] { return asked(kProductList).size() == 3; }));
    swipeList(false);
    ASSERT_TRUE(advanceUntil(0.5, [&] { return asked(kProductList).size() == 4 && rowCount() == 10; }));
    EXPECT_EQ(asked(kProductList).back().first, "");
    // Nothing before "全部" and nothing after "担保".
    swipeList(false);
    driver.advance(0.5);
    EXPECT_EQ(asked(kProductList).size(), 4u);
    ASSERT_TRUE(driver.tapText("担保"));
    ASSERT_TRUE(advanceUntil(0.5, [&] { return rowCount() == 6; }));
    swipeList(true);
    driver.advance(0.5);
    EXPECT_EQ(asked(kProductList).size(), 5u);
    EXPECT_EQ(invest->segmentItems->selectIndex(), 4);

    // "转让" lists the transfer items of every loan type, from the top, and puts the bar back on
    // "全部".
    list()->setContentOffset(list()->maxContentOffset());
    ASSERT_TRUE(driver.tapText("转让"));
    ASSERT_TRUE(advanceUntil(0.5, [&] { return rowCount() == 7; }));
    EXPECT_EQ(asked(kTransferList), (Asked{{"", "1"}}));
    EXPECT_EQ(invest->segmentItems->selectIndex(), 0);
    EXPECT_TRUE(invest->btnTransf->isSelected());
    EXPECT_FALSE(invest->btnProj->isSelected());
    EXPECT_TRUE(driver.hasText("转让价格"));
    EXPECT_TRUE(driver.hasText("到期债权价值"));
    EXPECT_TRUE(driver.hasText("应收宝-YS2612024期"));
    driver.advance(1.0);
    shot("invest-tab-transfers");

    // The home page's notifications pick a loan type and keep the toggle.
    base::NotificationCenter::defaultCenter().post("selectBillSecond");
    ASSERT_TRUE(advanceUntil(0.5, [&] { return rowCount() == 1; }));
    EXPECT_EQ(asked(kTransferList).back(), (std::pair<std::string, std::string>{"PIAO_JU", "1"}));
    EXPECT_EQ(rowTitles(), std::vector<std::string>{"银票宝-YP2612015期"});
    base::NotificationCenter::defaultCenter().post("selectBillFirst");
    ASSERT_TRUE(advanceUntil(0.5, [&] { return rowCount() == 7; }));
    EXPECT_EQ(asked(kTransferList).back().first, "");
    EXPECT_EQ(asked(kProductList).size(), 5u);

    // "项目" goes back to the products of every type.
    ASSERT_TRUE(driver.tapText("项目"));
    ASSERT_TRUE(advanceUntil(0.5, [&] { return rowCount() == 10; }));
    EXPECT_EQ(asked(kProductList).back(), (std::pair<std::string, std::string>{"", "1"}));
}

TEST_F(InvestTest, PagesUpToTheLastAndAFailedPageIsAskedAgain) {
    openInvestTab();
    service->clearRequests();

    // Page 2 fails once: the toast tells, the rows stay, and the next pull asks page 2 again.
    service->setFault(kProductList, [] {
        auto f = service::Fault::withBody(R"({"code":"1","message":"系统繁忙，请稍后再试"})");
        f.times = 1;
        return f;
    }());
    pullUp();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return toast("系统繁忙，请稍后再试"); }));
    driver.advance(2.0);
    EXPECT_EQ(rowCount(), 10u);
    EXPECT_EQ(asked(kProductList), (Asked{{"", "2"}}));
    pullUp();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return rowCount() == 20; }));
    EXPECT_EQ(asked(kProductList).back().second, "2");
    pullUp();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return rowCount() == 26; }));
    driver.advance(2.0);
    EXPECT_EQ(asked(kProductList).back().second, "3");

    // On the last page a pull sends nothing.
    driver.advance(2.0);
    pullUp();
    driver.advance(0.5);
    EXPECT_TRUE(toast("没有更多投资"));
    EXPECT_EQ(asked(kProductList).size(), 3u);
    EXPECT_EQ(rowCount(), 26u);
    // A pull-down starts again at page 1.
    driver.advance(2.0);
    pullDown();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return asked(kProductList).size() == 4 && rowCount() == 10; }));
    EXPECT_EQ(asked(kProductList).back().second, "1");
}

TEST_F(InvestTest, ANewerLoadDropsTheReplyOfTheOneItReplaced) {
    openInvestTab();
    // The reply for "票据" is slow; "保理" is chosen meanwhile and answers first.
    service->setFault(kProductList, [] {
        auto f = service::Fault::withBody(base::Value{
            {"code", "0"},
            {"result",
             {{"totalPage", 1},
              {"tenderBorrows", {{{"borrowEid", "BV2612011"}, {"borrowTitle", "票链通-PL2612011期"}}}}}}}
                                              .dump());
        f.delaySeconds = 1.0;
        f.times = 1;
        return f;
    }());
    const size_t before = service->requests(kProductList).size();
    {
        const auto slowAnswer = driver.whileAnswersAreOut();
        ASSERT_TRUE(driver.tapText("票据"));
        ASSERT_TRUE(waitFor([&] { return service->requests(kProductList).size() == before + 1; }));
        driver.advance(0.3);
        ASSERT_TRUE(driver.tapText("保理"));
    }
    ASSERT_TRUE(advanceUntil(0.3, [&] { return rowCount() == 6; }));
    // The late answer lands; it changes nothing.
    ASSERT_TRUE(landAnswers());
    driver.advance(0.3);
    EXPECT_EQ(rowCount(), 6u);
    for (const auto& title : allTitles())
        EXPECT_EQ(title.find("票"), std::string::npos) << title;
}

TEST_F(InvestTest, FailuresAreToastsAndStopTheRefresh) {
    openInvestTab();
    auto invest = topAs<InvestVC>();
    ASSERT_TRUE(invest);

    // No network: nothing is sent.
    service->clearRequests();
    QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 0;
    pullDown();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return toast("网络连接已断开"); }));
    EXPECT_TRUE(service->requests(kProductList).empty());
    EXPECT_FALSE(invest->refreshHeader->isRefreshing());
    QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
    driver.advance(2.0);

    // A refusal shows the service's message; an empty page says so.
    service->setFault(kProductList, service::Fault::withBody(R"({"code":"1","message":"系统维护中"})"));
    pullDown();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return toast("系统维护中"); }));
    EXPECT_FALSE(invest->refreshHeader->isRefreshing());
    driver.advance(2.0);
    service->setFault(kProductList, service::Fault::withBody(
                                        R"({"code":"0","result":{"totalPage":0,"tenderBorrows":[]}})"));
    pullDown();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return toast("暂无数据"); }));
    EXPECT_EQ(rowCount(), 0u);
    driver.advance(2.0);
    // Rows of the wrong kind are skipped by the readers: no crash, empty texts.
    service->setFault(kProductList, service::Fault::wronglyTypedBody());
    pullDown();
    driver.advance(0.5);
    waitFor([] { return false; }, 0.3);
    EXPECT_FALSE(invest->refreshHeader->isRefreshing());

    service->clearFaults();
    driver.advance(2.0);
    pullDown();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return rowCount() == 10; }));
}

TEST_F(InvestTest, ARowOpensItsDetailAndComingBackReloadsPageOne) {
    openInvestTab();
    ASSERT_TRUE(driver.tapText("融租"));
    ASSERT_TRUE(advanceUntil(0.5, [&] { return rowCount() == 5; }));
    pullUp();
    driver.advance(0.5);
    EXPECT_TRUE(toast("没有更多投资"));
    driver.advance(2.0);
    service->clearRequests();

    ASSERT_TRUE(driver.tapRow(*list(), {0, 1}));
    auto detail = waitForTop<InvestDetailVC>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "融租宝-RZ2612032期");
    EXPECT_TRUE(detail->isProject);
    ASSERT_TRUE(advanceUntil(0.5, [&] { return !service->requests(kProductDetail).empty(); }));
    EXPECT_EQ(service->requests(kProductDetail).front().field("borrowEid"), "BV2612032");
    // The toggle belongs to the tab: not shown over the detail.
    EXPECT_FALSE(driver.hasText("转让"));

    tapBack();
    ASSERT_TRUE(waitForTop<InvestVC>());
    ASSERT_TRUE(advanceUntil(0.5, [&] { return !service->requests(kProductList).empty(); }));
    EXPECT_EQ(asked(kProductList), (Asked{{"ZU_LIN", "1"}}));
    EXPECT_TRUE(driver.hasText("转让"));

    // A transfer row opens the detail of its transfer identifier.
    ASSERT_TRUE(driver.tapText("转让"));
    ASSERT_TRUE(advanceUntil(0.5, [&] { return rowCount() == 7; }));
    ASSERT_TRUE(driver.tapRow(*list(), {0, 0}));
    detail = waitForTop<InvestDetailVC>();
    ASSERT_TRUE(detail);
    EXPECT_FALSE(detail->isProject);
    ASSERT_TRUE(advanceUntil(0.5, [&] { return !service->requests(kTransferDetail).empty(); }));
    EXPECT_EQ(service->requests(kTransferDetail).front().field("borrowTransId"), "TR26120101");
    EXPECT_EQ(base::text(detail->dictTransfer, "borrowTransId"), "TR26120101");
}

} // namespace
} // namespace investtest
