// The older single-envelope chooser against the stand-in: the usable list for a product and an
// amount, a chosen envelope handed over, the empty choice on leaving, the unusable list asked for
// by its state alone, and a pull-down back to the usable list that drops what was still coming.
#include "RewardsTestSupport.h"

#include "AppMain.h"
#include "BaseViewController.h"
#include "CommonWebVC.h"
#include "LLLockViewController.h"
#include "LookUnuseLuckyBagCell.h"
#include "LuckMoneyCell.h"
#include "LuckMoneyVC.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/RefreshHeader.h"
#include "ui/TableView.h"

namespace {

constexpr const char* kUnusable = "/appBorrowTender/getNoRedList.app";

class LuckMoneyVCTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        launch();
        loginSkippingGesturePrompt();
        ASSERT_TRUE(driver.tapText("投资"));
        driver.advance(0.5);
    }

    // Opens the chooser for 10000 yuan of a product, as a purchase would, and waits for its list.
    std::shared_ptr<LuckMoneyVC> open() {
        chooser = std::make_shared<LuckMoneyVC>();
        chooser->borrowEid = "BV2612011";
        chooser->minMoney = "10000";
        chooser->actionBlock1 = [this](const base::Value& choice) { handed.push_back(choice); };
        auto top = std::dynamic_pointer_cast<BaseViewController>(selectedStack()->topViewController());
        top->qxPushViewController(chooser, true);
        EXPECT_TRUE(advanceUntil(0.6, [&] { return !service->requests(rewardstest::kRedList).empty(); }));
        EXPECT_TRUE(advanceUntil(0.5, [&] { return !chooser->refreshHeader->isRefreshing(); }));
        driver.advance(0.5);
        return chooser;
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& record : chooser->arrDataSource)
            out.push_back(base::text(record, "redEnvelopID"));
        return out;
    }
    // An answer one second late listing two envelopes.
    static service::Fault slowList(const char* first, const char* second) {
        base::Value list = base::Value::array();
        for (const char* id : {first, second})
            list.push_back({{"redEnvelopID", id}, {"red_money", "10"}, {"title", "红包"}});
        base::Value body = base::Value::object();
        body["code"] = "0";
        body["result"] = base::Value::object();
        body["result"]["detailList"] = list;
        auto fault = service::Fault::withBody(body.dump());
        fault.delaySeconds = 1.0;
        fault.times = 1;
        return fault;
    }
    void pullDown() {
        chooser->tbvMain->setContentOffset({0, 0});
        driver.pull(*chooser->tbvMain, 150);
    }
    void tapBack() {
        const auto& left = selectedStack()->navigationBar().leftViews();
        ASSERT_FALSE(left.empty());
        ASSERT_TRUE(driver.tap(left.back()));
        driver.advance(0.6);
    }

    std::shared_ptr<LuckMoneyVC> chooser;
    std::vector<base::Value> handed;
};

TEST_F(LuckMoneyVCTest, AUsableEnvelopeIsHandedOverAndTheBackButtonHandsTheEmptyChoice) {
    auto screen = open();
    EXPECT_EQ(screen->title(), "红包");
    const auto asked = service->requests(rewardstest::kRedList).front();
    EXPECT_EQ(asked.field("borrowEid"), "BV2612011");
    EXPECT_EQ(asked.field("minMoney"), "10000");
    EXPECT_EQ(asked.field("rel"), "useRed");
    EXPECT_EQ(ids(), (std::vector<std::string>{"R30001", "R30002"}));
    // The records, then the link row.
    EXPECT_EQ(screen->tbvMain->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(driver.hasText("红包使用说明"));
    EXPECT_TRUE(driver.hasText("查看不可用红包 >"));
    shot("unlinked-luck-money");

    ASSERT_TRUE(driver.tapRow(*screen->tbvMain, {0, 1}));
    driver.advance(0.6);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(base::text(handed[0], "redEnvelopID"), "R30002");
    EXPECT_NE(topScreen(), screen);

    // Leaving by the back button hands the empty choice.
    handed.clear();
    screen = open();
    tapBack();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], (base::Value{{"redEnvelopID", ""}, {"red_money", ""}}));
    EXPECT_NE(topScreen(), screen);
}

TEST_F(LuckMoneyVCTest, TheUnusableListIsAskedForByItsStateAloneAndCannotBeChosen) {
    auto screen = open();
    ASSERT_TRUE(driver.tapText("查看不可用红包 >"));
    ASSERT_TRUE(advanceUntil(0.5, [&] { return screen->isUnuse; }));
    driver.advance(0.3);
    const auto asked = service->requests(kUnusable);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().form, (std::map<std::string, std::string>{{"rel", "usedRed"}}));
    EXPECT_FALSE(ids().empty());
    // No link row under the unusable list, and its records cannot be chosen.
    EXPECT_EQ(screen->tbvMain->numberOfRowsInSection(0), int(ids().size()));
    EXPECT_FALSE(driver.hasText("查看不可用红包 >"));
    shot("unlinked-luck-money-unusable");
    ASSERT_TRUE(driver.tapRow(*screen->tbvMain, {0, 0}));
    driver.advance(0.6);
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(topScreen(), screen);

    // A pull-down returns to the usable list: the unusable rows go at once, before any answer.
    service->setFault(rewardstest::kRedList, slowList("R30001", "R30002"));
    {
        const auto slowAnswer = driver.whileAnswersAreOut();
        pullDown();
        ASSERT_TRUE(advanceUntil(0.5, [&] { return service->requests(rewardstest::kRedList).size() == 2; }));
        EXPECT_FALSE(screen->isUnuse);
        EXPECT_TRUE(screen->arrDataSource.empty());
        EXPECT_EQ(screen->tbvMain->numberOfRowsInSection(0), 1);
    }
    ASSERT_TRUE(advanceUntil(0.5, [&] { return ids() == std::vector<std::string>{"R30001", "R30002"}; }));
    service->clearFaults();

    // The rules page.
    driver.advance(0.5);
    ASSERT_TRUE(driver.tapText("红包使用说明"));
    auto web = waitForTop<CommonWebVC>(1.0);
    ASSERT_TRUE(web);
    EXPECT_EQ(web->strTitle(), "红包使用说明");
    EXPECT_EQ(web->strWebUrl(), "/appcontent/config/red_env_pro.app");
}

TEST_F(LuckMoneyVCTest, AnUnusableListStillComingIsDroppedByAPullDown) {
    auto screen = open();
    service->setFault(kUnusable, slowList("R30004", "R30005"));
    ASSERT_TRUE(driver.tapText("查看不可用红包 >"));
    driver.settle();
    pullDown();
    ASSERT_TRUE(advanceUntil(
        0.5, [&] { return service->requests(rewardstest::kRedList).size() == 2 && !ids().empty(); }));
    // The late answer lands; it changes nothing.
    ASSERT_TRUE(landAnswers());
    driver.advance(0.5);
    EXPECT_FALSE(screen->isUnuse);
    EXPECT_EQ(ids(), (std::vector<std::string>{"R30001", "R30002"}));

    // A failure of the usable list shows its message and stops the strip.
    service->setFault(rewardstest::kRedList,
                      service::Fault::withBody(R"({"code":"1","message":"红包暂不可用"})"));
    pullDown();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return driver.hasText("红包暂不可用"); }));
    EXPECT_FALSE(screen->refreshHeader->isRefreshing());
}

TEST_F(LuckMoneyVCTest, ItOpensByItsClassName) {
    auto screen = std::dynamic_pointer_cast<LuckMoneyVC>(brevantoMakeScreen("LuckMoneyVC"));
    ASSERT_TRUE(screen);
    selectedStack()->pushViewController(screen, false);
    driver.advance(0.5);
    EXPECT_EQ(topScreen(), screen);
    EXPECT_EQ(screen->title(), "红包");
}

} // namespace
