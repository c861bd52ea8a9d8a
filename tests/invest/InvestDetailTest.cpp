// The product detail as a person meets it: the head and the information rows of a product and of
// a transfer item, the countdown to the end of bidding, the grey buy button of what can no longer
// be bought, the real-name and bank-card gates read from the stored account record, the
// calculator page, sharing, and the account refresh while logged in.
#include "InvestTestSupport.h"

#include <algorithm>
#include <cmath>
#include <gmock/gmock.h>
#include <tuple>

#include "CommonWebVC.h"
#include "InputTradePwdVC.h"
#include "InvestConfirmVC.h"
#include "InvestDetailCell.h"
#include "InvestDetailHeadView.h"
#include "InvestDetailVC.h"
#include "MyBindBankVC.h"
#include "MyRealNameCertificationVC.h"
#include "QXTools/QXDateFormatter/QXDateFormatter.h"
#include "ShareLuckyMoneyToWeChat.h"
#include "UserManager.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "services/FakeShareService.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshHeader.h"

namespace investtest {
namespace {

// A product-detail reply with `info` as its "borrowInfo".
std::string detailBody(const base::Value& info) {
    base::Value envelope = {
        {"code", "0"},
        {"message", "成功"},
        {"result", {{"borrowInfo", info}, {"avalableMoney", "100.00"}, {"borrowEid", "BV2612011"}}}};
    return envelope.dump();
}

base::Value product(const std::string& progress, const std::string& endOfBidding) {
    return {{"borrowTitle", "票链通-PL2612011期"},
            {"rate", "9.5"},
            {"isDay", "2"},
            {"minAmount", "100"},
            {"borrowTimeLimit", "6"},
            {"borrowSum", "300000.00"},
            {"tenderProgressRate", progress},
            {"borrowStatus", "已满标"},
            {"publishTime", "2026-12-20"},
            {"endTime", "2027-06-20"},
            {"allowTenderTime_cal", endOfBidding},
            {"repayType", "按月付息，到期还本"}};
}

class InvestDetailTest : public InvestTest {
protected:
    // Opens the detail of the product or transfer row `row` of the invest tab's first page.
    std::shared_ptr<InvestDetailVC> openDetail(bool transfer, int row) {
        if (!topAs<InvestVC>()) openInvestTab();
        if (transfer) {
            EXPECT_TRUE(driver.tapText("转让"));
            EXPECT_TRUE(advanceUntil(0.5, [&] { return rowCount() == 7; }));
        }
        EXPECT_TRUE(advanceUntil(0.3, [&] { return rowCount() > size_t(row); }));
        EXPECT_TRUE(driver.tapRow(*list(), {0, row}));
        // Small steps, so that what the detail's first answer shows is still there to be seen.
        std::shared_ptr<InvestDetailVC> detail;
        for (int i = 0; i < 40 && !(detail = topAs<InvestDetailVC>()); ++i)
            driver.advance(0.05);
        EXPECT_TRUE(detail);
        if (!detail) return nullptr;
        EXPECT_TRUE(advanceUntil(0.5, [&] { return !detail->refreshHeader->isRefreshing(); }));
        driver.advance(0.4);
        return detail;
    }
    // The content of the information row titled `title`.
    std::string rowContent(const std::string& title) const {
        for (const auto& cell : driver.findAll<InvestDetailCell>())
            if (cell->lbltitle->text == title) return cell->lblContent->text;
        return "<no row " + title + ">";
    }
    // The titles of the information rows, top to bottom.
    std::vector<std::string> rowTitlesOfDetail() const {
        auto cells = driver.findAll<InvestDetailCell>();
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a->y() < b->y(); });
        std::vector<std::string> titles;
        for (const auto& cell : cells)
            titles.push_back(cell->lbltitle->text);
        return titles;
    }
    static double wallNow() { return base::RunLoop::main().clock().wallNow(); }
    static std::string chinaTime(double seconds) {
        return QXDateFormatter::dateToStringCustom(seconds, "yyyy-MM-dd HH:mm:ss +0800");
    }
};

TEST_F(InvestDetailTest, ProductHeadRowsAndTheRowToMoreDetails) {
    openInvestTab();
    auto detail = openDetail(false, 2);
    ASSERT_TRUE(detail);
    EXPECT_EQ(service->requests(kProductDetail).back().field("borrowEid"), "BV2612011");
    EXPECT_EQ(detail->title(), "票链通-PL2612011期");
    EXPECT_EQ(rowTitlesOfDetail(), (std::vector<std::string>{"产品名称", "项目总额", "起息日期", "到期日期",
                                                             "剩余投标时间", "还款方式", "计息方式"}));
    EXPECT_EQ(rowContent("产品名称"), "票链通-PL2612011期");
    EXPECT_EQ(rowContent("计息方式"), "满标起息");
    // The end of bidding counts down.
    EXPECT_THAT(rowContent("剩余投标时间"), ::testing::MatchesRegex("[0-9]+天[0-9]+小时[0-9]+分[0-9]+秒"));
    auto head = detail->headView;
    EXPECT_EQ(head->lblTopCaption->text, "预计年化收益率");
    EXPECT_EQ(head->lblCaption1->text, "起投金额(元)");
    EXPECT_EQ(head->lblCaption2->text, "投资期限(月)");
    EXPECT_EQ(head->lblCaption3->text, "已售份额");
    EXPECT_NE(head->lblRate->text, "0.00%");
    EXPECT_TRUE(driver.hasText("更多详情"));
    EXPECT_EQ(detail->btnBuy->currentTitle(), "购买");
    EXPECT_TRUE(base::isDictionary(base::entry(detail->dictParm, "borrowInfo")));
    shot("invest-detail");

    // Each appearance reloads the detail.
    const size_t loads = service->requests(kProductDetail).size();
    tapBack();
    openDetail(false, 2);
    EXPECT_EQ(service->requests(kProductDetail).size(), loads + 1);
}

TEST_F(InvestDetailTest, ASoldOutProductCannotBeBought) {
    struct Case {
        const char* progress;
        bool soldOut;
    };
    for (Case c : {Case{"100", true}, Case{"100.00", true}, Case{"99.99", false}}) {
        SCOPED_TRACE(c.progress);
        service->setFault(kProductDetail, service::Fault::withBody(
                                              detailBody(product(c.progress, chinaTime(wallNow() + 600)))));
        auto detail = openDetail(false, 0);
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->btnBuy->currentTitle(), c.soldOut ? "已满标" : "购买");
        EXPECT_EQ(detail->btnBuy->userInteractionEnabled, !c.soldOut);
        driver.tap(detail->btnBuy);
        driver.settle();
        // Without a stored record a purchase asks for certification first.
        EXPECT_EQ(ui::AlertView::current() != nullptr, !c.soldOut);
        if (auto alert = ui::AlertView::current()) alert->dismissWithClickedButtonIndex(0, false);
        driver.advance(0.5);
        tapBack();
    }
}

TEST_F(InvestDetailTest, TransferItemsAndTheirStatusFromTheListRow) {
    openInvestTab();
    ASSERT_TRUE(driver.tapText("转让"));
    ASSERT_TRUE(advanceUntil(0.5, [&] { return rowCount() == 7; }));
    // Offered (row 0), ended offer (row 4), sold (row 5), failed (row 6).
    struct Case {
        int row;
        const char* button;
    };
    for (Case c : {Case{0, "购买"}, Case{4, "已结束"}, Case{5, "转让成功"}, Case{6, "转让失败"}}) {
        SCOPED_TRACE(c.row);
        auto detail = openDetail(false, c.row);
        ASSERT_TRUE(detail);
        EXPECT_FALSE(detail->isProject);
        EXPECT_EQ(detail->btnBuy->currentTitle(), c.button);
        EXPECT_EQ(detail->btnBuy->userInteractionEnabled, std::string(c.button) == "购买");
        if (c.row == 0) {
            EXPECT_EQ(rowTitlesOfDetail(), (std::vector<std::string>{"转让项目", "项目总额", "发布时间",
                                                                     "转让人", "还款方式", "计息方式"}));
            EXPECT_EQ(rowContent("转让项目"), "应收宝-YS2612024期");
            EXPECT_EQ(rowContent("转让人"), "139****5678");
            EXPECT_EQ(detail->headView->lblTopCaption->text, "折让率");
            EXPECT_EQ(detail->headView->lblCaption1->text, "转让价格(元)");
            EXPECT_EQ(detail->headView->lblCaption2->text, "剩余期限(月)");
            EXPECT_EQ(detail->headView->lblCaption3->text, "到期债权价值");
            EXPECT_EQ(detail->headView->lblValue1->text, "9850");
            EXPECT_EQ(detail->headView->lblValue3->text, "10420.00");
            // No countdown on a transfer item; its last information row has no separator.
            for (const auto& cell : driver.findAll<InvestDetailCell>()) {
                EXPECT_FALSE(cell->timer) << cell->lbltitle->text;
                EXPECT_EQ(cell->lblSep->isHidden(), cell->lbltitle->text == "计息方式");
            }
            shot("invest-detail-transfer");
        }
        tapBack();
    }
}

TEST_F(InvestDetailTest, GatesReadTheStoredAccountRecord) {
    openInvestTab();
    struct Case {
        const char* name;
        base::Value record;
        const char* message; // "" when both gates pass
    };
    const std::vector<Case> cases = {
        {"no user index", base::Value::object(), InvestDetailVC::kNoRealNameMessage},
        {"under review",
         {{"userIndex", {{"nameStatus", "-1"}}}, {"userBank", "1"}},
         InvestDetailVC::kNoRealNameMessage},
        {"status as a number",
         {{"userIndex", {{"nameStatus", 2}}}, {"userBank", "1"}},
         InvestDetailVC::kNoRealNameMessage},
        {"card but not certified",
         {{"userIndex", {{"nameStatus", "0"}}}, {"userBank", "1"}},
         InvestDetailVC::kNoRealNameMessage},
        {"certified without a card",
         {{"userIndex", {{"nameStatus", "2"}}}, {"userBank", "0"}},
         InvestDetailVC::kNoBankCardMessage},
        {"both", {{"userIndex", {{"nameStatus", "2"}}}, {"userBank", "1"}}, ""},
    };
    // The session is stored before the detail is drawn: a screen drawn under another goes with it.
    storeRecord(base::Value::object());
    auto detail = openDetail(false, 0);
    ASSERT_TRUE(detail);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeRecord(c.record);
        driver.tap(detail->btnBuy);
        driver.settle();
        auto alert = ui::AlertView::current();
        if (std::string(c.message).empty()) {
            // Both gates pass: on to the confirmation.
            EXPECT_FALSE(alert);
            EXPECT_TRUE(waitForTop<InvestConfirmVC>(1.0));
            tapBack();
            EXPECT_EQ(topScreen(), detail);
            continue;
        }
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "提示");
        EXPECT_EQ(alert->message, c.message);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
        // "取消" only closes the alert.
        ASSERT_TRUE(driver.tapText("取消"));
        driver.advance(0.5);
        EXPECT_FALSE(ui::AlertView::current());
        EXPECT_EQ(topScreen(), detail);
    }

    // Logged in with no record of the session (none yet, or one an earlier version stored without
    // its session): the gates load it first, and a load that fails is told as the failure it is.
    for (const base::Value& none : {base::Value(), base::Value("")}) {
        storeRecord(none);
        const size_t loads = service->requests(kAccountIndex).size();
        driver.tap(detail->btnBuy);
        ASSERT_TRUE(waitFor([&] { return service->requests(kAccountIndex).size() > loads; }));
        driver.advance(0.2);
        EXPECT_FALSE(ui::AlertView::current()) << "a failed load was told as a gate";
        const auto hud = driver.find<ui::ProgressHUD>();
        EXPECT_TRUE(hud && hud->isShowing() && hud->mode() == ui::ProgressHUDMode::Text)
            << "the failed load is not told";
        EXPECT_EQ(topScreen(), detail);
        driver.advance(2.0);
    }

    // The second button opens what is missing, read afresh from the record.
    storeRecord(base::Value::object());
    driver.tap(detail->btnBuy);
    driver.settle();
    ASSERT_TRUE(driver.tapText("去实名认证"));
    auto certification = waitForTop<MyRealNameCertificationVC>(1.0);
    ASSERT_TRUE(certification);
    EXPECT_FALSE(certification->realNamePopRootVC);
    tapBack();
    ASSERT_EQ(topScreen(), detail);
    storeRecord({{"userIndex", {{"nameStatus", "2"}}}, {"userBank", "0"}});
    driver.tap(detail->btnBuy);
    driver.settle();
    ASSERT_TRUE(driver.tapText("去绑卡"));
    auto bind = waitForTop<MyBindBankVC>(1.0);
    ASSERT_TRUE(bind);
    EXPECT_FALSE(bind->isTL);
    tapBack();

    // Nobody logged in (a new installation, after a logout): the gates read an empty record.
    UserManager::sharedUserManager().storeSession("", "");
    ASSERT_EQ(topScreen(), detail);
    driver.tap(detail->btnBuy);
    driver.settle();
    ASSERT_TRUE(ui::AlertView::current());
    EXPECT_EQ(ui::AlertView::current()->message, InvestDetailVC::kNoRealNameMessage);
}

TEST_F(InvestDetailTest, BuyOpensTheConfirmationOrTheTradePasswordStep) {
    openInvestTab();
    // Certified with a card (as stored); no user is logged in, so no refresh replaces it.
    storeRecord({{"userIndex", {{"nameStatus", "2"}}}, {"userBank", "1"}});

    // A product: the confirmation gets the whole detail reply.
    auto detail = openDetail(false, 2);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(driver.tap(detail->btnBuy));
    auto confirm = waitForTop<InvestConfirmVC>(1.0);
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->dictParm, detail->dictParm);
    EXPECT_EQ(base::text(base::entry(confirm->dictParm, "borrowInfo"), "borrowEid"), "BV2612011");
    tapBack();
    tapBack();

    // Before the first reply it gets the empty reply.
    service->setFault(kProductDetail, [] {
        auto f = service::Fault::delay(1.0);
        f.times = 1;
        return f;
    }());
    ASSERT_TRUE(advanceUntil(0.3, [&] { return rowCount() > 2; }));
    {
        const auto slowAnswer = driver.whileAnswersAreOut();
        ASSERT_TRUE(driver.tapRow(*list(), {0, 2}));
        detail = waitForTop<InvestDetailVC>();
        ASSERT_TRUE(detail);
        ASSERT_TRUE(driver.tap(detail->btnBuy));
        confirm = waitForTop<InvestConfirmVC>(1.0);
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->dictParm, base::Value::object());
    }
    // The late reply lands before the clock moves on again.
    tapBack();
    tapBack();

    // A transfer item goes straight to the trade password with its identifier and price.
    auto transfer = openDetail(true, 0);
    ASSERT_TRUE(transfer);
    ASSERT_TRUE(driver.tap(transfer->btnBuy));
    auto trade = waitForTop<InputTradePwdVC>(1.0);
    ASSERT_TRUE(trade);
    EXPECT_TRUE(trade->isTransfer);
    EXPECT_EQ(trade->borrowEid, "TR26120101");
    EXPECT_EQ(trade->actionMoney, "9850");
    tapBack();
    tapBack();

    // A reply without a price: the list row's price.
    service->setFault(kTransferDetail,
                      service::Fault::withBody(R"({"code":"0","result":{"borrowTransfer":{}}})"));
    transfer = openDetail(false, 0);
    ASSERT_TRUE(transfer);
    ASSERT_TRUE(driver.tap(transfer->btnBuy));
    trade = waitForTop<InputTradePwdVC>(1.0);
    ASSERT_TRUE(trade);
    EXPECT_EQ(trade->actionMoney, "9850");
}

TEST_F(InvestDetailTest, CalculatorPageWithTheIdentifierEncodedAndShareTargets) {
    // An identifier with characters that a path cannot hold as they are.
    service->setFault(
        kProductList,
        service::Fault::withBody(base::Value{
            {"code", "0"},
            {"result",
             {{"totalPage", 1}, {"tenderBorrows", {{{"borrowEid", "A/1 b?"}, {"borrowTitle", "测试项目"}}}}}}}
                                     .dump()));
    auto detail = openDetail(false, 0);
    ASSERT_TRUE(detail);
    EXPECT_EQ(service->requests(kProductDetail).back().field("borrowEid"), "A/1 b?");
    // The stand-in knows no such product: its refusal shows and goes.
    EXPECT_TRUE(toast("项目不存在"));
    driver.advance(2.0);
    ASSERT_TRUE(driver.tap(detail->headView->btnCalculator));
    auto web = waitForTop<CommonWebVC>(1.0);
    ASSERT_TRUE(web);
    EXPECT_EQ(web->strWebUrl(), "/appcontent/toShowBorrowInfo/A%2F1%20b%3F.app");
    EXPECT_EQ(web->strTitle(), "收益计算器");
    tapBack();

    // The share button opens the share sheet and shares nothing by itself; a chosen target shares
    // to WeChat moments or friends.
    ASSERT_TRUE(driver.tap(detail->btnShare));
    driver.advance(0.5);
    EXPECT_TRUE(share->shares.empty());
    EXPECT_EQ(topScreen(), detail);
    detail->configShareWithIndex(ShareLuckyMoneyToWeChat::Target::Moment);
    detail->configShareWithIndex(ShareLuckyMoneyToWeChat::Target::Wechat);
    ASSERT_EQ(share->shares.size(), 2u);
    EXPECT_EQ(share->shares[0].platform, services::WechatTimeline);
    EXPECT_EQ(share->shares[1].platform, services::WechatSession);
    EXPECT_EQ(share->shares[0].content.title, "邀请好友");
    EXPECT_EQ(share->shares[0].content.text, "邀请好友疯狂送现金");
    EXPECT_TRUE(share->shares[0].content.image);
}

// The detail's share tells its outcome on the console only: a failure with the error it names.
TEST_F(InvestDetailTest, TheShareOutcomeGoesToTheConsoleWithTheErrorOfAFailure) {
    std::vector<std::string> console;
    base::Log::setSink([&](const std::string& line) { console.push_back(line); });
    struct SinkBack {
        ~SinkBack() { base::Log::setSink(nullptr); }
    } sinkBack;
    openInvestTab();
    auto detail = openDetail(false, 0);
    ASSERT_TRUE(detail);
    const std::tuple<int, std::string, std::string> outcomes[] = {
        {services::ShareFail, "未安装微信客户端", "分享失败未安装微信客户端"},
        {services::ShareFail, "", "分享失败"},
        {services::ShareSuccess, "", "分享成功!"},
        {services::ShareCancel, "", "分享已取消"},
    };
    ASSERT_TRUE(driver.tap(detail->btnShare));
    driver.advance(10.0); // the sheet slides in
    auto sheet = driver.find<ShareLuckyMoneyToWeChat>();
    ASSERT_TRUE(sheet);
    for (const auto& [state, error, line] : outcomes) {
        share->nextState = state;
        share->nextError = error;
        console.clear();
        ASSERT_TRUE(driver.tap(sheet->btnWechat)) << line;
        driver.advance(0.5);
        EXPECT_THAT(console, ::testing::Contains(line));
    }
}

TEST_F(InvestDetailTest, AccountRefreshOnlyWhileLoggedInAndFailuresKeepWhatIsShown) {
    launch();
    loginSkippingGesturePrompt();
    ASSERT_TRUE(driver.tapText("投资"));
    ASSERT_TRUE(advanceUntil(0.5, [&] { return rowCount() > 0; }));
    service->clearRequests();
    base::UserDefaults::standard().setObject("userInfo", "");
    auto detail = openDetail(false, 2);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(
        waitFor([&] { return base::isDictionary(base::UserDefaults::standard().objectForKey("userInfo")); }));
    EXPECT_EQ(service->requests(kAccountIndex).size(), 1u);
    EXPECT_FALSE(service->requests(kAccountIndex).front().header("token").empty());
    tapBack();
    openDetail(false, 2);
    EXPECT_TRUE(waitFor([&] { return service->requests(kAccountIndex).size() == 2; }));

    // A failed refresh leaves the record; a failed detail leaves the screen as it was.
    const base::Value before = base::UserDefaults::standard().objectForKey("userInfo");
    service->setFault(kAccountIndex, service::Fault::withStatus(500));
    service->setFault(kProductDetail,
                      service::Fault::withBody(R"({"code":"1","message":"项目信息暂不可用"})"));
    tapBack();
    detail = openDetail(false, 2);
    ASSERT_TRUE(detail);
    EXPECT_TRUE(toast("项目信息暂不可用"));
    EXPECT_EQ(base::UserDefaults::standard().objectForKey("userInfo"), before);
    EXPECT_EQ(detail->headView->lblRate->text, "0.00%");
    EXPECT_EQ(detail->btnBuy->currentTitle(), "购买");

    // Logged out: no refresh at all.
    UserManager::sharedUserManager().logout();
    service->clearFaults();
    service->clearRequests();
    tapBack();
    openDetail(false, 2);
    driver.advance(1.0);
    EXPECT_TRUE(service->requests(kAccountIndex).empty());
    EXPECT_FALSE(service->requests(kProductDetail).empty());
}

// The countdown row on its own, on whole seconds of the wall clock so that every count is exact.
class CountdownTest : public ::testing::Test {
protected:
    testsupport::ManualClockScope clock;
    testsupport::UiDriver driver{std::make_shared<ui::View>(gfx::Rect{0, 0, 375, 42})};
    std::shared_ptr<InvestDetailCell> cell = std::make_shared<InvestDetailCell>();

    static double wallNow() { return base::RunLoop::main().clock().wallNow(); }
    // Moves the clock to the next whole second and answers that time.
    double wholeSecond() {
        driver.advance(std::ceil(wallNow()) + 1 - wallNow());
        return wallNow();
    }
    void show(double end, int64_t row = InvestDetailCell::kCountdownRow, bool isProj = true) {
        cell->configCellWithDict(
            {{"title", "剩余投标时间"},
             {"content", QXDateFormatter::dateToStringCustom(end, "yyyy-MM-dd HH:mm:ss +0800")}},
            row, isProj);
    }
    std::string shown() const { return cell->lblContent->text; }
};

TEST_F(CountdownTest, CountsEverySecondAndEndsAtTheTimeTheTextNames) {
    double now = wholeSecond();
    show(now + 90061);
    EXPECT_EQ(shown(), "1天1小时1分1秒");
    driver.advance(1.0);
    EXPECT_EQ(shown(), "1天1小时1分0秒");

    now = wholeSecond();
    show(now + 2);
    EXPECT_EQ(shown(), "0天0小时0分2秒");
    driver.advance(1.0);
    EXPECT_EQ(shown(), "0天0小时0分1秒");
    driver.advance(1.0);
    EXPECT_EQ(shown(), "0天0小时0分0秒");
    driver.advance(1.0);
    EXPECT_EQ(shown(), "投资已结束");
    EXPECT_EQ(InvestDetailCell::intervalSinceNow(59, 0), "0天0小时0分59秒");
}

TEST_F(CountdownTest, OnlyTheCountdownRowOfAProductRunsATimer) {
    double now = wholeSecond();
    show(now + 100, InvestDetailCell::kCountdownRow, false);
    EXPECT_FALSE(cell->timer);
    show(now + 100, 3, true);
    EXPECT_FALSE(cell->timer);
    show(now + 100);
    ASSERT_TRUE(cell->timer);
    // The cell reused for another row stops counting.
    std::weak_ptr<base::Timer> timer = cell->timer;
    cell->configCellWithDict({{"title", "还款方式"}, {"content", "按月付息"}}, 5, true);
    EXPECT_FALSE(cell->timer);
    EXPECT_TRUE(!timer.lock() || !timer.lock()->isValid());
    driver.advance(2.0);
    EXPECT_EQ(shown(), "按月付息");
    // A text without the " +0800" ending does not parse: over at the first count.
    cell->configCellWithDict({{"title", "剩余投标时间"}, {"content", "2099-01-01 00:00:00"}}, 4, true);
    EXPECT_EQ(shown(), "投资已结束");
}

} // namespace
} // namespace investtest
