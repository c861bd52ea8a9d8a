// "我的红包" against the stand-in: the four tabs and their requests, usable and unusable lists,
// the coupon tab's two link rows, pull-downs and swipes, late and failed replies, the help pages,
// giving share envelopes out through the sheet, and using experience money once.
#include "RewardsTestSupport.h"

#include "AppImages.h"
#include "BaseRequest.h"
#include "CommonWebVC.h"
#include "LookUnuseLuckyBagCell.h"
#include "LuckMoneyCell.h"
#include "MyLuckyMoneyVC.h"
#include "ProfileCalculView.h"
#include "ShareLuckyMoneyToWeChat.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace rewardstest {
namespace {

using testsupport::TestService;
using Form = std::map<std::string, std::string>;

// Request paths the screen calls, and that the tests count and inspect through service->requests.
constexpr const char* kFullCut = "/extension/redList.app";
constexpr const char* kShare = "/extension/redShareList.app";
constexpr const char* kExperience = "/extension/getExperienceMoneyPage.app";
constexpr const char* kCoupon = "/extension/getCouponUserPage.app";
constexpr const char* kGiveOut = "/extension/shareRedButton.app";
constexpr const char* kUse = "/extension/useExperienceMoney.app";

// Wraps the screen's table, its records and the request log, so each test can drive taps, swipes
// and pulls and then inspect rows and forms.
class MyLuckyMoneyTest : public RewardsTest {
protected:
    // Logs in on the My tab, pushes a fresh screen and settles the table, so its first list has
    // arrived before any check.
    std::shared_ptr<MyLuckyMoneyVC> open() {
        loginOnMyTab();
        screen = push(std::make_shared<MyLuckyMoneyVC>());
        settle(table());
        return screen;
    }
    ui::TableView& table() { return *screen->tbvMain; }
    // Rows include the link rows that follow the records, so rows() can exceed records().
    int rows() { return table().numberOfRowsInSection(0); }
    size_t records() const { return screen->arrDataSource.size(); }
    // Scrolls the row into view first, because a cell exists only for a visible row. A row holding
    // a link gives null after the cast.
    std::shared_ptr<LuckMoneyCell> card(int row) {
        return std::dynamic_pointer_cast<LuckMoneyCell>(driver.scrollToRow(table(), {0, row}));
    }
    std::shared_ptr<LookUnuseLuckyBagCell> link(int row) {
        return std::dynamic_pointer_cast<LookUnuseLuckyBagCell>(driver.scrollToRow(table(), {0, row}));
    }
    // Returns -1 when no record has the title. Passing that to card() scrolls to an invalid row,
    // so the callers expect the title to exist.
    int rowWithTitle(const std::string& title) {
        for (size_t i = 0; i < records(); ++i)
            if (base::text(screen->arrDataSource[i], "title") == title) return int(i);
        return -1;
    }
    // back() requires at least one request to the path. Callers ask for the path only after a
    // load.
    service::ReceivedRequest last(const char* path) { return service->requests(path).back(); }
    void showTab(const std::string& title) {
        ASSERT_TRUE(driver.tapText(title)) << title;
        settle(table());
    }
    // Link rows sit right after the records. Index 0 is the first link row, and 1 is the second,
    // which only the coupon tab shows.
    void tapLink(int index = 0) {
        auto cell = link(int(records()) + index);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver.tap(cell->btn));
        settle(table());
    }
    // Swipes 150 points below the table's top, 30 points in from each edge in window coordinates.
    // A left swipe moves to the next tab, a right swipe to the previous one.
    void swipe(bool left) {
        auto frame = table().convertRectToView(table().bounds(), nullptr);
        double y = frame.minY() + 150;
        if (left)
            driver.swipe({frame.maxX() - 30, y}, {frame.minX() + 30, y});
        else
            driver.swipe({frame.minX() + 30, y}, {frame.maxX() - 30, y});
        settle(table());
    }
    // Gives the demo user `count` usable full-cut envelopes F01, F02, ….
    void arrangeFullCut(int count) {
        service->service().withApi([count](service::Api& api) {
            // Appends to the demo user's own envelopes. The ids are "F" plus 100 + i, so 12 gives
            // F101 to F112. Amounts are i yuan, and all have status "0".
            auto& list = (*api.store.user(TestService::kDemoPhone))["redEnvelopes"];
            for (int i = 1; i <= count; ++i)
                list.push_back({{"redEnvelopID", "F" + std::to_string(100 + i)},
                                {"kind", "full"},
                                {"red_money", std::to_string(i)},
                                {"title", "满减红包" + std::to_string(i)},
                                {"instruction", "单笔投资满100元可用"},
                                {"limit_time", "2027-01-01"},
                                {"minTender", "100"},
                                {"status", "0"}});
        });
    }
    // Wraps the summary in a success body with code "0". No count is set, so it answers every
    // later give-out check.
    void answerGiveOut(const base::Value& shareList) {
        service->setFault(kGiveOut,
                          service::Fault::withBody(
                              base::Value{{"code", "0"}, {"result", {{"shareList", shareList}}}}.dump()));
    }
    // A sheet still in the view tree but not showing counts as none.
    std::shared_ptr<ShareLuckyMoneyToWeChat> sheet() const {
        auto found = driver.find<ShareLuckyMoneyToWeChat>();
        return found && found->isShowing() ? found : nullptr;
    }

    std::shared_ptr<MyLuckyMoneyVC> screen;
};

TEST_F(MyLuckyMoneyTest, FirstShowListsTheUsableFullCutEnvelopesAndTheLinkToTheOthers) {
    open();
    EXPECT_EQ(screen->title(), "我的红包");
    ASSERT_EQ(service->requests(kFullCut).size(), 1u);
    EXPECT_EQ(last(kFullCut).form, (Form{{"numPerPage", "10"}, {"pageNum", "1"}, {"rel", "useRed"}}));
    for (const char* text : {"满减红包", "分享红包", "体验金", "加息券", "满减红包说明", "发红包"})
        EXPECT_TRUE(driver.hasText(text)) << text;
    ASSERT_EQ(records(), 3u);
    // Three records plus the one link row make 4 rows.
    ASSERT_EQ(rows(), 4);
    EXPECT_EQ(card(0)->lblLuckMoney->text, "50元");
    EXPECT_EQ(card(0)->imvBg->image, AppImages::named("luckyMoneyBg"));
    EXPECT_EQ(link(3)->btn->currentTitle(), "查看不可用红包 >");
    table().setContentOffset({0, 0});
    shot("red-envelopes-full-cut");

    // The unusable list: no help button, no link row, the used and expired cards.
    tapLink();
    EXPECT_EQ(last(kFullCut).form, (Form{{"numPerPage", "10"}, {"pageNum", "1"}, {"rel", "usedRed"}}));
    EXPECT_FALSE(driver.hasText("满减红包说明"));
    // A header height of 0.01 means the unusable list shows no header, and so no help button.
    EXPECT_DOUBLE_EQ(screen->heightForHeaderInSection(table(), 0), 0.01);
    // Two unusable records and no link row.
    ASSERT_EQ(rows(), 2);
    // Looked up by title, because only the card per title is asserted, not the order of the
    // records.
    EXPECT_EQ(card(rowWithTitle("签到红包"))->imvBg->image, AppImages::named("outDate"));
    EXPECT_EQ(card(rowWithTitle("投资返现红包"))->imvBg->image, AppImages::named("used"));
    EXPECT_EQ(card(0)->lblLuckMoney->textColor, LuckMoneyCell::unusableAmountColor());
    shot("red-envelopes-unusable");

    // A pull-down brings the usable list back with the normal look.
    pullDown(table());
    settle(table());
    EXPECT_EQ(last(kFullCut).field("rel"), "useRed");
    EXPECT_TRUE(driver.hasText("满减红包说明"));
    ASSERT_EQ(rows(), 4);
    EXPECT_EQ(card(0)->imvBg->image, AppImages::named("luckyMoneyBg"));
    EXPECT_EQ(card(0)->lblLuckMoney->textColor, LuckMoneyCell::amountColor());
}

TEST_F(MyLuckyMoneyTest, EachTabAsksForItsOwnListAndLinksToItsUnusableOnes) {
    open();
    struct Case {
        const char* tab;
        const char* path;
        Form usable;
        const char* help;
        const char* linkTitle;
        const char* unusableRel;
        size_t usableRecords;
        const char* shot;
    };
    const Case cases[] = {
        {"分享红包", kShare,
         Form{{"redType", "8"}, {"numPerPage", "10"}, {"pageNum", "1"}, {"rel", "useRed"}}, "分享红包说明",
         "查看不可用红包 >", "usedRed", 2, "red-envelopes-share"},
        {"体验金", kExperience, Form{{"numPerPage", "10"}, {"pageNum", "1"}, {"rel", "useE"}}, "体验金说明",
         "查看不可用体验金 >", "usedE", 1, "red-envelopes-experience"},
        {"加息券", kCoupon, Form{{"numPerPage", "10"}, {"pageNum", "1"}, {"rel", "useCoupon"}}, "加息券说明",
         "查看使用中加息券 >", "inCoupon", 2, "red-envelopes-coupon"},
    };
    for (const auto& c : cases) {
        showTab(c.tab);
        ASSERT_FALSE(service->requests(c.path).empty()) << c.tab;
        EXPECT_EQ(last(c.path).form, c.usable) << c.tab;
        EXPECT_TRUE(driver.hasText(c.help)) << c.tab;
        EXPECT_EQ(records(), c.usableRecords) << c.tab;
        EXPECT_EQ(link(int(records()))->btn->currentTitle(), c.linkTitle) << c.tab;
        table().setContentOffset({0, 0});
        shot(c.shot);
        tapLink();
        EXPECT_EQ(last(c.path).field("rel"), c.unusableRel) << c.tab;
        EXPECT_EQ(last(c.path).field("pageNum"), "1") << c.tab;
        EXPECT_FALSE(driver.hasText(c.help)) << c.tab;
        // Unusable lists have no link row, so rows equal records.
        EXPECT_EQ(rows(), int(records())) << c.tab;
        pullDown(table());
        settle(table());
        // The pull-down goes back to the usable list with the whole first-page form, including
        // page 1.
        EXPECT_EQ(last(c.path).form, c.usable) << c.tab;
    }

    // The coupon tab: the in-use coupon keeps the normal look; the second link row leads to the
    // unusable ones.
    showTab("加息券");
    // The coupon tab's first link lists in-use coupons ("inCoupon"). The single in-use coupon
    // keeps the normal card.
    tapLink(0);
    ASSERT_EQ(records(), 1u);
    EXPECT_EQ(card(0)->imvBg->image, AppImages::named("luckyMoneyBg"));
    pullDown(table());
    settle(table());
    // The second link row comes after the first, at records() + 1.
    EXPECT_EQ(link(int(records()) + 1)->btn->currentTitle(), "查看不可用加息券 >");
    tapLink(1);
    EXPECT_EQ(last(kCoupon).field("rel"), "usedCoupon");
    ASSERT_EQ(records(), 1u);
    EXPECT_EQ(card(0)->imvBg->image, AppImages::named("outDate"));
    EXPECT_EQ(card(0)->lblLuckMoney->text, "2.0%");
}

// The voucher's amount is "%.0f元" of the number its text holds: rounded once, from the number
// itself, with a unit or grouping after it read as the service's money texts are; what is no
// number shows as a missing amount, 0元.
TEST_F(MyLuckyMoneyTest, ExperienceMoneyShowsTheNearestWholeYuanOfItsNumber) {
    // Worked cases: "2.5" gives 2 and "3.5" gives 4 (half to even). "1,000" and "1e3" read as
    // 1000. The number 1000.5 gives 1000. "NaN", "Infinity" and "1e309", which is beyond the range
    // of a double, show 0元.
    const std::vector<std::pair<base::Value, std::string>> amounts = {
        {"89.499", "89元"}, {"88.8元", "89元"}, {"2.5", "2元"},      {"3.5", "4元"},   {"1,000", "1000元"},
        {1000.5, "1000元"}, {"NaN", "0元"},     {"Infinity", "0元"}, {"1e309", "0元"}, {"1e3", "1000元"},
    };
    // Rewrites the real answer. Its list is replaced by one voucher per case, and totalPage is set
    // to 1, so no further page is asked for. Each title holds the expected text, so the screenshot
    // shows it beside the amount.
    service->setFault(
        kExperience, service::Fault::rewritten([amounts](const base::Value& answer) {
            base::Value list = base::Value::array();
            for (const auto& [money, shown] : amounts)
                list.push_back({{"experienceMoney", money}, {"title", shown}, {"limitTime", "2027-02-01"}});
            base::Value out = answer;
            out["result"]["List"] = list;
            out["result"]["pageInfo"] = {{"totalPage", 1}};
            return out;
        }));
    open();
    showTab("体验金");
    ASSERT_EQ(records(), amounts.size());
    for (int i = 0; i < int(amounts.size()); ++i) {
        auto cell = card(i);
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->lblLuckMoney->text, amounts[size_t(i)].second) << amounts[size_t(i)].first.dump();
    }
    table().setContentOffset({0, 0});
    shot("experience-money-amounts");
}

TEST_F(MyLuckyMoneyTest, HelpPagesOpenByTab) {
    open();
    const std::pair<const char*, const char*> pages[] = {{"满减红包", "full_cut_red_desc"},
                                                         {"分享红包", "share_red_desc"},
                                                         {"体验金", "experience_red_desc"},
                                                         {"加息券", "raise_interest_desc"}};
    for (const auto& [tab, key] : pages) {
        // The first tab is already showing after open(), so only the other tabs are tapped.
        if (std::string(tab) != "满减红包") showTab(tab);
        ASSERT_TRUE(driver.tapText(std::string(tab) + "说明")) << tab;
        auto web = waitForTop<CommonWebVC>(1.0);
        ASSERT_TRUE(web) << tab;
        EXPECT_EQ(web->strTitle(), std::string(tab) + "说明");
        EXPECT_EQ(web->strWebUrl(), std::string("/appcontent/config/") + key + ".app");
        // Pops the help page and waits 1 second for the pop to finish before checking the top
        // screen.
        web->popVC();
        driver.advance(1.0);
        ASSERT_EQ(topScreen(), screen);
    }
}

TEST_F(MyLuckyMoneyTest, SwipesMoveBetweenTabsAndStopAtTheEnds) {
    open();
    size_t before = service->requests(kFullCut).size();
    // A right swipe on the first tab stays put and sends no request.
    swipe(false);
    EXPECT_EQ(screen->selectIndex, 0);
    EXPECT_EQ(service->requests(kFullCut).size(), before);
    const char* paths[] = {kShare, kExperience, kCoupon};
    for (int tab = 1; tab <= 3; ++tab) {
        swipe(true);
        EXPECT_EQ(screen->selectIndex, tab);
        EXPECT_EQ(service->requests(paths[tab - 1]).size(), 1u);
    }
    // A left swipe on the last tab stays put, and the coupon list is not asked for again.
    swipe(true);
    EXPECT_EQ(screen->selectIndex, 3);
    EXPECT_EQ(service->requests(kCoupon).size(), 1u);
    swipe(false);
    EXPECT_EQ(screen->selectIndex, 2);
    // Returning to a tab asks for its list again: the experience tab now has 2 requests.
    EXPECT_EQ(service->requests(kExperience).size(), 2u);
}

TEST_F(MyLuckyMoneyTest, AReplyForATabTheUserHasLeftIsDropped) {
    open();
    // Only the next share answer is delayed by 1 second, so the experience tab shown afterwards
    // loads at once.
    auto slow = service::Fault::delay(1.0);
    slow.times = 1;
    service->setFault(kShare, slow);
    {
        const auto slowAnswer = driver.whileAnswersAreOut();
        ASSERT_TRUE(driver.tapText("分享红包"));
        driver.advance(0.1);
        showTab("体验金");
    }
    // The late answer lands; it changes nothing.
    ASSERT_TRUE(landAnswers());
    settle(table());
    // The late share reply is dropped. The screen stays on the experience tab (index 2) with its
    // single record.
    EXPECT_EQ(screen->selectIndex, 2);
    ASSERT_EQ(records(), 1u);
    EXPECT_EQ(base::text(screen->arrDataSource[0], "title"), "新手体验金");
}

TEST_F(MyLuckyMoneyTest, EmptyListsAndTheLastPage) {
    open();
    // With "totalPage" 1 a pull-up says so and sends nothing.
    size_t before = service->requests(kFullCut).size();
    pullUp(table());
    EXPECT_TRUE(toastShowing("没有更多红包信息"));
    settle(table());
    EXPECT_EQ(service->requests(kFullCut).size(), before);
    letToastsGo();

    // Empty lists under both keys used by the screens (detailList and List), with totalPage 0.
    const std::string empty =
        R"({"code":"0","message":"成功","result":{"detailList":[],"List":[],"pageInfo":{"totalPage":0}}})";
    for (const char* path : {kShare, kExperience, kCoupon})
        service->setFault(path, service::Fault::withBody(empty));
    showTab("分享红包");
    // Only the link row remains, and the share tab says there is no data.
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(toastShowing("暂无数据"));
    letToastsGo();
    showTab("体验金");
    // The experience tab shows the same single link row without that message.
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(toastShowing("暂无数据"));
    showTab("加息券");
    // The coupon tab keeps both of its link rows and says nothing.
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(toastShowing("暂无数据"));
}

TEST_F(MyLuckyMoneyTest, PagesFollowEachOtherAndAFailedOneIsAskedForAgain) {
    // 12 added to the demo user's 3 usable envelopes make 15, so page 1 holds 10 and page 2 holds
    // 5.
    arrangeFullCut(12);
    open();
    ASSERT_EQ(records(), 10u);
    // Only the next page request fails with status 500. That failed page 2 must be asked for
    // again, not skipped.
    auto fault = service::Fault::withStatus(500);
    fault.times = 1;
    service->setFault(kFullCut, fault);
    pullUp(table());
    ASSERT_TRUE(waitFor([&] { return !toasts().empty(); }));
    settle(table());
    EXPECT_EQ(last(kFullCut).field("pageNum"), "2");
    EXPECT_EQ(records(), 10u);
    letToastsGo();
    pullUp(table());
    settle(table());
    // The retry asks for page 2 again, and all 15 records are then listed.
    EXPECT_EQ(last(kFullCut).field("pageNum"), "2");
    EXPECT_EQ(records(), 15u);
}

TEST_F(MyLuckyMoneyTest, GivingOutChecksTheSummaryFirst) {
    open();
    struct Case {
        base::Value shareList;
        const char* toast; // nullptr: nothing said
    };
    // A ShareCount of "0" and an empty summary give the same message. ShareCount 3 with numShare 0
    // gives the used-up message. ShareCount 2 with numShare -1 says nothing. None of these opens
    // the sheet.
    const Case cases[] = {
        {{{"ShareCount", "0"}, {"numShare", "1"}}, "移动端投资将获取分享资格"},
        {base::Value::object(), "移动端投资将获取分享资格"},
        {{{"ShareCount", "3"}, {"numShare", "0"}}, "已分享完或已过期"},
        {{{"ShareCount", "2"}, {"numShare", "-1"}}, nullptr},
    };
    for (const auto& c : cases) {
        answerGiveOut(c.shareList);
        size_t before = service->requests(kGiveOut).size();
        ASSERT_TRUE(driver.tapText("发红包"));
        ASSERT_TRUE(waitFor([&] { return service->requests(kGiveOut).size() == before + 1; }));
        settle(table());
        if (c.toast)
            EXPECT_EQ(toasts(), std::vector<std::string>{c.toast}) << c.shareList.dump();
        else
            EXPECT_TRUE(toasts().empty()) << c.shareList.dump();
        EXPECT_FALSE(sheet()) << c.shareList.dump();
        letToastsGo();
    }
    // A failed check says why.
    service->setFault(kGiveOut, service::Fault::withBody(R"({"code":"1","message":"活动已结束"})"));
    ASSERT_TRUE(driver.tapText("发红包"));
    ASSERT_TRUE(waitForToast("活动已结束"));
    EXPECT_FALSE(sheet());
    letToastsGo();

    // One check per tap, none while one is on its way.
    // (A delayed answer of the stand-in is a fault body, so it carries the summary itself.)
    auto slow = service::Fault::withBody(base::Value{
        {"code", "0"}, {"result", {{"shareList", {{"ShareCount", "2"}, {"numShare", "1"}, {"u", "BV8000"}}}}}}
                                             .dump());
    // The half-second delay keeps the first check on its way while the second tap lands. Only one
    // request may go out, and that answer opens the sheet.
    slow.delaySeconds = 0.5;
    service->setFault(kGiveOut, slow);
    size_t before = service->requests(kGiveOut).size();
    ASSERT_TRUE(driver.tapText("发红包"));
    ASSERT_TRUE(driver.tapText("发红包"));
    ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }));
    EXPECT_EQ(service->requests(kGiveOut).size(), before + 1);
}

TEST_F(MyLuckyMoneyTest, TheSheetSharesTheGiveOutLinkAndReportsTheOutcome) {
    open();
    ASSERT_TRUE(driver.tapText("发红包"));
    ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }));
    auto shown = sheet();
    // Waits 10 seconds so the sheet is fully shown before the screenshot.
    driver.advance(10.0);
    shot("red-envelopes-give-out-sheet");
    ASSERT_TRUE(driver.tap(shown->btnWechat));
    ASSERT_EQ(share->shares.size(), 1u);
    const auto& made = share->shares[0];
    EXPECT_EQ(made.platform, services::WechatSession);
    EXPECT_FALSE(made.editor);
    EXPECT_EQ(made.content.text, "一大波红包来袭，赶紧抢来去赚钱");
    EXPECT_EQ(made.content.title, "红包来袭");
    // The link is the service host, then the register path, then "?u=" and the user code from the
    // summary.
    EXPECT_EQ(made.content.url, BaseRequest::serviceHost() + "/appUserCorrelation/toRegister.app?u=BV8000");
    EXPECT_TRUE(made.content.image);
    EXPECT_TRUE(toastShowing("红包已发出"));
    EXPECT_TRUE(shown->isShowing());
    letToastsGo();

    // A failed share shows its own message and leaves the sheet up.
    share->nextState = services::ShareFail;
    ASSERT_TRUE(driver.tap(shown->btnMoment));
    EXPECT_EQ(share->shares.back().platform, services::WechatTimeline);
    EXPECT_TRUE(toastShowing("发红包出错"));
    EXPECT_TRUE(shown->isShowing());
    letToastsGo();

    // A cancelled share closes the sheet; the next give-out shows the same sheet again.
    share->nextState = services::ShareCancel;
    ASSERT_TRUE(driver.tap(shown->btnMoment));
    EXPECT_FALSE(shown->isShowing());
    EXPECT_TRUE(toasts().empty());
    driver.advance(2.0);

    // Without "basePath" the link is the host, then "?u=" and the code.
    answerGiveOut({{"ShareCount", "2"}, {"numShare", "1"}, {"u", "BV8000"}});
    share->nextState = services::ShareSuccess;
    ASSERT_TRUE(driver.tapText("发红包"));
    ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }));
    // The next give-out shows the very same sheet object again.
    EXPECT_EQ(sheet(), shown);
    ASSERT_TRUE(driver.tap(shown->btnWechat));
    EXPECT_EQ(share->shares.back().content.url, BaseRequest::serviceHost() + "?u=BV8000");
    letToastsGo();
    // The cancel button closes the sheet. Two seconds later it is gone from the view tree.
    ASSERT_TRUE(driver.tap(shown->cancelBtn));
    EXPECT_FALSE(shown->isShowing());
    driver.advance(2.0);
    EXPECT_FALSE(driver.find<ShareLuckyMoneyToWeChat>());
}

TEST_F(MyLuckyMoneyTest, ExperienceMoneyIsUsedOnceAndLeavesTheUsableList) {
    open();
    showTab("体验金");
    ASSERT_EQ(records(), 1u);
    // Only a usable experience-money card opens the question.
    ASSERT_TRUE(driver.tapRow(table(), {0, 0}));
    auto popup = driver.find<ProfileCalculView>();
    ASSERT_TRUE(popup);
    driver.advance(10.0);
    shot("red-envelopes-experience-popup");

    // A failed use says why and leaves the question up.
    service->setFault(kUse, service::Fault::withBody(R"({"code":"1","message":"体验金暂不可用"})"));
    ASSERT_TRUE(driver.tap(popup->btnSure));
    ASSERT_TRUE(waitForToast("体验金暂不可用"));
    EXPECT_TRUE(popup->isShowing());
    letToastsGo();

    // One use per tap, none while one is on its way. (A delayed answer of the stand-in is a fault
    // body: the voucher stays unused there.)
    auto slow = service::Fault::withBody(R"({"code":"0","message":"体验金使用成功"})");
    // The 0.3-second delay keeps the first use request on its way while the second tap lands, so
    // only one request goes out, with an empty form.
    slow.delaySeconds = 0.3;
    service->setFault(kUse, slow);
    size_t before = service->requests(kUse).size();
    ASSERT_TRUE(driver.tap(popup->btnSure));
    ASSERT_TRUE(driver.tap(popup->btnSure));
    ASSERT_TRUE(waitFor([&] { return !popup->isShowing(); }));
    ASSERT_EQ(service->requests(kUse).size(), before + 1);
    EXPECT_TRUE(service->requests(kUse).back().form.empty());
    // The success message waits: it is absent right after the popup closes and again 0.9 seconds
    // later, and shows only after a further 0.2 seconds.
    EXPECT_FALSE(toastShowing("体验金使用成功!"));
    driver.advance(0.9);
    EXPECT_FALSE(toastShowing("体验金使用成功!"));
    size_t lists = service->requests(kExperience).size();
    driver.advance(0.2);
    EXPECT_TRUE(toastShowing("体验金使用成功!"));
    settle(table());
    // The usable list is loaded again.
    ASSERT_EQ(service->requests(kExperience).size(), lists + 1);
    EXPECT_EQ(last(kExperience).field("rel"), "useE");
    letToastsGo();

    // Used for real, the voucher leaves the usable list.
    service->clearFaults();
    ASSERT_TRUE(driver.tapRow(table(), {0, 0}));
    popup = driver.find<ProfileCalculView>();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(driver.tap(popup->btnSure));
    ASSERT_TRUE(waitFor([&] { return !popup->isShowing(); }));
    driver.advance(1.1);
    EXPECT_TRUE(toastShowing("体验金使用成功!"));
    settle(table());
    EXPECT_EQ(records(), 0u);
    // With no records, only the link row remains.
    EXPECT_EQ(rows(), 1);

    // The unusable list opens no question.
    letToastsGo();
    // Switches to the unusable list. Tapping one of its rows must not open the popup.
    tapLink();
    ASSERT_GT(records(), 0u);
    ASSERT_TRUE(driver.tapRow(table(), {0, 0}));
    driver.advance(0.5);
    auto again = driver.find<ProfileCalculView>();
    EXPECT_TRUE(!again || !again->isShowing());
}

} // namespace
} // namespace rewardstest
