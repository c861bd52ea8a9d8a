// The assets detail opened from the My page's figures: the stand-in's breakdown grouped with two
// decimals, the experience money only while it is in use, "0.00" for a missing figure, dates and
// counts as sent, and a failed load that keeps the zeros and says why.
#include "MyPageTestSupport.h"

#include "CommonWebVC.h"
#include "MyAssetsDetailVC.h"
#include "MyAssetsFourCell.h"
#include "MyAssetsSecondCell.h"
#include "MyAssetsThirdCell.h"
#include "MyAssetsTopCell.h"
#include "UnknownOutcome.h"
#include "ui/ProgressHUD.h"

namespace fundstest {
namespace {

class AssetsDetailTest : public MyPageFixture {
protected:
    // Opens the assets detail from the logged-in My page and lets its load end.
    std::shared_ptr<MyAssetsDetailVC> openAssets() {
        EXPECT_TRUE(driver.tapText("账户总额(元)"));
        auto assets = waitForTop<MyAssetsDetailVC>();
        EXPECT_TRUE(assets);
        if (assets) {
            EXPECT_TRUE(advanceUntil(0.3, [&] { return !assets->progressHud->isShowing(); }));
            driver.advance(0.5);
        }
        return assets;
    }
    void answerMoneyLogOnce(const base::Value& result) {
        auto fault = service::Fault::withBody(
            base::Value{{"code", "0"}, {"message", "成功"}, {"result", result}}.dump());
        fault.times = 1;
        service->setFault(kMoneyLog, fault);
    }
    std::shared_ptr<MyAssetsSecondCell> secondRow(int row) const {
        auto assets = topAs<MyAssetsDetailVC>();
        return assets ? std::dynamic_pointer_cast<MyAssetsSecondCell>(
                            assets->tbvAssets->cellForRowAtIndexPath({0, row}))
                      : nullptr;
    }
    std::shared_ptr<MyAssetsFourCell> fourthRow(int row) const {
        auto assets = topAs<MyAssetsDetailVC>();
        return assets ? std::dynamic_pointer_cast<MyAssetsFourCell>(
                            assets->tbvAssets->cellForRowAtIndexPath({1, row}))
                      : nullptr;
    }
};

TEST_F(AssetsDetailTest, TheDemoUsersBreakdownIsGroupedAndCaptioned) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    auto assets = openAssets();
    ASSERT_TRUE(assets);
    EXPECT_EQ(service->requests(kMoneyLog).size(), 1u);
    for (const char* text : {"资产明细", "总资产(元)", "体验金(元)", "体验金收益(元)", "总利息(元)",
                             "可用余额(元)", "冻结总额(元)", "待收总额(元)", "待收利息(元)",
                             "最近待收金额(元)", "最近待收时间", "收款中的项目", "52,360.85"})
        EXPECT_TRUE(driver.hasText(text)) << text;
    // The accumulated income is shown twice, both times under its own caption.
    EXPECT_EQ(driver.findAllText("累计收益(元)").size(), 2u);
    auto third = driver.find<MyAssetsThirdCell>();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->lblAllowBalance->text, "52,360.85");
    EXPECT_EQ(third->lblAccumulateProfit->text, secondRow(2)->lbllblExperienceProfit->text);
    shot("assets-detail");
}

TEST_F(AssetsDetailTest, FiguresFollowTheReply) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    answerMoneyLogOnce({{"allMoney", "1234567.5"},
                        {"experienceMoneyStatus", "0"},
                        {"useExperienceMoney", "1"},
                        {"experienceMoney", "5000"},
                        {"accumulatedIncome", ""},
                        {"waitTime", "2027-01-05"},
                        {"repossessedCount", "3"},
                        {"repayTime", "20270105"}});
    auto assets = openAssets();
    ASSERT_TRUE(assets);
    EXPECT_EQ(driver.find<MyAssetsTopCell>()->lblTotalAssets->text, "1,234,567.50");
    EXPECT_EQ(secondRow(1)->lblExperienceMoney->text, "5,000.00");
    EXPECT_EQ(secondRow(1)->lbllblExperienceProfit->text, "0.00"); // "rateMoney" missing
    EXPECT_EQ(secondRow(2)->lbllblExperienceProfit->text, "");     // present but empty
    EXPECT_EQ(fourthRow(0)->lblRecentlyDueInDate->text, "2027-01-05");
    EXPECT_EQ(fourthRow(0)->lblPayeeProject->text, "3");
    EXPECT_EQ(fourthRow(1)->lblDueInTotal->text, "0.00"); // "allRapayMoney" missing
    EXPECT_EQ(fourthRow(1)->lblRecentlyDueInDate->text, "20270105");
    assets->popVC();
    driver.advance(1.0);

    // Experience money not in use shows zero whatever it holds.
    for (const auto& [status, use] : {std::pair{"1", "1"}, std::pair{"0", "0"}}) {
        answerMoneyLogOnce(
            {{"experienceMoneyStatus", status}, {"useExperienceMoney", use}, {"experienceMoney", "5000"}});
        assets = openAssets();
        ASSERT_TRUE(assets);
        EXPECT_EQ(secondRow(1)->lblExperienceMoney->text, "0.00") << status << use;
        assets->popVC();
        driver.advance(1.0);
    }
}

TEST_F(AssetsDetailTest, AFailedLoadKeepsTheZerosAndSaysWhy) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    auto fault = service::Fault::withBody(base::Value{{"code", "1"}, {"message", "资产查询失败"}}.dump());
    fault.times = 1;
    service->setFault(kMoneyLog, fault);
    EXPECT_TRUE(driver.tapText("账户总额(元)"));
    // The refusal's toast shows for a while once the screen is in.
    auto assets = waitForTop<MyAssetsDetailVC>(0.5);
    ASSERT_TRUE(assets);
    ASSERT_TRUE(advanceUntil(0.3, [&] { return driver.hasText("资产查询失败"); }));
    EXPECT_FALSE(assets->progressHud->isShowing());
    EXPECT_EQ(driver.find<MyAssetsTopCell>()->lblTotalAssets->text, "0.00");
    EXPECT_EQ(fourthRow(0)->lblDueInTotal->text, "0.00");
    EXPECT_EQ(fourthRow(0)->lblRecentlyDueInDate->text, "");
}

// The first load is slow; an outcome not known elsewhere meanwhile makes the screen load again when
// it shows again. The newer answer lands; the older, coming last, never does.
TEST_F(AssetsDetailTest, ASlowFirstLoadNeverLandsOverTheReloadAfterAnUnknownOutcome) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    testsupport::AnswerGate gate;
    auto older = gate.fault(1);
    older.rewrite = [](const base::Value& answer) {
        std::string text = answer.dump();
        for (size_t at; (at = text.find("52360.85")) != std::string::npos;)
            text.replace(at, 8, "11.11");
        return base::Value::parse(text);
    };
    service->setFault(kMoneyLog, older);
    {
        const auto out = driver.whileAnswersAreOut();
        EXPECT_TRUE(driver.tapText("账户总额(元)"));
        auto assets = waitForTop<MyAssetsDetailVC>();
        ASSERT_TRUE(assets);
        ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
        UnknownOutcome::happened();
        assets->qxPushViewController(std::make_shared<CommonWebVC>(), true);
        driver.advance(0.6);
        topAs<CommonWebVC>()->popVC();
        driver.advance(0.6);
        ASSERT_EQ(topAs<MyAssetsDetailVC>(), assets);
        ASSERT_TRUE(waitFor([&] { return service->requests(kMoneyLog).size() == 2; }));
        ASSERT_TRUE(advanceUntil(0.3, [&] { return driver.hasText("52,360.85"); }))
            << "the reload did not land";
    }
    gate.release();
    landAnswers();
    driver.advance(0.5);
    EXPECT_TRUE(driver.hasText("52,360.85"));
    EXPECT_FALSE(driver.findTextContaining("11.11")) << "the older answer landed over the newer";
}

} // namespace
} // namespace fundstest
