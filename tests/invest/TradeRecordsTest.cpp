// "交易记录" as the My page opens it (the trade-type conditions first): the first page of every
// type, paging to "没有更多了", the pop-up menu of the nine types with its place, a type chosen
// (page 1 again, and paging keeps it), a touch outside that closes the menu, a failed page asked
// again and a reply of a superseded load dropped.
#include "MyRecordsTestSupport.h"
#include "net/HttpClient.h"

#include "MyTradeRecordCell.h"
#include "MyTradeRecordListVC.h"
#include "XLPopMenuViewSingleton.h"
#include "service/TestService.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace recordstest {
namespace {

class TradeRecordsTest : public RecordsTest {
protected:
    void TearDown() override {
        if (auto menu = XLPopMenuViewSingleton::shareManager().popmenuView) menu->removeFromSuperview();
        XLPopMenuViewSingleton::shareManager().popmenuView.reset();
        RecordsTest::TearDown();
    }

    // As the My page does it: the conditions, then the screen with them.
    std::shared_ptr<MyTradeRecordListVC> openRecords() {
        auto my = onMyPage();
        if (!my) return nullptr;
        service->clearRequests();
        std::weak_ptr<MyVC> weak = my;
        AccountRequest().getRecordConditionsWithDict(
            base::Value::object(),
            [weak](const base::Value& result) {
                auto page = weak.lock();
                if (!page) return;
                auto records = std::make_shared<MyTradeRecordListVC>();
                records->setArrFilter(base::entry(result, "tradeCode"));
                page->qxPushViewController(records, true);
            },
            [](int64_t, const std::string&) {});
        auto screen = waitForTop<MyTradeRecordListVC>();
        EXPECT_TRUE(screen);
        if (screen) {
            EXPECT_TRUE(settled(*screen));
        }
        return screen;
    }
    bool settled(MyTradeRecordListVC& screen) {
        return advanceUntil(0.6, [&] { return !screen.refreshHeader->isRefreshing(); });
    }
    std::shared_ptr<XLPopMenuView> openMenu() {
        EXPECT_TRUE(driver.tap(rightBarButton()));
        driver.advance(0.35);
        return XLPopMenuViewSingleton::shareManager().popmenuView;
    }
    std::vector<std::string> codes(const MyTradeRecordListVC& screen) const {
        std::vector<std::string> out;
        for (const auto& row : screen.arrDataList)
            out.push_back(base::text(row, "tradeCodes"));
        return out;
    }
};

TEST_F(TradeRecordsTest, EveryTypePageByPageToTheLast) {
    auto screen = openRecords();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->arrFilter.size(), 9u);
    EXPECT_EQ(asked(kLog),
              (std::vector<Fields>{{{"numPerPage", "15"}, {"pageNum", "1"}, {"tradeCode", ""}}}));
    ASSERT_EQ(screen->arrDataList.size(), 15u);
    // Newest first, each with its type's name, the amount, the time and the balance after it.
    auto cell =
        std::dynamic_pointer_cast<MyTradeRecordCell>(screen->tbvRecord->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lblTitle.lock()->text, "投资");
    EXPECT_EQ(cell->lblMoney.lock()->text, "-20000.00");
    EXPECT_EQ(cell->lblTotalMoney.lock()->text, "52360.85");
    EXPECT_TRUE(driver.hasText("回款利息"));
    // Money out is green and money in red; the balance reads as one, its caption just before it.
    EXPECT_EQ(cell->lblMoney.lock()->textColor, MyTradeRecordCell::moneyOutColor());
    auto income =
        std::dynamic_pointer_cast<MyTradeRecordCell>(screen->tbvRecord->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(income);
    EXPECT_EQ(income->lblMoney.lock()->text, "+83.33");
    EXPECT_EQ(income->lblMoney.lock()->textColor, MyTradeRecordCell::moneyInColor());
    auto caption = cell->lblTotalCaption.lock();
    auto balance = cell->lblTotalMoney.lock();
    EXPECT_EQ(caption->text, "余额");
    const double figure = balance->sizeThatFits({balance->width(), balance->height()}).width;
    EXPECT_NEAR(caption->frame().maxX(), balance->frame().maxX() - figure - 4, 0.01);
    auto time = cell->lblTime.lock();
    EXPECT_GT(caption->frame().x(),
              time->frame().x() + time->sizeThatFits({0, 0}).width); // clear of the time
    driver.advance(1.0);
    shot("trade-records");

    // Page 2 fails once and is asked again.
    service->setFault(kLog, [] {
        auto f = service::Fault::withBody(R"({"code":"1","message":"系统繁忙，请稍后再试"})");
        f.times = 1;
        return f;
    }());
    pullUp(screen->tbvRecord);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return toast("系统繁忙，请稍后再试"); }));
    EXPECT_EQ(screen->arrDataList.size(), 15u);
    driver.advance(2.0);
    pullUp(screen->tbvRecord);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return screen->arrDataList.size() == 19; }));
    ASSERT_EQ(asked(kLog).size(), 3u);
    EXPECT_EQ(asked(kLog)[1].at("pageNum"), "2");
    EXPECT_EQ(asked(kLog)[2].at("pageNum"), "2");

    driver.advance(2.0);
    pullUp(screen->tbvRecord);
    driver.advance(0.3);
    EXPECT_TRUE(toast("没有更多了"));
    EXPECT_EQ(asked(kLog).size(), 3u);
}

// A pull-down made while page 2 is on its way: the page that lands before the pull's own load is
// dropped, and the pull reloads from page 1, as a pull always does.
TEST_F(TradeRecordsTest, APullDownWhilePageTwoIsOnItsWayReloadsFromPageOne) {
    auto screen = openRecords();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->arrDataList.size(), 15u);
    service->clearRequests();
    testsupport::AnswerGate gate;
    service->setFault(kLog, gate.fault(1));
    {
        const auto held = driver.whileAnswersAreOut();
        pullUp(screen->tbvRecord);
        ASSERT_TRUE(advanceUntil(0.3, [&] { return gate.waiting() == 1; }));
        // The pull's own load leaves as its strip starts: it is held in turn.
        testsupport::AnswerGate pulled;
        service->setFault(kLog, pulled.fault(1));
        pullDown(screen->tbvRecord);
        ASSERT_TRUE(screen->refreshHeader->isRefreshing());
        ASSERT_TRUE(advanceUntil(0.3, [&] { return pulled.waiting() == 1; }));
        // Page 2's answer lands while the pull's own load is on its way: the rows stay as the pull
        // left them.
        const size_t rowsOfThePull = screen->arrDataList.size();
        gate.release();
        ASSERT_TRUE(waitFor([] { return net::HttpClient::unansweredRequests() == 1; }));
        EXPECT_EQ(screen->arrDataList.size(), rowsOfThePull);
        EXPECT_TRUE(screen->refreshHeader->isRefreshing());
        pulled.release();
        ASSERT_TRUE(landAnswers());
    }
    ASSERT_TRUE(advanceUntil(0.6, [&] { return asked(kLog).size() == 2 && settled(*screen); }));
    EXPECT_EQ(asked(kLog)[0].at("pageNum"), "2");
    EXPECT_EQ(asked(kLog)[1].at("pageNum"), "1");
    EXPECT_EQ(screen->arrDataList.size(), 15u);
    EXPECT_EQ(screen->conditoionCurrentPage(), 1);
    // And paging goes on from there.
    pullUp(screen->tbvRecord);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return screen->arrDataList.size() == 19; }));
    EXPECT_EQ(asked(kLog).back().at("pageNum"), "2");
}

TEST_F(TradeRecordsTest, TheMenuNarrowsToOneTypeAndPagingKeepsIt) {
    auto screen = openRecords();
    ASSERT_TRUE(screen);
    service->clearRequests();
    auto menu = openMenu();
    ASSERT_TRUE(menu);
    // Nine entries: 305 high, its top at 64, against the right edge.
    const double w = ui::Screen::main().width;
    const gfx::Rect frame = menu->popMenuTableView->frame();
    EXPECT_EQ(frame, (gfx::Rect{w - 200, 64, 200, 305}));
    EXPECT_TRUE(menu->popMenuTableView->presentationTransform().isIdentity());
    EXPECT_EQ(menu->popMenuTableView->numberOfRowsInSection(0), 9);
    auto first = menu->popMenuTableView->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->textLabel()->text, "全部");
    EXPECT_TRUE(driver.hasText("交易记录"));
    shot("trade-records-menu");

    // "充值": page 1 again with its code; the menu closes.
    service->setFault(kLog, [] {
        auto f = service::Fault::withBody(
            R"({"code":"0","result":{"pageInfo":{"totalPage":2},"accountList":[{"tradeCodes":"1","dealMoney":"+100.00"}],"accountLog":{"1":"充值"}}})");
        f.times = 1;
        return f;
    }());
    ASSERT_TRUE(driver.tapRow(*menu->popMenuTableView, {0, 1}));
    driver.advance(0.35);
    EXPECT_FALSE(XLPopMenuViewSingleton::shareManager().popmenuView);
    EXPECT_FALSE(menu->superview());
    ASSERT_TRUE(advanceUntil(0.6, [&] { return asked(kLog).size() == 1 && settled(*screen); }));
    EXPECT_EQ(asked(kLog).front(), (Fields{{"numPerPage", "15"}, {"pageNum", "1"}, {"tradeCode", "1"}}));
    EXPECT_EQ(screen->selectIndex, "1");
    pullUp(screen->tbvRecord);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return asked(kLog).size() == 2 && settled(*screen); }));
    EXPECT_EQ(asked(kLog).back(), (Fields{{"numPerPage", "15"}, {"pageNum", "2"}, {"tradeCode", "1"}}));
    for (const auto& code : codes(*screen))
        EXPECT_EQ(code, "1");
    // A pull-down keeps the type too.
    pullDown(screen->tbvRecord);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return asked(kLog).size() == 3 && settled(*screen); }));
    EXPECT_EQ(asked(kLog).back().at("tradeCode"), "1");
    EXPECT_EQ(codes(*screen), (std::vector<std::string>{"1", "1", "1"}));

    // A touch on the dimmed layer closes the menu without a load.
    menu = openMenu();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(driver.tapAt({20, 400}));
    driver.advance(0.35);
    EXPECT_FALSE(XLPopMenuViewSingleton::shareManager().popmenuView);
    EXPECT_FALSE(menu->superview());
    driver.advance(0.5);
    EXPECT_EQ(asked(kLog).size(), 3u);
    EXPECT_EQ(screen->selectIndex, "1");

    // "全部" goes back to every type.
    menu = openMenu();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(driver.tapRow(*menu->popMenuTableView, {0, 0}));
    driver.advance(0.35);
    ASSERT_TRUE(
        advanceUntil(0.6, [&] { return asked(kLog).size() == 4 && screen->arrDataList.size() == 15; }));
    EXPECT_EQ(asked(kLog).back().at("tradeCode"), "");
}

TEST_F(TradeRecordsTest, AReplyForTheTypeBeforeIsDropped) {
    auto screen = openRecords();
    ASSERT_TRUE(screen);
    service->clearRequests();
    // The reload of every type answers late; "提现" is chosen meanwhile.
    service->setFault(kLog, [] {
        auto f = service::Fault::withBody(
            R"({"code":"0","result":{"pageInfo":{"totalPage":1},"accountList":[{"tradeCodes":"9","dealMoney":"+1.00"}],"accountLog":{"9":"迟到的记录"}}})");
        f.delaySeconds = 1.0;
        f.times = 1;
        return f;
    }());
    {
        const auto slowAnswer = driver.whileAnswersAreOut();
        pullDown(screen->tbvRecord);
        ASSERT_TRUE(advanceUntil(0.5, [&] { return asked(kLog).size() == 1; }));
        auto menu = openMenu();
        ASSERT_TRUE(menu);
        ASSERT_TRUE(driver.tapRow(*menu->popMenuTableView, {0, 2}));
        driver.advance(0.35);
    }
    ASSERT_TRUE(
        advanceUntil(0.6, [&] { return asked(kLog).size() == 2 && screen->arrDataList.size() == 1; }));
    // The late answer lands; it changes nothing.
    ASSERT_TRUE(landAnswers());
    driver.advance(0.3);
    EXPECT_EQ(codes(*screen), std::vector<std::string>{"2"});
    EXPECT_FALSE(driver.hasText("迟到的记录"));
    EXPECT_TRUE(driver.hasText("提现"));
}

} // namespace
} // namespace recordstest
