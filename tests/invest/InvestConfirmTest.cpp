// The purchase confirmation as a person uses it: the amount field's rules and limits, invest all,
// the envelope choice and the amount to pay, and what the confirm button hands to the
// trade-password step.
#include "PurchaseTestSupport.h"

#include "BenRequest.h"
#include "CommonWebVC.h"
#include "InputTradePwdVC.h"
#include "InvestConfirmVC.h"
#include "InvestConfirmView.h"
#include "MyModifyVerificationEmailVC.h"
#include "MyRechareVC.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace investtest {
namespace {

using testsupport::TestService;

// A detail answer with the figures the form reads.
base::Value detail(const std::string& available, const std::string& remaining,
                   const std::string& maximum = "0", const std::string& minimum = "100",
                   const std::string& bidKind = "1") {
    // The product id is fixed, and tenderPassword "0" keeps every case non-directed. In the
    // invest-all cases a maximum of "0" leaves the balance and the remaining amount as the only
    // limits.
    return base::Value{{"avalableMoney", available},
                       {"borrowEid", "BV2612011"},
                       {"borrowInfo",
                        {{"minAmount", minimum},
                         {"balanceMoney", remaining},
                         {"maxAmount", maximum},
                         {"bidKind", bidKind},
                         {"tenderPassword", "0"}}}};
}

class InvestConfirmTest : public PurchaseTest {
protected:
    // Asserts only that the pushed screen is on top; each caller still checks the pointer.
    std::shared_ptr<InvestConfirmVC> open(const base::Value& dictParm) {
        auto screen = std::make_shared<InvestConfirmVC>();
        screen->dictParm = dictParm;
        push(screen);
        EXPECT_EQ(topAs<InvestConfirmVC>(), screen);
        return screen;
    }
    std::shared_ptr<ui::TextField> field(const std::shared_ptr<InvestConfirmVC>& screen) {
        return screen->vInvest->tfMoney;
    }
    std::string toPay(const std::shared_ptr<InvestConfirmVC>& screen) {
        return screen->vInvest->lblSubmit->text;
    }
    // Types `text` into the amount field as a person would.
    void typeAmount(const std::shared_ptr<InvestConfirmVC>& screen, const std::string& text) {
        driver.type(field(screen), text);
    }
    void confirm(const std::shared_ptr<InvestConfirmVC>& screen) {
        ASSERT_TRUE(driver.tap(screen->vInvest->lblSubmit));
    }
    // A selection as the chooser hands it over.
    static base::Value envelope(const std::string& id, const std::string& money) {
        return base::Value{{"redEnvelopID", id}, {"red_money", money}, {"title", "红包"}};
    }
    static base::Value coupon(const std::string& id, const std::string& rate) {
        return base::Value{{"redEnvelopID", id}, {"rise_rate", rate}, {"title", "加息券"}};
    }
};

TEST_F(InvestConfirmTest, AmountFieldTakesWholeYuanWithinTheLimitsAndShowsTheAmountToPay) {
    startAsDemoUser();
    struct Case {
        const char* name;
        std::string before;
        base::utf16::Range range;
        std::string replacement;
        std::string after;
        std::string alertMessage; // "" when no alert comes up
    } cases[] = {
        {"a first 0", "", {0, 0}, "0", "", ""},
        {"a first digit", "", {0, 0}, "5", "5", ""},
        {"a point", "5", {1, 0}, ".", "5", ""},
        {"a 0 before 100", "100", {0, 0}, "0", "0100", ""},
        {"deleting the only digit", "1", {0, 1}, "", "", ""},
        {"deleting the 1 of 10", "10", {0, 1}, "", "10", ""},
        {"up to the balance", "100", {3, 0}, "0", "1000", ""},
        {"over the balance", "1000", {4, 0}, "1", "1000", "账户余额不足，请先充值"},
        {"over what is left, and the balance", "", {0, 0}, "60000", "", "投资金额大于标剩余可投金额"},
    };
    auto screen = open(detail("1000.50", "50000"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(toPay(screen), "确认支付￥0.00");
    EXPECT_EQ(field(screen)->placeholder, "100元起投,剩余50000元可投");
    shot("confirmation");
    EXPECT_TRUE(driver.hasText("账户余额(剩余￥1000.50)"));
    for (const auto& c : cases) {
        auto tf = field(screen);
        tf->setText(c.before);
        tf->becomeFirstResponder();
        tf->replace(c.range, c.replacement);
        EXPECT_EQ(tf->text(), c.after) << c.name;
        if (c.alertMessage.empty()) {
            EXPECT_FALSE(alert()) << c.name;
        } else {
            ASSERT_TRUE(alert()) << c.name;
            EXPECT_EQ(alert()->message, c.alertMessage) << c.name;
            // Each message carries its own tag.
            EXPECT_EQ(alert()->tag, c.alertMessage == "账户余额不足，请先充值" ? 10000 : 20000);
            // Dismissed without animation, then given time to leave, so the next case starts with
            // no alert up.
            alert()->dismissWithClickedButtonIndex(0, false);
            driver.advance(0.5);
        }
    }
    // What an accepted change shows, and the button's state with it.
    field(screen)->setText("");
    typeAmount(screen, "1000");
    EXPECT_EQ(toPay(screen), "确认支付￥1000.00");
    EXPECT_TRUE(screen->vInvest->btnSubmit->userInteractionEnabled);
    EXPECT_EQ(screen->vInvest->btnSubmit->backgroundColor, InvestConfirmView::enabledColor());
    // The figure after "确认支付￥" is orange.
    ASSERT_FALSE(screen->vInvest->lblSubmit->runs.empty());
    // "确认支付￥" is five UTF-16 units, so the orange run starts at 5.
    EXPECT_EQ(screen->vInvest->lblSubmit->runs.back().location, 5u);
    // Four deletions empty "1000". The amount to pay drops to 0.00 and the button turns off.
    driver.deleteBackward(field(screen), 4);
    EXPECT_EQ(field(screen)->text(), "");
    EXPECT_EQ(toPay(screen), "确认支付￥0.00");
    EXPECT_FALSE(screen->vInvest->btnSubmit->userInteractionEnabled);
    EXPECT_EQ(screen->vInvest->btnSubmit->backgroundColor, InvestConfirmView::disabledColor());
}

TEST_F(InvestConfirmTest, TheFourteenthDigitIsRefused) {
    startAsDemoUser();
    // The limits are set high enough that only the length rule refuses the fourteenth digit: at
    // most 13 digits are kept.
    auto screen = open(detail("99999999999999", "99999999999999"));
    ASSERT_TRUE(screen);
    typeAmount(screen, "12345678901234");
    EXPECT_EQ(field(screen)->text(), "1234567890123");
    EXPECT_EQ(toPay(screen), "确认支付￥1234567890123.00");
}

TEST_F(InvestConfirmTest, BalanceAlertLeadsToTheRechargeScreenAndTheRemainingAlertDoesNot) {
    startAsDemoUser();
    auto screen = open(detail("1000.50", "50000"));
    ASSERT_TRUE(screen);
    // paste returns false when the change is refused, and only then does an alert come up.
    ASSERT_FALSE(driver.paste(field(screen), "60000"));
    ASSERT_TRUE(alert());
    ASSERT_TRUE(driver.tapText("确定"));
    driver.advance(1.0);
    EXPECT_EQ(topAs<InvestConfirmVC>(), screen);

    // 2000 fits within the remaining amount, so only the balance alert comes up.
    ASSERT_FALSE(driver.paste(field(screen), "2000"));
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message, "账户余额不足，请先充值");
    ASSERT_TRUE(driver.tapText("确定"));
    // Time trace: at 0.2 s after confirming the alert the confirmation is still on top; the
    // recharge screen follows within a second, marked as reached from an investment.
    driver.advance(0.2);
    EXPECT_EQ(topAs<InvestConfirmVC>(), screen);
    auto recharge = waitForTop<MyRechareVC>(1.0);
    ASSERT_TRUE(recharge);
    EXPECT_TRUE(recharge->isInvestJump);
}

TEST_F(InvestConfirmTest, InvestAllTakesTheLargestWholeAmountTheLimitsAllow) {
    startAsDemoUser();
    struct Case {
        // Traces: floor(1000.50) gives 1000; a maximum of 500 caps that at 500; a remaining amount
        // of 50000.99 caps 80000 at 50000. A zero balance gives 0, yet the button still takes the
        // invest-all colour.
        std::string available, remaining, maximum, field, toPay;
    } cases[] = {
        {"1000.50", "50000", "0", "1000", "确认支付￥1000.00"},
        {"1000.50", "50000", "500", "500", "确认支付￥500.00"},
        {"80000", "50000.99", "0", "50000", "确认支付￥50000.00"},
        {"0", "50000", "0", "0", "确认支付￥0.00"},
    };
    for (const auto& c : cases) {
        auto screen = open(detail(c.available, c.remaining, c.maximum));
        ASSERT_TRUE(screen);
        ASSERT_TRUE(driver.tapText("全投了 "));
        EXPECT_EQ(field(screen)->text(), c.field) << c.available << " " << c.maximum;
        EXPECT_EQ(toPay(screen), c.toPay);
        EXPECT_TRUE(screen->vInvest->btnSubmit->userInteractionEnabled);
        EXPECT_EQ(screen->vInvest->btnSubmit->backgroundColor, InvestConfirmView::investAllColor());
        screen->popVC();
        driver.advance(1.0);
    }
    // With nothing in the account, confirming answers with the minimum.
    auto screen = open(detail("0", "50000"));
    ASSERT_TRUE(driver.tapText("全投了 "));
    // With 0 filled in, confirming toasts the minimum and stays on the confirmation.
    confirm(screen);
    EXPECT_TRUE(toastShowing("投资金额小于起投金额"));
    driver.advance(1.0);
    EXPECT_EQ(topAs<InvestConfirmVC>(), screen);
}

TEST_F(InvestConfirmTest, TheLastPartOfAProductMayBeBoughtBelowItsMinimumButTakesNoEnvelopes) {
    startAsDemoUser();
    // Only 50 is left on a product with a 100 minimum.
    auto screen = open(detail("1000.50", "50", "0", "100"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver.tapText("选择可用红包"));
    // With no amount, the envelope chooser asks for one. With 50, it refuses as below the minimum,
    // yet confirming still passes 50.
    EXPECT_TRUE(toastShowing("请输入投资金额"));
    // The toast takes the touches while it shows.
    driver.advance(2.0);
    typeAmount(screen, "50");
    ASSERT_TRUE(driver.tapText("选择可用红包"));
    EXPECT_TRUE(toastShowing("投资金额小于起投金额"));
    driver.advance(2.0);
    EXPECT_EQ(topAs<InvestConfirmVC>(), screen);

    confirm(screen);
    auto trade = waitForTop<InputTradePwdVC>(1.0);
    ASSERT_TRUE(trade);
    EXPECT_EQ(base::text(roads::tenderFields(trade->dict), "tenderAmount"), "50.00");
    EXPECT_EQ(base::text(roads::tenderFields(trade->dict), "tenderAmountShow"), "50");
}

TEST_F(InvestConfirmTest, NoviceProductsTakeNoEnvelopes) {
    startAsDemoUser();
    auto screen = open(detail("1000.50", "50000", "0", "100", "12"));
    ASSERT_TRUE(screen);
    typeAmount(screen, "200");
    ASSERT_TRUE(driver.tapText("选择可用红包"));
    EXPECT_TRUE(toastShowing("新手标不能使用红包"));
    driver.advance(1.0);
    EXPECT_EQ(topAs<InvestConfirmVC>(), screen);
}

TEST_F(InvestConfirmTest, AnEnvelopeChoiceIsShownDeductedAndSentWithTheTender) {
    startAsDemoUser();
    struct Case {
        const char* name;
        base::Value selection;
        std::string amount;
        std::string label, summary, toPay;
        std::string tenderAmount, eRedId, shareRedIds, eCouponId;
    } cases[] = {
        {"full-cut, two share envelopes and a coupon",
         base::Value::array({base::Value{{"type", "0"}, {"lucky", envelope("A", "50")}},
                             base::Value::array({envelope("B", "10"), envelope("C", "5")}),
                             coupon("D", "1.5")}),
         "1000", "65元红包", "可用红包详情: 满减红包:50 分享红包:10元 5元 加息券:1.5%", "确认支付￥935.00",
         "935.00", "A", "B,C,", "D"},
        {"a coupon alone", base::Value::array({"", base::Value::array(), coupon("D", "0.5")}), "1000",
         "0元红包", "可用红包详情:加息券:0.5%", "确认支付￥1000.00", "1000.00", "", "", "D"},
        {"a fractional envelope keeps its fen",
         base::Value::array(
             {base::Value{{"type", "0"}, {"lucky", envelope("A", "10.5")}}, base::Value::array(), ""}),
         "1000", "10.5元红包", "可用红包详情: 满减红包:10.5", "确认支付￥989.50", "989.50", "A", "", ""},
        {"envelopes above the amount",
         base::Value::array(
             {base::Value{{"type", "0"}, {"lucky", envelope("A", "50")}}, base::Value::array(), ""}),
         "30", "50元红包", "可用红包详情: 满减红包:50", "确认支付￥0.00", "0.00", "A", "", ""},
    };
    for (const auto& c : cases) {
        auto screen = open(detail("52360.85", "50000", "0", "10"));
        ASSERT_TRUE(screen);
        typeAmount(screen, c.amount);
        screen->envelopeSelectionApplied(c.selection);
        EXPECT_TRUE(driver.hasText(c.label)) << c.name;
        EXPECT_TRUE(driver.hasText(c.summary)) << c.name;
        EXPECT_EQ(toPay(screen), c.toPay) << c.name;
        // Only the first case is captured as a screenshot.
        if (&c == &cases[0]) shot("confirmation-with-envelopes");

        confirm(screen);
        auto trade = waitForTop<InputTradePwdVC>(1.0);
        ASSERT_TRUE(trade) << c.name;
        const base::Value sentDict = roads::tenderFields(trade->dict);
        EXPECT_EQ(base::text(sentDict, "tenderAmount"), c.tenderAmount) << c.name;
        EXPECT_EQ(base::text(sentDict, "tenderAmountShow"), c.amount) << c.name;
        EXPECT_EQ(base::text(sentDict, "eRedId"), c.eRedId) << c.name;
        EXPECT_EQ(base::text(sentDict, "shareRedIds"), c.shareRedIds) << c.name;
        EXPECT_EQ(base::text(sentDict, "eCouponId"), c.eCouponId) << c.name;
        EXPECT_EQ(base::text(sentDict, "borrowId"), "BV2612011") << c.name;
        EXPECT_EQ(base::text(sentDict, "bidKind"), "1") << c.name;
        EXPECT_EQ(base::text(sentDict, "tenderPassword"), "0") << c.name;
        // The tender carries exactly eight fields, whatever the selection.
        EXPECT_EQ(sentDict.size(), 8u) << c.name;
        // Back to the root, so each case opens a fresh confirmation.
        trade->popToRoot();
        driver.advance(1.0);
    }
}

TEST_F(InvestConfirmTest, ChangingTheAmountDropsTheEnvelopeChoiceAndInvestAllKeepsIt) {
    startAsDemoUser();
    auto selection = base::Value::array({base::Value{{"type", "0"}, {"lucky", envelope("A", "50")}},
                                         base::Value::array({envelope("B", "10")}), ""});
    auto screen = open(detail("1000.50", "50000"));
    ASSERT_TRUE(screen);
    typeAmount(screen, "500");
    screen->envelopeSelectionApplied(selection);
    // 500 − 50 − 10 = 440.
    EXPECT_EQ(toPay(screen), "确认支付￥440.00");

    // Invest all keeps the choice and shows what is left to pay.
    ASSERT_TRUE(driver.tapText("全投了 "));
    EXPECT_EQ(field(screen)->text(), "1000");
    EXPECT_TRUE(driver.hasText("60元红包"));
    // The kept choice is deducted from the new amount: 1000 − 60 = 940.
    EXPECT_EQ(toPay(screen), "确认支付￥940.00");

    // A typed change voids it, on screen and in the tender.
    driver.deleteBackward(field(screen));
    EXPECT_EQ(field(screen)->text(), "100");
    EXPECT_FALSE(driver.hasText("60元红包"));
    EXPECT_FALSE(driver.findTextContaining("可用红包详情"));
    EXPECT_EQ(toPay(screen), "确认支付￥100.00");
    confirm(screen);
    auto trade = waitForTop<InputTradePwdVC>(1.0);
    ASSERT_TRUE(trade);
    EXPECT_EQ(base::text(roads::tenderFields(trade->dict), "tenderAmount"), "100.00");
    EXPECT_EQ(base::text(roads::tenderFields(trade->dict), "eRedId"), "");
    EXPECT_EQ(base::text(roads::tenderFields(trade->dict), "shareRedIds"), "");
}

TEST_F(InvestConfirmTest, ADoubleTapOnConfirmOpensOneTradePasswordStep) {
    startAsDemoUser();
    auto screen = open(detail("1000.50", "50000"));
    ASSERT_TRUE(screen);
    typeAmount(screen, "200");
    confirm(screen);
    confirm(screen);
    driver.advance(1.0);
    ASSERT_TRUE(topAs<InputTradePwdVC>());
    // Three screens: the root, the confirmation and a single trade-password step.
    EXPECT_EQ(selectedStack()->viewControllers().size(), 3u);
}

TEST_F(InvestConfirmTest, WithoutAPayPasswordConfirmLeadsToTheVerificationStep) {
    startAs(TestService::kNewUserPhone);
    auto screen = open(detail("1000.50", "50000"));
    ASSERT_TRUE(screen);
    typeAmount(screen, "200");
    confirm(screen);
    EXPECT_TRUE(toastShowing("还没有设置支付密码，请先去设置支付密码"));
    // Time trace: at 1.9 s after the toast the confirmation is still on top; the verification step
    // then follows within a second.
    driver.advance(1.9);
    EXPECT_EQ(topAs<InvestConfirmVC>(), screen);
    auto step = waitForTop<MyModifyVerificationEmailVC>(1.0);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->strTypeVC, "trade");
    EXPECT_EQ(step->strNavtitle, "手机验证");
    EXPECT_EQ(step->strPhone, TestService::kNewUserPhone);
}

TEST_F(InvestConfirmTest, TheAgreementLinkOpensTheQuickPayAgreement) {
    startAsDemoUser();
    auto screen = open(detail("1000.50", "50000"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver.tapText("Tessavon快捷支付协议"));
    auto web = waitForTop<CommonWebVC>(1.0);
    ASSERT_TRUE(web);
    EXPECT_EQ(web->title(), "快捷支付协议");
    // The web screen gets a relative path rather than a full address.
    EXPECT_EQ(web->strWebUrl(), "/appcontent/config/quick_pay_pro.app");
}

} // namespace
} // namespace investtest
