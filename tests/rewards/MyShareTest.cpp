// Inviting friends: the reward, the four share targets with the invitation's text, link and title,
// the outcome toasts, the one share link and what it makes of unsafe paths and codes, a share
// before the summary has come, the rules page, and the invitation records page by page.
#include "RewardsTestSupport.h"

#include <fstream>

#include "BaseRequest.h"
#include "CommonWebVC.h"
#include "InvestmentDetailCell.h"
#include "MyShareInviteListVC.h"
#include "MyShareVC.h"
#include "ShareLink.h"
#include "base/Settings.h"
#include "services/LinuxShareService.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace rewardstest {
namespace {

constexpr const char* kSummary = "/appUserCenter/toInviteUserFriendMain.app";
constexpr const char* kRecords = "/appUserAccount/inviteFriend.app";

class MyShareTest : public RewardsTest {
protected:
    // Logs in, pushes a new share screen and keeps it in `screen`. It waits until the summary has
    // been asked for and no request is left unanswered. The 0.1 s advance then lets the answer
    // reach the labels before the test reads them.
    std::shared_ptr<MyShareVC> open() {
        loginOnMyTab();
        screen = push(std::make_shared<MyShareVC>());
        EXPECT_TRUE(waitFor([&] {
            return !service->requests(kSummary).empty() && net::HttpClient::unansweredRequests() == 0;
        }));
        driver.advance(0.1);
        return screen;
    }
    // Takes a pointer to the button member so that a table of cases can name the target. A failed
    // tap assertion returns from this helper only, and the calling test goes on.
    void tapTarget(std::shared_ptr<ui::Button> MyShareVC::*button) {
        ASSERT_TRUE(driver.tap(*screen.*button));
    }
    // Expected links are built from the host BaseRequest reports, so a host override reaches both
    // the screen and the expectations.
    std::string host() const { return BaseRequest::serviceHost(); }

    std::shared_ptr<MyShareVC> screen;
};

TEST_F(MyShareTest, TheRewardIsTheSummarysTotalWithItsFigureInRed) {
    open();
    EXPECT_EQ(screen->title(), "分享给好友");
    EXPECT_TRUE(driver.hasText("邀请记录"));
    // 50.00 + 0.00 + 100.00 of the demo user's invitations.
    auto label = screen->lblGetReward;
    EXPECT_EQ(label->text, "你已获取150.00元奖励");
    // The first run colours the figure. "你已获取" is 4 characters and "150.00" is 6, so the run spans
    // characters 4 to 9, counted in characters and not UTF-8 bytes.
    ASSERT_FALSE(label->runs.empty());
    EXPECT_EQ(label->runs.front().location, 4u);
    EXPECT_EQ(label->runs.front().length, 6u);
    shot("share-to-friends");

    // Grouped, two decimals, read from the text.
    struct Case {
        const char* total;
        const char* shown;
    };
    // "1234.5" gains a group separator and a second decimal. "0.105" shows as "0.10". An empty
    // total leaves nothing between 获取 and 元.
    for (const Case& c : {Case{"1234.5", "你已获取1,234.50元奖励"}, Case{"0.105", "你已获取0.10元奖励"},
                          Case{"", "你已获取元奖励"}}) {
        // Replaces the summary answer with one carrying only the total and the invitation code
        // BV8000.
        service->setFault(
            kSummary,
            service::Fault::withBody(base::Value{
                {"code", "0"},
                {"result", {{"paramsMap", {{"totleInviteMoney", c.total}, {"signUserId", "BV8000"}}}}}}
                                         .dump()));
        // Asks for the summary again on the open screen instead of reopening it, so the same label
        // object is checked each time.
        screen->requestGetRedPacketData();
        ASSERT_TRUE(waitFor([&] { return label->text == c.shown; })) << c.total << " → " << label->text;
    }
}

TEST_F(MyShareTest, EachTargetSharesTheInvitationToItsPlatformAndReportsTheOutcome) {
    open();
    // The invitation link is the service host, the register path and `u=` followed by the code the
    // summary carries.
    const std::string link = host() + "/appUserCorrelation/toRegister.app?u=BV8000";
    struct Case {
        std::shared_ptr<ui::Button> MyShareVC::*button;
        const char* name;
        int platform;
        // Among the four targets, only Weibo is expected to open an editor before sharing.
        bool editor;
    };
    const Case cases[] = {
        {&MyShareVC::btnMoments, "朋友圈", services::WechatTimeline, false},
        {&MyShareVC::btnFriends, "微信好友", services::WechatSession, false},
        {&MyShareVC::btnWeibo, "新浪微博", services::SinaWeibo, true},
        {&MyShareVC::btnQQ, "QQ好友", services::QQFriend, false},
    };
    for (const auto& c : cases) {
        // Cleared each round so the single share counted belongs to this target alone.
        share->shares.clear();
        tapTarget(c.button);
        ASSERT_EQ(share->shares.size(), 1u) << c.name;
        const auto& made = share->shares[0];
        EXPECT_EQ(made.platform, c.platform) << c.name;
        EXPECT_EQ(made.editor, c.editor) << c.name;
        EXPECT_EQ(made.content.text,
                  "我在Tessavon理财，年化收益最高12%，注册即送588元红包！\n您的邀请码为BV8000");
        EXPECT_EQ(made.content.url, link);
        EXPECT_EQ(made.content.title, "好友邀你一起赚收益");
        // Every target shares the same content: type 0, with an image attached.
        EXPECT_EQ(made.content.type, 0);
        EXPECT_TRUE(made.content.image);
        EXPECT_TRUE(toastShowing("分享成功!")) << c.name;
        // Without this wait the next tap would land on the toast instead of the button.
        letToastsGo();
    }
    const std::pair<int, const char*> outcomes[] = {{services::ShareFail, "分享失败"},
                                                    {services::ShareCancel, "分享已取消"}};
    for (const auto& [state, toast] : outcomes) {
        // The fake share service reports this state for the next share, and the toast follows it:
        // failure gives 分享失败 and cancel gives 分享已取消.
        share->nextState = state;
        tapTarget(&MyShareVC::btnFriends);
        EXPECT_TRUE(toastShowing(toast)) << toast;
        letToastsGo();
    }
    // A state the service does not name says nothing.
    share->nextState = 7;
    tapTarget(&MyShareVC::btnFriends);
    // An unknown state shows no toast at all.
    EXPECT_TRUE(toasts().empty());
}

TEST_F(MyShareTest, TheLinuxStandInWritesTheShareToItsOutbox) {
    auto standIn = std::make_shared<services::LinuxShareService>();
    // Installs the Linux share service in place of the fake, so the share is written to disk.
    services::ShareService::setShared(standIn);
    // With this setting, the test expects the share to end in the cancel toast.
    base::Settings::shared().setOverride("shareResult", 3);
    open();
    tapTarget(&MyShareVC::btnWeibo);
    ASSERT_TRUE(waitForToast("分享已取消"));
    // The first share is written as 1.json in the outbox. Its image is written beside it as 1.png.
    std::ifstream file(services::LinuxShareService::outbox() / "1.json");
    ASSERT_TRUE(file);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    base::Value record;
    ASSERT_TRUE(base::parseJson(text, record));
    EXPECT_EQ(record["platform"], services::SinaWeibo);
    EXPECT_EQ(record["editor"], true);
    EXPECT_EQ(record["url"], host() + "/appUserCorrelation/toRegister.app?u=BV8000");
    EXPECT_EQ(record["title"], "好友邀你一起赚收益");
    EXPECT_TRUE(std::filesystem::exists(services::LinuxShareService::outbox() / "1.png"));
}

TEST_F(MyShareTest, TheShareLinkKeepsTheServiceHostAndTheCodeWholeAndThePathAsItIsMeant) {
    // Every expected link below starts with this overridden host, port included.
    base::Settings::shared().setOverride("serviceHost", "https://bv.example:8443");
    struct Case {
        const char* basePath;
        const char* code;
        const char* link;
    };
    // Worked through one case: "/a b/c?d#e" has its space escaped to %20 and keeps its query "d".
    // It gains "&u=BV8000" and keeps "#e" last. A path with no leading slash gets one. A backslash
    // becomes "/%5C", so the host cannot change. The code is escaped in full (&, =, # and space),
    // and an empty code still leaves "u=".
    const Case cases[] = {
        {"/appUserCorrelation/toRegister.app", "BV8000",
         "https://bv.example:8443/appUserCorrelation/toRegister.app?u=BV8000"},
        {"", "BV8000", "https://bv.example:8443?u=BV8000"},
        {"land/page.app", "BV8000", "https://bv.example:8443/land/page.app?u=BV8000"},
        // The host stays the service's: whatever the path holds is a path under it.
        {"@other.host/x", "BV8000", "https://bv.example:8443/@other.host/x?u=BV8000"},
        {"//other.host", "BV8000", "https://bv.example:8443//other.host?u=BV8000"},
        {"\\other.host", "BV8000", "https://bv.example:8443/%5Cother.host?u=BV8000"},
        // A path's own query and fragment stay; the code joins the query, before the fragment.
        {"/land.app?from=app", "BV8000", "https://bv.example:8443/land.app?from=app&u=BV8000"},
        {"/a b/c?d#e", "BV8000", "https://bv.example:8443/a%20b/c?d&u=BV8000#e"},
        {"/land.app#top", "BV8000", "https://bv.example:8443/land.app?u=BV8000#top"},
        // An escape already in the path is kept; a "%" that starts none is escaped.
        {"/a%20b.app", "BV8000", "https://bv.example:8443/a%20b.app?u=BV8000"},
        {"/100%.app", "BV8000", "https://bv.example:8443/100%25.app?u=BV8000"},
        {"/邀请.app", "BV8000", "https://bv.example:8443/%E9%82%80%E8%AF%B7.app?u=BV8000"},
        {"/p.app", "a&b=c#d e", "https://bv.example:8443/p.app?u=a%26b%3Dc%23d%20e"},
        {"/p.app", "邀请", "https://bv.example:8443/p.app?u=%E9%82%80%E8%AF%B7"},
        {"/p.app", "", "https://bv.example:8443/p.app?u="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShareLink::linkWithBasePath(c.basePath, c.code), c.link) << c.basePath << " " << c.code;
}

TEST_F(MyShareTest, AnInvitationToALandingPathWithItsOwnQueryKeepsIt) {
    // Edits the real summary answer, changing only basePath, so the code and totals stay those of
    // the demo user.
    service->setFault(kSummary, service::Fault::rewritten([](const base::Value& answer) {
                          base::Value out = answer;
                          out["result"]["paramsMap"]["basePath"] =
                              "/landing/invite.app?from=app&lang=zh%2DCN";
                          return out;
                      }));
    open();
    tapTarget(&MyShareVC::btnFriends);
    ASSERT_EQ(share->shares.size(), 1u);
    // The path's own "%2D" escape is kept as it is, and the code is appended to its query with
    // "&".
    EXPECT_EQ(share->shares[0].content.url, host() + "/landing/invite.app?from=app&lang=zh%2DCN&u=BV8000");
}

TEST_F(MyShareTest, AShareBeforeTheCodeHasComeSendsNothingAndAsksAgain) {
    // The first summary request fails with status 500, so the screen has no code yet.
    service->setFault(kSummary, service::Fault::withStatus(500));
    open();
    EXPECT_TRUE(waitFor([&] { return !toasts().empty(); }));
    // After a failed summary, the figure reads 0.00.
    EXPECT_EQ(screen->lblGetReward->text, "你已获取0.00元奖励");
    letToastsGo();
    // Clearing the faults lets the request triggered by the tap succeed.
    service->clearFaults();
    tapTarget(&MyShareVC::btnFriends);
    EXPECT_TRUE(share->shares.empty());
    EXPECT_TRUE(toastShowing("分享失败"));
    // The tap that could not share also asked for the summary again, which makes two requests in
    // all.
    ASSERT_TRUE(waitFor([&] { return service->requests(kSummary).size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return screen->lblGetReward->text == "你已获取150.00元奖励"; }));
    letToastsGo();
    tapTarget(&MyShareVC::btnFriends);
    ASSERT_EQ(share->shares.size(), 1u);
    EXPECT_EQ(share->shares[0].content.url, host() + "/appUserCorrelation/toRegister.app?u=BV8000");

    // While the summary is on its way, taps ask for it once.
    service->setFault(kSummary, service::Fault::withBody(R"({"code":"0","result":{"paramsMap":{}}})"));
    screen->requestGetRedPacketData();
    // An empty paramsMap leaves the total blank and gives the screen no code.
    ASSERT_TRUE(waitFor([&] { return screen->lblGetReward->text == "你已获取元奖励"; }));
    letToastsGo();
    auto slow = service::Fault::delay(0.5);
    service->setFault(kSummary, slow);
    size_t before = service->requests(kSummary).size();
    tapTarget(&MyShareVC::btnQQ);
    // Two taps while the slow summary is out. Only one new request follows, and `shares` stays at
    // the single share from the earlier tap, so neither tap shares.
    tapTarget(&MyShareVC::btnQQ);
    ASSERT_TRUE(waitFor([&] { return net::HttpClient::unansweredRequests() == 0; }));
    EXPECT_EQ(service->requests(kSummary).size(), before + 1);
    EXPECT_EQ(share->shares.size(), 1u);
}

TEST_F(MyShareTest, TheRulesPageAndTheRecordsOpenFromTheScreen) {
    open();
    ASSERT_TRUE(driver.tap(screen->btnLookAtDetail));
    auto web = waitForTop<CommonWebVC>(1.0);
    ASSERT_TRUE(web);
    EXPECT_EQ(web->strTitle(), "邀请好友");
    // The rules page receives a path relative to the host, not a full URL.
    EXPECT_EQ(web->strWebUrl(), "/appUserCorrelation/toInviteUserFriendInvite1.app");
    web->popVC();
    // Lets the pop animation finish so the share screen is on top again.
    driver.advance(1.0);
    ASSERT_EQ(topScreen(), screen);
    ASSERT_TRUE(driver.tapText("邀请记录"));
    EXPECT_TRUE(waitForTop<MyShareInviteListVC>(1.0));
    // Back from there, the summary is not asked for again.
    EXPECT_EQ(service->requests(kSummary).size(), 1u);
}

class InviteRecordsTest : public RewardsTest {
protected:
    // Logs in, pushes the records list and lets its first page load before the test runs.
    void open() {
        loginOnMyTab();
        list = push(std::make_shared<MyShareInviteListVC>());
        settle(*list->tbvMain);
    }
    std::shared_ptr<MyShareInviteListVC> list;
};

TEST_F(InviteRecordsTest, RecordsComeOnePageAtATimeUntilTheLast) {
    open();
    EXPECT_EQ(list->title(), "邀请记录");
    for (const char* column : {"邀请用户", "注册时间", "用户状态", "奖励金额"})
        EXPECT_TRUE(driver.hasText(column)) << column;
    ASSERT_EQ(service->requests(kRecords).size(), 1u);
    // One record per page, so three pulls up load three records.
    EXPECT_EQ(service->requests(kRecords)[0].form,
              (std::map<std::string, std::string>{{"pageNum", "1"}, {"numPerPage", "1"}}));
    EXPECT_EQ(list->arrDataSource.size(), 1u);
    for (int page = 2; page <= 3; ++page) {
        pullUp(*list->tbvMain);
        settle(*list->tbvMain);
        // Each pull up asks for the next page number.
        EXPECT_EQ(service->requests(kRecords).back().field("pageNum"), std::to_string(page));
    }
    ASSERT_EQ(list->arrDataSource.size(), 3u);
    // Newest first: 15867001234 (member, 100.00), liuyang88 (no state), 13612345678.
    std::vector<std::shared_ptr<InvestmentDetailCell>> cells;
    for (int row = 0; row < 3; ++row)
        cells.push_back(
            std::dynamic_pointer_cast<InvestmentDetailCell>(driver.scrollToRow(*list->tbvMain, {0, row})));
    ASSERT_TRUE(cells[0] && cells[1] && cells[2]);
    // An 11-digit phone keeps "15" and masks the other nine characters.
    EXPECT_EQ(cells[0]->lblNo.lock()->text, "15*********");
    // lblMoney carries the registration date, cut to "YYYY-MM-DD" (10 characters). lblTime carries
    // the state and lblStatus the reward.
    EXPECT_EQ(cells[0]->lblMoney.lock()->text.size(), 10u);
    EXPECT_EQ(cells[0]->lblTime.lock()->text, "会员");
    EXPECT_EQ(cells[0]->lblStatus.lock()->text, "100.00");
    // "liuyang88" has 9 characters, so it shows two kept characters and 7 stars.
    EXPECT_EQ(cells[1]->lblNo.lock()->text, "li*******");
    EXPECT_EQ(cells[1]->lblTime.lock()->text, "普通用户");
    shot("invite-records");

    size_t before = service->requests(kRecords).size();
    pullUp(*list->tbvMain);
    // Past the last page, a pull up only shows this toast and sends no request.
    EXPECT_TRUE(toastShowing("没有更多了"));
    settle(*list->tbvMain);
    EXPECT_EQ(service->requests(kRecords).size(), before);
    letToastsGo();

    // A pull-down starts again from page 1.
    pullDown(*list->tbvMain);
    settle(*list->tbvMain);
    EXPECT_EQ(service->requests(kRecords).back().field("pageNum"), "1");
    // The reload replaces the list with page 1's single record.
    EXPECT_EQ(list->arrDataSource.size(), 1u);
}

TEST_F(InviteRecordsTest, AFailedPageIsAskedForAgainAndALeftLoadIsDropped) {
    open();
    auto fault = service::Fault::withStatus(500);
    // The 500 answer applies to one request only, so the retry succeeds.
    fault.times = 1;
    service->setFault(kRecords, fault);
    pullUp(*list->tbvMain);
    ASSERT_TRUE(waitFor([&] { return !toasts().empty(); }));
    settle(*list->tbvMain);
    EXPECT_EQ(list->arrDataSource.size(), 1u);
    letToastsGo();
    pullUp(*list->tbvMain);
    settle(*list->tbvMain);
    // The failed page did not advance the page count, so the retry asks for page 2 again.
    EXPECT_EQ(service->requests(kRecords).back().field("pageNum"), "2");
    EXPECT_EQ(list->arrDataSource.size(), 2u);

    // A page still on its way when the list is pulled down again does not land in the new list.
    auto slow = service::Fault::delay(1.0);
    slow.times = 1;
    service->setFault(kRecords, slow);
    {
        // Held until the block ends, while the delayed page-3 answer is still out.
        const auto slowAnswer = driver.whileAnswersAreOut();
        pullUp(*list->tbvMain);
        ASSERT_TRUE(waitFor([&] { return service->requests(kRecords).back().field("pageNum") == "3"; }));
        // Reloads from page 1 while page 3 is still on its way.
        list->requestHeaderData();
    }
    // The late answer lands; it changes nothing.
    ASSERT_TRUE(landAnswers());
    settle(*list->tbvMain);
    EXPECT_EQ(list->arrDataSource.size(), 1u);
    // The late page-3 answer neither adds a row nor moves the current page off 1.
    EXPECT_EQ(list->conditoionCurrentPage(), 1);
}

TEST(InviteRecordCellTest, NamesAreMaskedAfterTheirFirstTwoCharacters) {
    struct Case {
        const char* name;
        const char* masked;
    };
    // Names of up to two characters are masked entirely. Longer ones keep their first two
    // characters, counted as characters, so "张三丰" becomes "张三*".
    for (const Case& c : {Case{"", ""}, Case{"a", "*"}, Case{"ab", "**"}, Case{"abc", "ab*"},
                          Case{"张三丰", "张三*"}, Case{"13612345678", "13*********"}})
        EXPECT_EQ(InvestmentDetailCell::userTitleWithName(c.name), c.masked) << c.name;
    ui::TableView table({0, 0, 375, 600}, ui::TableViewStyle::Plain);
    auto cell = InvestmentDetailCell::investmentDetailCellWithTableView(table);
    cell->setConfigInviteCell(
        {{"userAddtime", "2026-09-14 10:00:00"}, {"vipStatus", "1"}, {"inviteMoney", "50.00"}});
    // A record with no name shows an empty name label.
    EXPECT_EQ(cell->lblNo.lock()->text, "");
    EXPECT_EQ(cell->lblMoney.lock()->text, "2026-09-14");
    cell->setConfigInviteCell({{"userAddtime", "2026-09-14"}});
    EXPECT_EQ(cell->lblMoney.lock()->text, "2026-09-14");
    // Without vipStatus, the state reads 普通用户, and without inviteMoney the reward label is empty.
    EXPECT_EQ(cell->lblTime.lock()->text, "普通用户");
    EXPECT_EQ(cell->lblStatus.lock()->text, "");
}

} // namespace
} // namespace rewardstest
