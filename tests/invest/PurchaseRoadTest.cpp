// The purchase road end to end, as the demo user walks it: products bought with envelopes, with a
// rate coupon after a wrong trade password, a directed product and a transfer item, and the balance
// shown afterwards lower by exactly what was paid.
#include "PurchaseTestSupport.h"

#include "InputTradePwdVC.h"
#include "InvestConfirmVC.h"
#include "InvestConfirmView.h"
#include "InvestDetailVC.h"
#include "InvestVC.h"
#include "MyModifyVerificationEmailVC.h"
#include "SelectLuckyMoneyVC.h"
#include "ui/Label.h"
#include "ui/RefreshHeader.h"
#include "ui/TableView.h"

namespace investtest {
namespace {

using testsupport::TestService;

class PurchaseRoadTest : public PurchaseTest {
protected:
    // Finds the row of `id` (under `key`) on the invest tab's list, paging on as a person would,
    // taps it and then "购买" on the detail.
    void buyFromInvestTab(const std::string& key, const std::string& id) {
        ASSERT_TRUE(driver.tapText("投资"));
        auto invest = waitForTop<InvestVC>(1.0);
        ASSERT_TRUE(invest);
        bool transfers = key == "borrowTransId";
        ASSERT_TRUE(driver.tapText(transfers ? "转让" : "项目"));
        auto rowOf = [&] {
            for (size_t i = 0; i < invest->arrDataSource.size(); ++i)
                if (base::text(invest->arrDataSource[i], key) == id) return int(i);
            return -1;
        };
        ASSERT_TRUE(advanceUntil(0.5, [&] {
            return !invest->arrDataSource.empty() &&
                   base::text(invest->arrDataSource[0], "borrowTransId").empty() != transfers;
        }));
        for (int page = 1; rowOf() < 0 && page < 10; ++page) {
            size_t before = invest->arrDataSource.size();
            invest->tbvMain->setContentOffset(invest->tbvMain->maxContentOffset());
            driver.settle();
            driver.pull(*invest->tbvMain, -150);
            driver.advance(0.3);
            ASSERT_TRUE(waitFor([&] { return invest->arrDataSource.size() > before; })) << id;
        }
        ASSERT_GE(rowOf(), 0) << id;
        ASSERT_TRUE(driver.tapRow(*invest->tbvMain, {0, rowOf()}));
        auto detail = waitForTop<InvestDetailVC>(1.0);
        ASSERT_TRUE(detail);
        ASSERT_TRUE(advanceUntil(0.5, [&] { return !detail->dictParm.empty(); }));
        driver.advance(0.5);
        ASSERT_TRUE(driver.tapText("购买"));
        driver.advance(0.6);
    }
    // The confirmation of a product, reached from the invest tab through the detail.
    std::shared_ptr<InvestConfirmVC> openConfirmation(const std::string& borrowEid) {
        buyFromInvestTab("borrowEid", borrowEid);
        return topAs<InvestConfirmVC>();
    }
    // The transfer item's trade-password step, reached from the invest tab through the detail.
    std::shared_ptr<InputTradePwdVC> openTransfer(const std::string& transferId) {
        buyFromInvestTab("borrowTransId", transferId);
        return topAs<InputTradePwdVC>();
    }
    // Waits for the chooser's list and taps the envelope `id`.
    void chooseEnvelope(const std::shared_ptr<SelectLuckyMoneyVC>& chooser, const std::string& id) {
        ASSERT_TRUE(waitFor([&] {
            for (const auto& r : chooser->arrDataSource)
                if (base::text(r, "redEnvelopID") == id) return true;
            return false;
        })) << id;
        driver.advance(0.5);
        for (size_t i = 0; i < chooser->arrDataSource.size(); ++i)
            if (base::text(chooser->arrDataSource[i], "redEnvelopID") == id) {
                ASSERT_TRUE(driver.tapRow(*chooser->tbvMain, {0, int(i)})) << id;
                return;
            }
    }
    void buyWithTradePassword(const std::string& password, const std::string& toast) {
        auto trade = topAs<InputTradePwdVC>();
        ASSERT_TRUE(trade);
        auto field = trade->inputPwd.lock();
        field->setText("");
        driver.type(field, password);
        ASSERT_TRUE(driver.tapText("确定"));
        ASSERT_TRUE(waitForToast(toast)) << ::testing::PrintToString(toasts());
    }
    // Back at the tab's root after `seconds`, not before.
    void expectRootAfter(double seconds) {
        driver.advance(seconds - 0.1);
        EXPECT_GT(selectedStack()->viewControllers().size(), 1u);
        driver.advance(0.2);
        driver.advance(NavigationSlide);
        EXPECT_EQ(selectedStack()->viewControllers().size(), 1u);
    }
    static constexpr double NavigationSlide = 0.5;
};

TEST_F(PurchaseRoadTest, TheDemoUserBuysWithEnvelopesACouponADirectedProductAndATransferItem) {
    startAsDemoUser();
    const base::Amount start = serverBalance(TestService::kDemoPhone);
    EXPECT_EQ(start, base::Amount::parse("52360.85").value());

    // 5000 yuan of a bill product with the 50 yuan full-cut envelope and two share envelopes.
    auto confirmation = openConfirmation("BV2612011");
    ASSERT_TRUE(confirmation);
    EXPECT_TRUE(driver.hasText("账户余额(剩余￥52360.85)"));
    driver.type(confirmation->vInvest->tfMoney, "5000");
    ASSERT_TRUE(driver.tapText("选择可用红包"));
    auto chooser = waitForTop<SelectLuckyMoneyVC>(1.0);
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(advanceUntil(0.5, [&] { return sent("/appBorrowTender/getRedList.app") > 0; }));
    EXPECT_EQ(lastSent("/appBorrowTender/getRedList.app").field("minMoney"), "5000");
    chooseEnvelope(chooser, "R30001");
    ASSERT_TRUE(driver.tapText("分享红包"));
    chooseEnvelope(chooser, "R30011");
    chooseEnvelope(chooser, "R30012");
    ASSERT_TRUE(driver.tapText("确定"));
    ASSERT_EQ(waitForTop<InvestConfirmVC>(1.0), confirmation);
    EXPECT_TRUE(driver.hasText("65元红包"));
    EXPECT_TRUE(driver.hasText("可用红包详情: 满减红包:50 分享红包:10元 5元 "));
    ASSERT_TRUE(driver.tapText("确认支付￥4935.00"));
    ASSERT_TRUE(waitForTop<InputTradePwdVC>(1.0));
    buyWithTradePassword(TestService::kDemoTradePassword, "投资成功");
    auto tender = lastSent(kTenderPath);
    EXPECT_EQ(tender.field("tenderAmount"), "4935.00");
    EXPECT_EQ(tender.field("tenderAmountShow"), "5000");
    EXPECT_EQ(tender.field("eRedId"), "R30001");
    EXPECT_EQ(tender.field("shareRedIds"), "R30011,R30012,");
    EXPECT_EQ(tender.field("eCouponId"), "");
    expectRootAfter(1.0);
    base::Amount paid = base::Amount::parse("4935.00").value();

    // 2000 yuan of a factoring product with a 1.5% coupon, after one wrong trade password.
    confirmation = openConfirmation("BV2612021");
    ASSERT_TRUE(confirmation);
    driver.type(confirmation->vInvest->tfMoney, "2000");
    ASSERT_TRUE(driver.tapText("选择可用红包"));
    chooser = waitForTop<SelectLuckyMoneyVC>(1.0);
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(driver.tapText("加息券"));
    chooseEnvelope(chooser, "C40001");
    ASSERT_TRUE(driver.tapText("确定"));
    ASSERT_EQ(waitForTop<InvestConfirmVC>(1.0), confirmation);
    EXPECT_TRUE(driver.hasText("0元红包"));
    ASSERT_TRUE(driver.tapText("确认支付￥2000.00"));
    ASSERT_TRUE(waitForTop<InputTradePwdVC>(1.0));
    buyWithTradePassword("111111", "支付密码错误");
    EXPECT_EQ(serverBalance(TestService::kDemoPhone), start - paid);
    driver.advance(2.0);
    buyWithTradePassword(TestService::kDemoTradePassword, "投资成功");
    EXPECT_EQ(lastSent(kTenderPath).field("eCouponId"), "C40001");
    expectRootAfter(1.0);
    paid += base::Amount::fromYuan(2000);

    // The directed product with its password.
    confirmation = openConfirmation("BV2612046");
    ASSERT_TRUE(confirmation);
    driver.type(confirmation->vInvest->tfMoney, "10000");
    ASSERT_TRUE(driver.tapText("确认支付￥10000.00"));
    auto trade = waitForTop<InputTradePwdVC>(1.0);
    ASSERT_TRUE(trade);
    driver.type(trade->tfFixBidPwd.lock(), "8888");
    buyWithTradePassword(TestService::kDemoTradePassword, "投资成功");
    EXPECT_EQ(lastSent(kTenderPath).field("tenderPassword"), "8888");
    expectRootAfter(1.0);
    paid += base::Amount::fromYuan(10000);

    // A transfer item, back at the root after 2.0 s.
    trade = openTransfer("TR26120101");
    ASSERT_TRUE(trade);
    buyWithTradePassword(TestService::kDemoTradePassword, "购买成功");
    paid += base::Amount::parse(trade->actionMoney).value();
    expectRootAfter(2.0);

    // The balance shown afterwards is lower by exactly what was paid.
    const base::Amount left = start - paid;
    EXPECT_EQ(serverBalance(TestService::kDemoPhone), left);
    confirmation = openConfirmation("BV2612011");
    ASSERT_TRUE(confirmation);
    EXPECT_TRUE(driver.hasText("账户余额(剩余￥" + left.toString() + ")")) << left.toString();
    shot("confirmation-after-purchases");
}

TEST_F(PurchaseRoadTest, WithoutAPayPasswordBothRoadsLeadToTheVerificationStepForOne) {
    // The new user, once certified with a card at the service, still has no pay password.
    certifyNewUserAtTheService();
    startAs(TestService::kNewUserPhone);
    auto expectVerificationStep = [&] {
        auto step = topAs<MyModifyVerificationEmailVC>();
        ASSERT_TRUE(step);
        EXPECT_EQ(step->strTypeVC, "trade");
        EXPECT_EQ(step->strNavtitle, "手机验证");
        EXPECT_EQ(step->strPhone, TestService::kNewUserPhone);
    };

    // A product: the confirmation says so and opens the step 2.0 s later.
    auto confirmation = openConfirmation("BV2612011");
    ASSERT_TRUE(confirmation);
    driver.type(confirmation->vInvest->tfMoney, "1000");
    ASSERT_TRUE(driver.tapText("确认支付￥1000.00"));
    EXPECT_TRUE(toastShowing("还没有设置支付密码，请先去设置支付密码"));
    driver.advance(2.6);
    expectVerificationStep();
    EXPECT_EQ(sent(kTenderPath), 0u);
    selectedStack()->popToRootViewController(false);
    driver.advance(0.5);

    // A transfer item: the service answers 303, and the step follows 1.0 s later.
    auto trade = openTransfer("TR26120101");
    ASSERT_TRUE(trade);
    buyWithTradePassword("123456", "请先设置支付密码");
    driver.advance(1.6);
    expectVerificationStep();
}

} // namespace
} // namespace investtest
