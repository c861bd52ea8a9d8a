// "回款明细": the plan of the demo user's 24-month investment one page at a time, its status
// texts, a failed page asked again, and the empty plan of an investment without an identifier.
#include "MyRecordsTestSupport.h"

#include "InvestmentDetailCell.h"
#include "InvestmentDetailVC.h"
#include "ui/RefreshHeader.h"
#include "ui/TableView.h"

namespace recordstest {
namespace {

// Opens the plan screen from the My page and reads back its rows and cells. The request log is
// cleared on each open, so asked(kPlan) counts only this screen's requests.
class RepaymentPlanTest : public RecordsTest {
protected:
    // Gives null when the My page cannot be reached. Otherwise it waits up to 0.6 s for the first
    // load's refresh to end, so callers start with the first page in place.
    std::shared_ptr<InvestmentDetailVC> openPlan(const std::string& tenderId) {
        auto my = onMyPage();
        if (!my) return nullptr;
        // Cleared before the push, so the first entry logged is this screen's own first page.
        service->clearRequests();
        auto plan = std::make_shared<InvestmentDetailVC>();
        plan->setTenderId(tenderId);
        my->qxPushViewController(plan, true);
        auto top = waitForTop<InvestmentDetailVC>();
        EXPECT_TRUE(top);
        if (top) {
            EXPECT_TRUE(advanceUntil(0.6, [&] { return !top->refreshHeader->isRefreshing(); }));
        }
        return top;
    }
    // Each row reads as "current/total", so the first row of page 1 of the 24-month plan gives
    // "1/24".
    std::vector<std::string> periods(const InvestmentDetailVC& plan) const {
        std::vector<std::string> out;
        for (const auto& row : plan.arrDataSource)
            out.push_back(base::text(row, "currentPeriod") + "/" + base::text(row, "totalPeriod"));
        return out;
    }
    // A row with no cell gives "(off screen)" rather than a null dereference, so a mismatch shows
    // in the failure message.
    std::string statusShown(InvestmentDetailVC& plan, int row) {
        auto cell =
            std::dynamic_pointer_cast<InvestmentDetailCell>(plan.tbvMain->cellForRowAtIndexPath({0, row}));
        return cell ? cell->lblStatus.lock()->text.get() : "(off screen)";
    }
};

// With 10 rows a page over 24 periods, page 1 holds 1–10, page 2 holds 11–20 and page 3 holds
// 21–24, so a fourth pull-up finds no more.
TEST_F(RepaymentPlanTest, OnePageAtATimeWithItsStatusTexts) {
    auto plan = openPlan("T20010");
    ASSERT_TRUE(plan);
    EXPECT_TRUE(driver.hasText("回款明细"));
    EXPECT_EQ(asked(kPlan),
              (std::vector<Fields>{{{"numPerPage", "10"}, {"pageNum", "1"}, {"tenderId", "T20010"}}}));
    ASSERT_EQ(plan->arrDataSource.size(), 10u);
    EXPECT_EQ(periods(*plan).front(), "1/24");
    EXPECT_EQ(periods(*plan).back(), "10/24");
    for (const char* heading : {"第几期", "应收金额", "应收时间", "状态"})
        EXPECT_TRUE(driver.hasText(heading)) << heading;
    EXPECT_TRUE(driver.hasText("1/24"));
    EXPECT_TRUE(driver.hasText("230.00"));
    EXPECT_EQ(statusShown(*plan, 0), "已还款");
    EXPECT_EQ(statusShown(*plan, 3), "逾期");
    EXPECT_EQ(statusShown(*plan, 4), "收款中");
    driver.advance(1.0);
    shot("repayment-plan");

    // Each further page replaces the rows shown.
    pullUp(plan->tbvMain);
    ASSERT_TRUE(advanceUntil(0.6, [&] {
        return asked(kPlan).size() == 2 && !periods(*plan).empty() && periods(*plan).front() == "11/24";
    }));
    EXPECT_EQ(plan->arrDataSource.size(), 10u);
    EXPECT_EQ(asked(kPlan).back().at("pageNum"), "2");
    driver.advance(1.0);

    // A failed page is asked again by the next pull.
    service->setFault(kPlan, [] {
        // The 500 answer is given to one request only (times = 1), so the next pull gets a real
        // page.
        auto f = service::Fault::withStatus(500);
        f.times = 1;
        return f;
    }());
    pullUp(plan->tbvMain);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return toast("服务器返回了错误的状态"); }));
    EXPECT_EQ(periods(*plan).front(), "11/24");
    driver.advance(2.0);
    pullUp(plan->tbvMain);
    ASSERT_TRUE(
        advanceUntil(0.6, [&] { return !periods(*plan).empty() && periods(*plan).front() == "21/24"; }));
    EXPECT_EQ(periods(*plan).back(), "24/24");
    // Entries 2 and 3 are the failed request and its retry, both for page 3: the failure did not
    // move the page on.
    EXPECT_EQ(asked(kPlan)[2].at("pageNum"), "3");
    EXPECT_EQ(asked(kPlan)[3].at("pageNum"), "3");
    EXPECT_TRUE(driver.hasText("24230.00"));

    driver.advance(2.0);
    pullUp(plan->tbvMain);
    driver.advance(0.3);
    EXPECT_TRUE(toast("没有更多投资"));
    // Still four, because the pull past the last page shows the toast without sending a request.
    EXPECT_EQ(asked(kPlan).size(), 4u);

    driver.advance(2.0);
    // A pull-down starts again from page 1 instead of going on after page 3.
    pullDown(plan->tbvMain);
    ASSERT_TRUE(advanceUntil(0.6, [&] {
        return asked(kPlan).size() == 5 && !periods(*plan).empty() && periods(*plan).front() == "1/24";
    }));
    EXPECT_EQ(asked(kPlan).back().at("pageNum"), "1");
}

// An empty tender id: the headings show, but no request is sent, not even when pulled up.
TEST_F(RepaymentPlanTest, WithoutAnInvestmentNothingIsAsked) {
    auto plan = openPlan("");
    ASSERT_TRUE(plan);
    EXPECT_TRUE(asked(kPlan).empty());
    EXPECT_TRUE(plan->arrDataSource.empty());
    EXPECT_TRUE(driver.hasText("第几期"));
    pullUp(plan->tbvMain);
    driver.advance(0.3);
    EXPECT_TRUE(toast("没有更多投资"));
    EXPECT_TRUE(asked(kPlan).empty());
}

} // namespace
} // namespace recordstest
