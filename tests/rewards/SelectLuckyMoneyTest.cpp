// The red-envelope chooser against the stand-in, as the purchase confirmation opens it: the three
// tabs and their lists, choosing and un-choosing, what "确定" hands back, the unusable lists, pages
// of share envelopes, late and failed replies, swipes and the rules pages.
#include "RewardsTestSupport.h"

#include "AppImages.h"
#include "BaseViewController.h"
#include "CommonWebVC.h"
#include "LLLockViewController.h"
#include "LookUnuseLuckyBagCell.h"
#include "LuckMoneyCell2.h"
#include "QXStatus/QXNetWorkStatus.h"
#include "SelectLuckyMoneyVC.h"
#include "base/UserDefaults.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/TableView.h"

namespace {

using testsupport::TestService;

constexpr const char* kCouponList = "/extension/getCouponUserPage.app";

// Path of the coupon list request; allListRequests counts it together with kRedList, so a change
// to the coupon tab is seen as a new request.
class SelectLuckyMoneyTest : public AppTest {
protected:
    // The order matters: after launch and login the "投资" tab is selected, so in open()
    // selectedStack() is that tab's navigation stack.
    void SetUp() override {
        AppTest::SetUp();
        launch();
        loginSkippingGesturePrompt();
        ASSERT_TRUE(driver.tapText("投资"));
        driver.advance(0.5);
    }

    // Opens the chooser for 5000 yuan of a product, as the confirmation does, and waits for the list.
    std::shared_ptr<SelectLuckyMoneyVC> open(const std::string& minMoney = "5000") {
        // borrowEid and minMoney are set before the push because the first list request carries
        // them, as the first test checks.
        chooser = std::make_shared<SelectLuckyMoneyVC>();
        chooser->borrowEid = "BV2612011";
        chooser->minMoney = minMoney;
        // Tests count calls through handed.size(). That is how they show that "确定" hands the
        // selection over once and the back button hands nothing.
        chooser->selectLuckyBlock = [this](const base::Value& arrSelect) { handed.push_back(arrSelect); };
        auto top = std::dynamic_pointer_cast<BaseViewController>(selectedStack()->topViewController());
        top->qxPushViewController(chooser, true);
        // Waits at most 0.6 for the first red-envelope list request, which the chooser sends on
        // its own once it is shown.
        EXPECT_TRUE(advanceUntil(0.6, [&] { return !service->requests(rewardstest::kRedList).empty(); }));
        settle();
        return chooser;
    }
    void TearDown() override {
        // Restores network status 1, which AFailedLoadIsToastedAndKeepsTheChoices sets to 0. A
        // failed assertion there ends that test before its own reset, so the reset is needed here.
        QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
        AppTest::TearDown();
    }

    // Lets the refresh strips start, answers arrive and the strips finish.
    void settle() {
        // The first advance lets the refresh strips begin. The last one lets them spring back
        // after the answer has landed.
        driver.advance(0.3);
        waitFor([&] {
            // The header is looked up before anything else, and the footer is dereferenced only
            // once a header exists. This assumes the table carries both strips together.
            auto header = ui::RefreshHeader::of(*chooser->tbvMain);
            return header && !header->isRefreshing() &&
                   !ui::RefreshFooter::of(*chooser->tbvMain)->isRefreshing();
        });
        driver.advance(0.3);
    }
    ui::TableView& table() { return *chooser->tbvMain; }
    // A finger pulls the list down (reload) or up past its end (next page).
    // A toast covers the screen and takes its touches until it is gone.
    void letToastsGo() { driver.advance(2.0); }
    void pullDown() {
        driver.pull(table(), 120);
        driver.advance(0.3);
    }
    void pullUp() {
        // Dragging by the content height plus 200 always passes the end of the list, however many
        // rows are loaded.
        driver.pull(table(), -(table().contentSize().height + 200));
        driver.advance(0.3);
    }
    // Counts section 0 only, including the trailing link row. In the first test 3 rows are two
    // envelopes and the link.
    int rows() { return table().numberOfRowsInSection(0); }
    std::shared_ptr<LuckMoneyCell2> card(int row) {
        // Scrolls the row into view so that a cell exists. The result is null when the row is not
        // a LuckMoneyCell2, such as the link row.
        return std::dynamic_pointer_cast<LuckMoneyCell2>(driver.scrollToRow(table(), {0, row}));
    }
    // Reads the data array, not the cell, so row indices are taken to equal data indices. The row
    // must be below arrDataSource.size().
    std::string idAt(int row) { return base::text(chooser->arrDataSource[size_t(row)], "redEnvelopID"); }
    int rowOf(const std::string& id) {
        for (size_t i = 0; i < chooser->arrDataSource.size(); ++i)
            if (idAt(int(i)) == id) return int(i);
        // -1 when the id is not in the current tab's list. tapEnvelope fails on it and marked
        // treats it as not chosen.
        return -1;
    }
    void tapEnvelope(const std::string& id) {
        int row = rowOf(id);
        ASSERT_GE(row, 0) << id;
        ASSERT_TRUE(driver.tapRow(table(), {0, row})) << id;
    }
    bool marked(const std::string& id) {
        int row = rowOf(id);
        auto c = row >= 0 ? card(row) : nullptr;
        // A card counts as chosen when its select image is visible.
        return c && !c->imvSelect->isHidden();
    }
    // Taps a tab's title and waits for its list (a tab change reloads without the refresh strip).
    void showTab(const std::string& title) {
        // The count is taken before the tap, so the wait notices a new request on either list
        // path.
        size_t before = allListRequests();
        ASSERT_TRUE(driver.tapText(title)) << title;
        ASSERT_TRUE(waitFor([&] { return allListRequests() > before; })) << title;
        // This wait is bounded and its result ignored, because an empty answer, as in
        // EmptyListsShowTheLinkRowAndTheShareTabSaysSo, never fills arrDataSource.
        waitFor([&] { return !chooser->arrDataSource.empty(); }, 1.0);
        settle();
    }
    size_t allListRequests() const {
        return service->requests(rewardstest::kRedList).size() + service->requests(kCouponList).size();
    }
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        // Only HUDs still showing are collected, so after letToastsGo a toast no longer counts.
        for (const auto& hud : driver.findAll<ui::ProgressHUD>())
            if (hud->isShowing()) out.push_back(hud->detailsLabelText());
        return out;
    }
    bool toastShowing(const std::string& text) const {
        auto all = toasts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    static std::vector<std::string> ids(const base::Value& records) {
        std::vector<std::string> out;
        for (const auto& r : records)
            out.push_back(base::text(r, "redEnvelopID"));
        return out;
    }
    // Gives the demo user `count` usable share envelopes S01, S02, ... in this order.
    void arrangeShareEnvelopes(int count) {
        // The store is edited in place, so the next list request returns the new envelopes.
        service->service().withApi([count](service::Api& api) {
            auto* user = api.store.user(TestService::kDemoPhone);
            base::Value kept = base::Value::array();
            for (const auto& v : (*user)["redEnvelopes"])
                if (base::text(v, "kind") != "share") kept.push_back(v);
            for (int i = 1; i <= count; ++i) {
                char id[16];
                // For example, i = 4 gives "S04", so ids keep the list order when compared as
                // text.
                std::snprintf(id, sizeof id, "S%02d", i);
                kept.push_back({{"redEnvelopID", id},
                                {"kind", "share"},
                                {"red_money", std::to_string(i)},
                                {"title", "好友分享红包"},
                                {"instruction", "单笔投资满100元可用"},
                                {"limit_time", "2027-01-01"},
                                {"minTender", "100"},
                                {"status", "0"}});
            }
            (*user)["redEnvelopes"] = kept;
        });
    }

    std::shared_ptr<SelectLuckyMoneyVC> chooser;
    // Never cleared inside a test. After a second open() a size of 1 still counts the first
    // hand-over.
    std::vector<base::Value> handed;
};

TEST_F(SelectLuckyMoneyTest, FirstShowAsksForTheUsableFullCutEnvelopesOfTheProductAndAmount) {
    open();
    EXPECT_EQ(chooser->title(), "我的红包");
    auto sent = service->requests(rewardstest::kRedList);
    ASSERT_EQ(sent.size(), 1u);
    // The first request has exactly these three fields and no paging fields.
    EXPECT_EQ(sent[0].form, (std::map<std::string, std::string>{
                                {"borrowEid", "BV2612011"}, {"minMoney", "5000"}, {"rel", "useRed"}}));
    for (const char* title : {"满减红包", "分享红包", "加息券", "满减红包说明", "确定"})
        EXPECT_TRUE(driver.hasText(title)) << title;
    // R30001 (50, from 5000) and R30002 (20, from 2000), then the link row.
    ASSERT_EQ(rows(), 3);
    EXPECT_EQ(idAt(0), "R30001");
    EXPECT_EQ(card(0)->lblLuckMoney->text, "50元");
    EXPECT_TRUE(card(0)->imvSelect->isHidden());
    auto link = std::dynamic_pointer_cast<LookUnuseLuckyBagCell>(driver.scrollToRow(table(), {0, 2}));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->btn->currentTitle(), "查看不可用红包 >");
    shot("chooser-full-cut");
}

TEST_F(SelectLuckyMoneyTest, AFullCutEnvelopeWithShareEnvelopesOrACouponAloneIsHandedBack) {
    open();
    // The full-cut envelope is single: a second tap takes it back, a third chooses it again.
    tapEnvelope("R30001");
    EXPECT_TRUE(marked("R30001"));
    tapEnvelope("R30002");
    EXPECT_TRUE(marked("R30002"));
    EXPECT_FALSE(marked("R30001"));
    tapEnvelope("R30002");
    EXPECT_FALSE(marked("R30002"));
    // An un-chosen full-cut slot holds "" rather than a record.
    EXPECT_EQ(chooser->arrSelect[0], "");
    tapEnvelope("R30001");
    EXPECT_TRUE(marked("R30001"));

    showTab("分享红包");
    auto shareRequest = service->requests(rewardstest::kRedList).back();
    // The share tab asks for redType 8, 10 records per page, starting at page 1.
    EXPECT_EQ(shareRequest.field("redType"), "8");
    EXPECT_EQ(shareRequest.field("numPerPage"), "10");
    EXPECT_EQ(shareRequest.field("pageNum"), "1");
    // The envelopes are tapped in reverse list order so that the handed order can be checked
    // against the list.
    tapEnvelope("R30012");
    tapEnvelope("R30011");
    EXPECT_TRUE(marked("R30011"));
    EXPECT_TRUE(marked("R30012"));
    shot("chooser-share");

    // Back on the full-cut tab the earlier choice is still marked.
    showTab("满减红包");
    EXPECT_TRUE(marked("R30001"));

    ASSERT_TRUE(driver.tapText("确定"));
    ASSERT_EQ(handed.size(), 1u);
    const auto& selection = handed[0];
    // The selection has three slots: index 0 is the full-cut slot with "type" and "lucky", index 1
    // is the array of share envelopes, and index 2 is the coupon, where "" means none.
    ASSERT_EQ(selection.size(), 3u);
    EXPECT_EQ(base::text(selection[0], "type"), "0");
    EXPECT_EQ(base::text(base::entry(selection[0], "lucky"), "redEnvelopID"), "R30001");
    // Share envelopes in the list's order, not the order they were chosen in.
    EXPECT_EQ(ids(selection[1]), (std::vector<std::string>{"R30011", "R30012"}));
    EXPECT_EQ(selection[2], "");
    driver.advance(1.0);
    // After "确定" the chooser leaves the stack. The advance lets the pop finish.
    EXPECT_NE(topAs<SelectLuckyMoneyVC>(), chooser);
}

TEST_F(SelectLuckyMoneyTest, ACouponReplacesTheEnvelopesAndAnEnvelopeReplacesTheCoupon) {
    open();
    tapEnvelope("R30001");
    showTab("分享红包");
    tapEnvelope("R30011");
    showTab("加息券");
    auto couponRequest = service->requests(kCouponList).back();
    EXPECT_EQ(couponRequest.form, (std::map<std::string, std::string>{
                                      {"numPerPage", "10"}, {"pageNum", "1"}, {"rel", "useCoupon"}}));
    EXPECT_TRUE(driver.hasText("加息券说明"));
    tapEnvelope("C40001");
    EXPECT_TRUE(marked("C40001"));
    showTab("分享红包");
    EXPECT_FALSE(marked("R30011"));
    showTab("满减红包");
    EXPECT_FALSE(marked("R30001"));

    // Then a full-cut envelope drops the coupon.
    tapEnvelope("R30002");
    showTab("加息券");
    EXPECT_FALSE(marked("C40001"));
    tapEnvelope("C40002");

    ASSERT_TRUE(driver.tapText("确定"));
    ASSERT_EQ(handed.size(), 1u);
    // After a coupon is chosen the full-cut slot is "" and the share slot is an empty array; only
    // the coupon is handed.
    EXPECT_EQ(handed[0][0], "");
    EXPECT_EQ(handed[0][1], base::Value::array());
    EXPECT_EQ(base::text(handed[0][2], "redEnvelopID"), "C40002");
}

TEST_F(SelectLuckyMoneyTest, NothingChosenHandsTwoEmptySlotsAndAnEmptyArrayAndTheBackButtonHandsNothing) {
    open();
    // A double tap hands the selection over once.
    ASSERT_TRUE(driver.tapText("确定"));
    // The result of the second tap is ignored, because the chooser may already be leaving.
    driver.tapText("确定");
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], base::Value::array({"", base::Value::array(), ""}));
    driver.advance(1.0);

    open();
    tapEnvelope("R30001");
    // popVC leaves without calling the block, so `handed` keeps only the first open's entry.
    chooser->popVC();
    driver.advance(1.0);
    EXPECT_EQ(handed.size(), 1u);
}

TEST_F(SelectLuckyMoneyTest, TheUnusableListShowsItsCardsTakesNoChoiceAndAPullBringsTheUsableListBack) {
    open();
    tapEnvelope("R30001");
    ASSERT_TRUE(driver.tapText("查看不可用红包 >"));
    // The unusable list is asked for with rel "usedRed". It has no rules button and no link row.
    ASSERT_TRUE(waitFor([&] { return rows() == 3; }));
    EXPECT_EQ(service->requests(rewardstest::kRedList).back().field("rel"), "usedRed");
    EXPECT_FALSE(driver.hasText("满减红包说明"));
    EXPECT_FALSE(driver.findTextContaining("查看不可用"));
    // R30003 (not for this amount), R30004 (expired) and R30005 (used).
    ASSERT_EQ(rows(), 3);
    EXPECT_EQ(card(rowOf("R30005"))->imvBg->image, AppImages::named("used"));
    EXPECT_EQ(card(rowOf("R30004"))->imvBg->image, AppImages::named("outDate"));
    EXPECT_EQ(card(rowOf("R30004"))->lblLuckMoney->textColor, LuckMoneyCell::unusableAmountColor());
    shot("chooser-unusable");
    // A tap on an unusable card marks nothing and leaves the earlier full-cut choice in
    // arrSelect[0].
    tapEnvelope("R30004");
    for (int row = 0; row < rows(); ++row)
        EXPECT_TRUE(card(row)->imvSelect->isHidden());
    EXPECT_EQ(base::text(base::entry(chooser->arrSelect[0], "lucky"), "redEnvelopID"), "R30001");

    // A pull-down on the unusable list reloads the usable list (rel "useRed") with the choice
    // still marked.
    pullDown();
    settle();
    EXPECT_EQ(service->requests(rewardstest::kRedList).back().field("rel"), "useRed");
    EXPECT_TRUE(driver.hasText("满减红包说明"));
    ASSERT_EQ(rows(), 3);
    EXPECT_TRUE(marked("R30001"));
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(card(row)->imvBg->image, AppImages::named("luckyMoneyBg"));
        EXPECT_EQ(card(row)->lblLuckMoney->textColor, LuckMoneyCell::amountColor());
    }
}

TEST_F(SelectLuckyMoneyTest, ShareEnvelopesComePageByPageAndTheChosenOnesAreHandedInListOrder) {
    arrangeShareEnvelopes(25);
    open();
    showTab("分享红包");
    // 25 envelopes at 10 per page come in pages 1, 2 and 3 as 10 + 10 + 5.
    EXPECT_EQ(chooser->arrDataSource.size(), 10u);
    for (int page = 2; page <= 3; ++page) {
        pullUp();
        settle();
        EXPECT_EQ(service->requests(rewardstest::kRedList).back().field("pageNum"), std::to_string(page));
    }
    ASSERT_EQ(chooser->arrDataSource.size(), 25u);
    size_t before = service->requests(rewardstest::kRedList).size();
    // Once all 25 are loaded, a pull-up sends no request and only shows the toast.
    pullUp();
    EXPECT_TRUE(toastShowing("没有更多红包信息"));
    settle();
    EXPECT_EQ(service->requests(rewardstest::kRedList).size(), before);
    letToastsGo();

    tapEnvelope("S22");
    tapEnvelope("S04");
    ASSERT_TRUE(driver.tapText("确定"));
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(ids(handed[0][1]), (std::vector<std::string>{"S04", "S22"}));
}

TEST_F(SelectLuckyMoneyTest, AFailedNextPageIsAskedForAgainAndAFullCutPullUpSendsNothing) {
    arrangeShareEnvelopes(15);
    open();
    // The full-cut list is one page.
    size_t before = service->requests(rewardstest::kRedList).size();
    // The full-cut list is not paged, so a pull-up sends nothing.
    pullUp();
    EXPECT_TRUE(toastShowing("没有更多红包信息"));
    settle();
    EXPECT_EQ(service->requests(rewardstest::kRedList).size(), before);
    letToastsGo();

    showTab("分享红包");
    auto fault = service::Fault::withStatus(500);
    // times = 1 makes only the next red-list request fail. The page-2 request fails, the list
    // keeps its 10 rows, and the next pull-up asks for page 2 again and gets the remaining 5.
    fault.times = 1;
    service->setFault(rewardstest::kRedList, fault);
    pullUp();
    ASSERT_TRUE(waitFor([&] { return toastShowing("服务器返回了错误的状态"); }));
    settle();
    EXPECT_EQ(chooser->arrDataSource.size(), 10u);
    letToastsGo();
    pullUp();
    settle();
    EXPECT_EQ(service->requests(rewardstest::kRedList).back().field("pageNum"), "2");
    EXPECT_EQ(chooser->arrDataSource.size(), 15u);
}

TEST_F(SelectLuckyMoneyTest, AReplyForAListTheUserHasLeftIsDropped) {
    open();
    auto slow = service::Fault::delay(1.0);
    slow.times = 1;
    // Only the share tab's request is delayed. It stays out while the test moves on to the coupon
    // tab.
    service->setFault(rewardstest::kRedList, slow);
    {
        const auto slowAnswer = driver.whileAnswersAreOut();
        ASSERT_TRUE(driver.tapText("分享红包"));
        driver.advance(0.1);
        showTab("加息券");
    }
    // Two requests: the first full-cut list and the held share request.
    ASSERT_TRUE(waitFor([&] { return service->requests(rewardstest::kRedList).size() == 2; }));
    // The late answer lands; it changes nothing.
    ASSERT_TRUE(landAnswers());
    driver.advance(0.5);
    EXPECT_EQ(chooser->selectIndex, 2);
    ASSERT_EQ(chooser->arrDataSource.size(), 2u);
    // An id starting with "C" shows that the list is still the coupon one.
    EXPECT_EQ(idAt(0).substr(0, 1), "C");
    EXPECT_FALSE(toastShowing("暂无数据"));
}

TEST_F(SelectLuckyMoneyTest, ChoicesFollowTheEnvelopeWhenAReloadChangesTheOrder) {
    open();
    tapEnvelope("R30001");
    ASSERT_EQ(rowOf("R30001"), 0);
    service->service().withApi([](service::Api& api) {
        auto& list = (*api.store.user(TestService::kDemoPhone))["redEnvelopes"];
        // Swapping the first two stored envelopes makes the reload return R30001 second. The mark
        // follows the id, not the row.
        std::swap(list[0], list[1]);
    });
    pullDown();
    settle();
    ASSERT_EQ(rowOf("R30001"), 1);
    EXPECT_TRUE(marked("R30001"));
    EXPECT_FALSE(marked("R30002"));
}

TEST_F(SelectLuckyMoneyTest, EmptyListsShowTheLinkRowAndTheShareTabSaysSo) {
    // The fault has no times, so every red-list answer is the empty detailList.
    service->setFault(
        rewardstest::kRedList,
        service::Fault::withBody(R"({"code":"0","message":"成功","result":{"detailList":[]}})"));
    open();
    EXPECT_EQ(rows(), 1);
    // The empty full-cut tab shows only the link row and no "暂无数据" toast. The share tab does show
    // it.
    EXPECT_FALSE(toastShowing("暂无数据"));
    showTab("分享红包");
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(toastShowing("暂无数据"));
    letToastsGo();
    // Without page figures a pull-up only says there is no more.
    size_t before = service->requests(rewardstest::kRedList).size();
    pullUp();
    EXPECT_TRUE(toastShowing("没有更多红包信息"));
    EXPECT_EQ(service->requests(rewardstest::kRedList).size(), before);
    // The list springs back before the test ends.
    settle();
}

TEST_F(SelectLuckyMoneyTest, AFailedLoadIsToastedAndKeepsTheChoices) {
    open();
    tapEnvelope("R30001");
    // Status 0 makes the reload fail with the disconnection toast and leaves only the link row.
    // The choice survives into the next good reload.
    QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 0;
    pullDown();
    ASSERT_TRUE(waitFor([&] { return toastShowing("网络连接已断开"); }));
    settle();
    QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
    EXPECT_EQ(rows(), 1);
    letToastsGo();
    pullDown();
    settle();
    EXPECT_TRUE(marked("R30001"));
}

TEST_F(SelectLuckyMoneyTest, SwipesMoveBetweenTabsWithinTheThree) {
    open();
    gfx::Point mid = driver.centerOf(table());
    auto swipe = [&](bool left) {
        // left = true drags from right to left, which moves to the next tab.
        driver.swipe({mid.x + (left ? 120 : -120), mid.y}, {mid.x + (left ? -120 : 120), mid.y}, 4, 0.1);
        settle();
    };
    swipe(false);
    EXPECT_EQ(chooser->selectIndex, 0);
    // A swipe toward a tab before the first leaves selectIndex at 0 and adds no transition.
    EXPECT_TRUE(table().layer.transitions.empty());
    swipe(true);
    EXPECT_EQ(chooser->selectIndex, 1);
    ASSERT_EQ(table().layer.transitions.size(), 1u);
    EXPECT_EQ(table().layer.transitions[0].type, "push");
    EXPECT_EQ(table().layer.transitions[0].subtype, "fromRight");
    EXPECT_EQ(table().layer.transitions[0].duration, 0.5);
    swipe(true);
    EXPECT_EQ(chooser->selectIndex, 2);
    swipe(true);
    // Past the third tab the index stays at 2 and no transition is added.
    EXPECT_EQ(chooser->selectIndex, 2);
    EXPECT_EQ(table().layer.transitions.size(), 2u);
    swipe(false);
    EXPECT_EQ(chooser->selectIndex, 1);
    EXPECT_EQ(table().layer.transitions.back().subtype, "fromLeft");
    EXPECT_TRUE(chooser->interactivePopDisabled);
}

TEST_F(SelectLuckyMoneyTest, TheRulesButtonOpensTheTabsRulesPage) {
    open();
    showTab("分享红包");
    ASSERT_TRUE(driver.tapText("分享红包说明"));
    auto web = waitForTop<CommonWebVC>(1.0);
    ASSERT_TRUE(web);
    EXPECT_EQ(web->title(), "分享红包说明");
    // Each tab's rules button opens CommonWebVC with that tab's title and rules path.
    EXPECT_EQ(web->strWebUrl(), "/appcontent/config/share_red_desc.app");
}

} // namespace
