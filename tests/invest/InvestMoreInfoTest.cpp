// The more-information page as a person meets it from the product detail's last row: the page
// about the product, the investment and bid records page by page with masked names, replies that a
// later choice replaced, a failed next page, and the detail's buy road with its gates.
#include "InvestTestSupport.h"

#include "BaseRequest.h"
#include "CommonTools.h"
#include "InputTradePwdVC.h"
#include "InvestConfirmVC.h"
#include "InvestDetailVC.h"
#include "InvestMoreInfoCell.h"
#include "InvestMoreInfoVC.h"
#include "MyBindBankVC.h"
#include "MyRealNameCertificationVC.h"
#include "base/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "web/HtmlView.h"

namespace investtest {
namespace {

constexpr const char* kTenderRecords = "/appBorrowTender/getTenderBorrowRecord.app";
constexpr const char* kTransferBids = "/appBorrowTender/getTransferAutionByTransferId.app";

// A records reply of one page holding one investment by `name`, out of `totalPage` pages.
std::string recordsBody(const std::string& name, int totalPage) {
    return base::Value{
        {"code", "0"},
        {"message", "成功"},
        {"result",
         {{"totalPage", totalPage},
          {"page", {{{"tenderUser", name}, {"tenderMoney", "1"}, {"tenderTime", "2026-12-01"}}}}}}}
        .dump();
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts)
        out += (out.empty() ? "" : " | ") + t;
    return out;
}

class InvestMoreInfoTest : public InvestTest {
protected:
    // The invest tab's product (or, with `transfer`, transfer) row titled `title`, its detail, and
    // "更多详情" tapped on it.
    std::shared_ptr<InvestMoreInfoVC> openMoreInfo(const std::string& title, bool transfer = false) {
        if (!topAs<InvestVC>()) openInvestTab();
        if (transfer) {
            EXPECT_TRUE(driver.tapText("转让"));
            EXPECT_TRUE(advanceUntil(0.5, [&] { return rowCount() == 7; }));
        }
        auto invest = topAs<InvestVC>();
        if (!invest) return nullptr;
        EXPECT_TRUE(advanceUntil(1.0, [&] {
            for (const auto& record : invest->arrDataSource)
                if (base::text(record, "borrowTitle") == title) return true;
            return false;
        }));
        int row = -1;
        for (size_t i = 0; i < invest->arrDataSource.size(); ++i)
            if (base::text(invest->arrDataSource[i], "borrowTitle") == title) row = int(i);
        EXPECT_GE(row, 0) << title;
        if (row < 0) return nullptr;
        EXPECT_TRUE(driver.tapRow(*list(), {0, row}));
        auto detail = waitForTop<InvestDetailVC>();
        EXPECT_TRUE(detail);
        if (!detail) return nullptr;
        EXPECT_TRUE(advanceUntil(0.5, [&] { return !detail->dictParm.empty(); }));
        EXPECT_TRUE(driver.tapText("更多详情"));
        auto more = waitForTop<InvestMoreInfoVC>(0.5);
        EXPECT_TRUE(more);
        if (!more) return nullptr;
        // The page about the product loads first; its loading overlay takes the touches meanwhile.
        EXPECT_TRUE(waitFor([&] { return !more->webView->isLoading(); }));
        driver.advance(0.6);
        return more;
    }
    std::shared_ptr<InvestMoreInfoVC> openProduct(const std::string& title) { return openMoreInfo(title); }

    // The records on screen as (name, amount, time), top to bottom.
    std::vector<std::string> shownNames() const {
        auto cells = driver.findAll<InvestMoreInfoCell>();
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a->y() < b->y(); });
        std::vector<std::string> names;
        for (const auto& cell : cells)
            names.push_back(cell->lblLeft->text);
        return names;
    }
    std::vector<std::string> askedPages(const std::string& path) const {
        std::vector<std::string> pages;
        for (const auto& r : service->requests(path))
            pages.push_back(r.field("pageNum"));
        return pages;
    }
    void chooseRecords() {
        ASSERT_TRUE(driver.tapText("投资记录"));
        driver.advance(0.3);
    }
    // "项目介绍", and its page loaded again (its loading overlay takes the touches meanwhile).
    void chooseIntroduction(const std::shared_ptr<InvestMoreInfoVC>& more) {
        ASSERT_TRUE(driver.tapText("项目介绍"));
        driver.settle();
        ASSERT_TRUE(waitFor([&] { return !more->webView->isLoading(); }));
        driver.advance(0.3);
    }
    // The records' pull-up at their end, as a finger does it.
    void pullUpRecords(const std::shared_ptr<InvestMoreInfoVC>& more) {
        more->tbvMain->setContentOffset(more->tbvMain->maxContentOffset());
        driver.settle();
        driver.pull(*more->tbvMain, -150);
    }
    void pullDownRecords(const std::shared_ptr<InvestMoreInfoVC>& more) {
        more->tbvMain->setContentOffset({0, 0});
        driver.pull(*more->tbvMain, 150);
    }
};

TEST_F(InvestMoreInfoTest, TheMaskKeepsTwoCharactersAndTheLength) {
    struct Case {
        const char* name;
        const char* masked;
    };
    for (Case c : {Case{"", ""}, Case{"王", "*"}, Case{"王五", "**"}, Case{"王小明", "王小*"},
                   Case{"13912345678", "13*********"}, Case{"ab", "**"}, Case{"li", "**"},
                   // A character outside the basic plane counts two units and is never cut in half.
                   Case{"王😀明", "王***"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommonTools::userTitleWithName(c.name), c.masked);
    }
    EXPECT_EQ(CommonTools::strWithLength(0), "");
    EXPECT_EQ(CommonTools::strWithLength(-3), "");
    EXPECT_EQ(CommonTools::strWithLength(3), "***");
}

TEST_F(InvestMoreInfoTest, FromTheDetailToTheIntroductionAndTheRecords) {
    auto more = openProduct("票链通-PL2612012期");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->title(), "更多详情");
    EXPECT_TRUE(more->isProj);
    EXPECT_EQ(more->borrowEid, "BV2612012");
    // The introduction shows first; the records are not asked for yet.
    EXPECT_EQ(more->introductionURL(),
              BaseRequest::serviceHost() + "/appBorrowTender/toShowBorrowInfoMore/BV2612012.app");
    ASSERT_TRUE(waitFor([&] { return !more->webView->isLoading(); }));
    driver.settle();
    EXPECT_EQ(more->webView->currentURL(), more->introductionURL());
    EXPECT_NE(more->webView->visibleText().find("票链通-PL2612012期"), std::string::npos);
    EXPECT_TRUE(more->tbvMain->isHidden());
    EXPECT_TRUE(service->requests(kTenderRecords).empty());
    EXPECT_EQ(more->btnBuy->currentTitle(), "购买");
    EXPECT_TRUE(more->btnBuy->userInteractionEnabled);
    shot("invest-more-info-introduction");

    chooseRecords();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return shownNames().size() == 10; }));
    EXPECT_TRUE(more->webView->isHidden());
    EXPECT_EQ(askedPages(kTenderRecords), (std::vector<std::string>{"1"}));
    EXPECT_EQ(service->requests(kTenderRecords).back().field("borrowEid"), "BV2612012");
    EXPECT_FALSE(service->requests(kTenderRecords).back().form.count("numPerPage"));
    for (const char* heading : {"投资人", "投资金额", "投资时间"})
        EXPECT_TRUE(driver.hasText(heading)) << heading;
    // Every name masked; among them names of one and two characters and phone numbers.
    const auto names = shownNames();
    ASSERT_EQ(names.size(), more->arrDataSource.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], CommonTools::userTitleWithName(base::text(more->arrDataSource[i], "tenderUser")));
    for (const char* masked : {"17*********", "*", "**"})
        EXPECT_NE(std::find(names.begin(), names.end(), masked), names.end())
            << masked << " in " << joined(names);
    auto first = driver.findAll<InvestMoreInfoCell>();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front()->lblCenter->text.rfind("￥", 0), 0u);
    shot("invest-more-info-records");

    // Back to the introduction and again to the records: page 1 is asked for again.
    chooseIntroduction(more);
    EXPECT_TRUE(more->tbvMain->isHidden());
    EXPECT_FALSE(more->webView->isHidden());
    chooseRecords();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return service->requests(kTenderRecords).size() == 2; }));
    EXPECT_EQ(askedPages(kTenderRecords), (std::vector<std::string>{"1", "1"}));
}

TEST_F(InvestMoreInfoTest, PagesReplaceEachOtherUntilNoMore) {
    // 27 investments: three pages.
    auto more = openProduct("票链通-PL2612012期");
    ASSERT_TRUE(more);
    chooseRecords();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return more->totalPage() == 3 && shownNames().size() == 10; }));
    const auto page1 = more->arrDataSource;

    pullUpRecords(more);
    ASSERT_TRUE(advanceUntil(0.5, [&] { return more->arrDataSource != page1; }));
    driver.advance(0.5);
    // Page 2 takes the place of page 1: ten rows, not twenty.
    EXPECT_EQ(more->arrDataSource.size(), 10u);
    EXPECT_EQ(more->tbvMain->numberOfRowsInSection(0), 10);
    pullUpRecords(more);
    ASSERT_TRUE(advanceUntil(0.5, [&] { return more->arrDataSource.size() == 7; }));
    driver.advance(0.5);
    EXPECT_EQ(shownNames().size(), 7u);
    EXPECT_EQ(askedPages(kTenderRecords), (std::vector<std::string>{"1", "2", "3"}));

    // Past the last page: the toast, and nothing asked.
    pullUpRecords(more);
    driver.advance(0.3);
    EXPECT_TRUE(toast("没有更多投资"));
    EXPECT_EQ(service->requests(kTenderRecords).size(), 3u);
    EXPECT_FALSE(more->refreshFooter->isRefreshing());

    // A pull-down starts again from page 1.
    driver.advance(2.0);
    pullDownRecords(more);
    ASSERT_TRUE(advanceUntil(0.5, [&] { return more->arrDataSource == page1; }));
    EXPECT_EQ(askedPages(kTenderRecords).back(), "1");
    EXPECT_EQ(more->pageNum(), 1);
}

// The records' next page comes as soon as a finger brings the end of the table into view: no pull
// past it is needed.
TEST_F(InvestMoreInfoTest, TheNextPageComesWhenTheEndOfTheRecordsIsReached) {
    auto more = openProduct("票链通-PL2612012期");
    ASSERT_TRUE(more);
    chooseRecords();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return more->totalPage() == 3 && shownNames().size() == 10; }));
    auto& table = *more->tbvMain;
    table.setContentOffset(table.minContentOffset());
    driver.settle();
    // Up to the last row (or, for rows shorter than the table, a short move up), not past it.
    const double toEnd = table.maxContentOffset().y - table.contentOffset().y;
    driver.pull(table, -(toEnd > 0 ? toEnd : 20.0));
    ASSERT_TRUE(advanceUntil(0.5, [&] { return askedPages(kTenderRecords).size() == 2; }));
    EXPECT_EQ(askedPages(kTenderRecords).back(), "2");
    ASSERT_TRUE(
        advanceUntil(0.5, [&] { return more->pageNum() == 2 && !more->refreshFooter->isRefreshing(); }));
    // Moving back up asks for nothing.
    driver.pull(table, 30);
    driver.advance(0.5);
    EXPECT_EQ(askedPages(kTenderRecords).size(), 2u);
}

TEST_F(InvestMoreInfoTest, AFailedNextPageIsAskedForAgain) {
    auto more = openProduct("票链通-PL2612012期");
    ASSERT_TRUE(more);
    chooseRecords();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return more->totalPage() == 3; }));
    const auto page1 = more->arrDataSource;

    auto fault = service::Fault::withBody(R"({"code":"1","message":"记录暂不可用"})");
    fault.times = 1;
    service->setFault(kTenderRecords, fault);
    pullUpRecords(more);
    ASSERT_TRUE(advanceUntil(0.5, [&] { return toast("记录暂不可用"); }));
    // The records held stay, and the page number steps back.
    EXPECT_EQ(more->arrDataSource, page1);
    EXPECT_EQ(more->pageNum(), 1);
    EXPECT_FALSE(more->refreshFooter->isRefreshing());

    driver.advance(2.0);
    pullUpRecords(more);
    ASSERT_TRUE(advanceUntil(0.5, [&] { return more->arrDataSource != page1; }));
    EXPECT_EQ(askedPages(kTenderRecords), (std::vector<std::string>{"1", "2", "2"}));
    EXPECT_EQ(more->pageNum(), 2);
}

TEST_F(InvestMoreInfoTest, RepliesOfAnEarlierChoiceAreDropped) {
    auto more = openProduct("票链通-PL2612011期");
    ASSERT_TRUE(more);
    // The first answer comes late, and would claim nine pages.
    auto late = service::Fault::withBody(recordsBody("迟到的人", 9));
    late.delaySeconds = 2.0;
    late.times = 1;
    service->setFault(kTenderRecords, late);
    {
        const auto slowAnswer = driver.whileAnswersAreOut();
        chooseRecords();
        chooseIntroduction(more);
        chooseRecords();
        ASSERT_TRUE(
            waitFor([&] { return service->requests(kTenderRecords).size() == 2 && more->totalPage() == 2; }));
    }
    // The late answer lands; it changes nothing.
    ASSERT_TRUE(landAnswers());
    driver.advance(0.5);
    EXPECT_EQ(more->totalPage(), 2);
    EXPECT_FALSE(driver.hasText(CommonTools::userTitleWithName("迟到的人")));
    EXPECT_EQ(shownNames().size(), 10u);

    // A next page still coming when "投资记录" is chosen again is dropped too.
    auto slow = service::Fault::withBody(recordsBody("迟到的人", 9));
    slow.delaySeconds = 2.0;
    slow.times = 1;
    service->setFault(kTenderRecords, slow);
    {
        const auto slowAnswer = driver.whileAnswersAreOut();
        pullUpRecords(more);
        ASSERT_TRUE(advanceUntil(0.5, [&] { return service->requests(kTenderRecords).size() == 3; }));
        chooseIntroduction(more);
        chooseRecords();
        ASSERT_TRUE(waitFor([&] { return service->requests(kTenderRecords).size() == 4; }))
            << joined(askedPages(kTenderRecords));
    }
    // The late answer lands; it changes nothing.
    ASSERT_TRUE(landAnswers());
    driver.advance(0.5);
    EXPECT_EQ(askedPages(kTenderRecords), (std::vector<std::string>{"1", "1", "2", "1"}));
    EXPECT_EQ(more->totalPage(), 2);
    EXPECT_EQ(more->pageNum(), 1);
    EXPECT_FALSE(driver.hasText(CommonTools::userTitleWithName("迟到的人")));
}

TEST_F(InvestMoreInfoTest, ATransferItemShowsItsBids) {
    auto more = openMoreInfo("融租宝-RZ2612033期", true);
    ASSERT_TRUE(more);
    EXPECT_FALSE(more->isProj);
    EXPECT_EQ(more->borrowEid, "TR26120107");
    // The same page address for both kinds.
    EXPECT_EQ(more->introductionURL(),
              BaseRequest::serviceHost() + "/appBorrowTender/toShowBorrowInfoMore/TR26120107.app");
    EXPECT_EQ(more->btnBuy->currentTitle(), "购买");

    chooseRecords();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return shownNames().size() == 10; }));
    const auto& asked = service->requests(kTransferBids);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().field("transferId"), "TR26120107");
    EXPECT_EQ(asked.front().field("pageNum"), "1");
    EXPECT_TRUE(service->requests(kTenderRecords).empty());
    EXPECT_EQ(shownNames().front(), "*");
    EXPECT_EQ(shownNames()[2], "**");
    EXPECT_EQ(shownNames()[3], "孙小*");
    // The headings are those of a product.
    EXPECT_TRUE(driver.hasText("投资人"));
    shot("invest-more-info-bids");
    pullUpRecords(more);
    ASSERT_TRUE(advanceUntil(0.5, [&] { return more->arrDataSource.size() == 3; }));
    EXPECT_EQ(service->requests(kTransferBids).back().field("pageNum"), "2");
    pullUpRecords(more);
    driver.advance(0.3);
    EXPECT_TRUE(toast("没有更多投资"));
}

TEST_F(InvestMoreInfoTest, TheBuyButtonFollowsTheDetailAndItsGates) {
    // Sold out (exactly 100 %): the product's status on a grey button that takes no touches.
    service->setFault(kProductDetail,
                      service::Fault::withBody(R"({"code":"0","result":{"borrowEid":"BV2612011",
        "borrowInfo":{"borrowTitle":"票链通-PL2612011期","tenderProgressRate":"100.00","borrowStatus":"已满标"}}})"));
    auto soldOut = openProduct("票链通-PL2612011期");
    ASSERT_TRUE(soldOut);
    EXPECT_EQ(soldOut->btnBuy->currentTitle(), "已满标");
    EXPECT_FALSE(soldOut->btnBuy->userInteractionEnabled);
    shot("invest-more-info-sold-out");
    driver.tap(soldOut->btnBuy);
    driver.settle();
    EXPECT_FALSE(ui::AlertView::current());
    tapBack();
    tapBack();
    service->clearFaults();

    // Certified without a card: the bank-card alert, then the binding screen.
    storeRecord({{"userIndex", {{"nameStatus", "2"}}}, {"userBank", "0"}});
    auto more = openProduct("票链通-PL2612011期");
    ASSERT_TRUE(more);
    ASSERT_TRUE(driver.tap(more->btnBuy));
    driver.settle();
    auto alert = ui::AlertView::current();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "没有绑定银行卡，请先绑定银行卡");
    ASSERT_TRUE(driver.tapText("取消"));
    driver.advance(0.5);
    EXPECT_EQ(topScreen(), more);
    ASSERT_TRUE(driver.tap(more->btnBuy));
    driver.settle();
    ASSERT_TRUE(driver.tapText("去绑卡"));
    auto bind = waitForTop<MyBindBankVC>(1.0);
    ASSERT_TRUE(bind);
    tapBack();

    // Not certified: the real-name alert and the certification.
    storeRecord({{"userIndex", {{"nameStatus", "0"}}}, {"userBank", "0"}});
    ASSERT_TRUE(driver.tap(more->btnBuy));
    driver.settle();
    ASSERT_TRUE(ui::AlertView::current());
    EXPECT_EQ(ui::AlertView::current()->message, "没有实名认证，请先实名认证");
    ASSERT_TRUE(driver.tapText("去实名认证"));
    ASSERT_TRUE(waitForTop<MyRealNameCertificationVC>(1.0));
    tapBack();

    // Both gates passed: the confirmation with the detail's reply.
    storeRecord({{"userIndex", {{"nameStatus", "2"}}}, {"userBank", "1"}});
    ASSERT_TRUE(driver.tap(more->btnBuy));
    auto confirm = waitForTop<InvestConfirmVC>(1.0);
    ASSERT_TRUE(confirm);
    EXPECT_EQ(base::text(base::entry(confirm->dictParm, "borrowInfo"), "borrowEid"), "BV2612011");
}

TEST_F(InvestMoreInfoTest, ATransferItemIsBoughtWithItsPriceAndAnEndedOfferIsGrey) {
    storeRecord({{"userIndex", {{"nameStatus", "2"}}}, {"userBank", "1"}});
    auto more = openMoreInfo("融租宝-RZ2612033期", true);
    ASSERT_TRUE(more);
    ASSERT_TRUE(driver.tap(more->btnBuy));
    auto trade = waitForTop<InputTradePwdVC>(1.0);
    ASSERT_TRUE(trade);
    EXPECT_TRUE(trade->isTransfer);
    EXPECT_EQ(trade->borrowEid, "TR26120107");
    EXPECT_EQ(trade->actionMoney, "49000");
    tapBack();
    tapBack();
    tapBack();

    // The item whose offer ended (row 4 of the list).
    auto ended = openMoreInfo("安盈贷-AY2612044期", true);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->btnBuy->currentTitle(), "已结束");
    EXPECT_FALSE(ended->btnBuy->userInteractionEnabled);
}

TEST_F(InvestMoreInfoTest, APageThatCannotLoadSaysSo) {
    service->setFault("/appBorrowTender/toShowBorrowInfoMore/BV2612011.app", service::Fault::withStatus(500));
    auto more = openProduct("票链通-PL2612011期");
    ASSERT_TRUE(more);
    ASSERT_TRUE(waitFor([&] { return toast("加载数据异常"); }));
    EXPECT_FALSE(driver.hasText("正在加载数据"));
}

} // namespace
} // namespace investtest
