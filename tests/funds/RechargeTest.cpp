// The recharge screen against the stand-in: the fee and expected balance as the amount is typed,
// the order opened by the code request and confirmed by the commit, the order following the amount,
// the client checks, refusals and faults that keep the form, and one request per intent.
#include "FundsTestSupport.h"

#include "MyBankListVC.h"
#include "MyRechareVC.h"
#include "QXStatus/QXNetWorkStatus.h"
#include "base/NotificationCenter.h"
#include "ui/Button.h"

namespace fundstest {
namespace {

using testsupport::TestService;

// The recharge information load that open() waits on. Its account block carries the minimum and
// the fee tiers the screen reads, as in the hand-built answer of the slow-information test.
constexpr const char* kRechargeInfoPath = "/appUserAccount/toRecharge.app";
// Answers the code request with the order the screen keeps in dicRechargeParama (orderId,
// signpay). The commit sends these back as rechargeSerialNo and signpay.
constexpr const char* kRechargeCodePath = "/appUserAccount/fyApiRechargesendSms.app";
constexpr const char* kCommitPath = "/appUserAccount/fyApiRecharge.app";

class RechargeTest : public FundsTest {
protected:
    // Counts every rechargeSuccess post during the test. Tests expect exactly one per completed
    // recharge and none after a refusal.
    void SetUp() override {
        FundsTest::SetUp();
        observation_ = base::NotificationCenter::defaultCenter().addObserver(
            "rechargeSuccess", [this](const base::Notification&) { ++rechargeSuccessPosts; });
    }
    void TearDown() override {
        // The network flag is process-wide and one test sets it to 0. It is put back to 1 here so
        // later tests do not start with a disconnected network.
        QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
        // Clearing the token before the base teardown ends this fixture's observation, whose
        // handler captures this.
        observation_ = {};
        FundsTest::TearDown();
    }
    std::shared_ptr<MyRechareVC> openRecharge() {
        return open(std::make_shared<MyRechareVC>(), kRechargeInfoPath);
    }
    void typeAmount(const std::shared_ptr<MyRechareVC>& screen, const std::string& amount) {
        // Emptying the field with setText first makes the typed text replace the earlier amount.
        // The typing still goes through the field's input filter, so the shown text can differ
        // from the typed one.
        auto field = screen->tfInput.lock();
        field->setText("");
        driver.type(field, amount);
    }
    void typeCode(const std::shared_ptr<MyRechareVC>& screen, const std::string& code) {
        auto field = screen->tfCode.lock();
        field->setText("");
        driver.type(field, code);
    }
    // Taps the code button and waits for the answer.
    void requestCode(const std::shared_ptr<MyRechareVC>& screen) {
        // Counting sends before the tap lets the wait tell this answer from earlier ones.
        // Requiring no loading indicator means the screen has applied the answer when this
        // returns.
        size_t before = sent(kRechargeCodePath);
        ASSERT_TRUE(driver.tap(screen->btnCode.lock()));
        ASSERT_TRUE(waitFor([&] { return sent(kRechargeCodePath) > before && !anyLoading(); }));
    }
    bool codeButtonTouchable(const std::shared_ptr<MyRechareVC>& screen) {
        // While the countdown runs, the code button is disabled through userInteractionEnabled.
        return screen->btnCode.lock()->userInteractionEnabled;
    }

    int rechargeSuccessPosts{0};

private:
    base::NotificationCenter::Token observation_;
};

TEST_F(RechargeTest, ThousandYuanWithItsFeeIsConfirmedByTheCodeAndThePagePopsAfterTwoSeconds) {
    startAsDemoUserOnMyTab();
    auto root = selectedStack()->topViewController();
    auto screen = openRecharge();
    EXPECT_EQ(screen->title(), "充值");
    EXPECT_EQ(textOf(screen->lblMoneyRest), "52360.85");
    EXPECT_EQ(textOf(screen->lblMinRechargeMoney), "本次最小充值金额100元");
    EXPECT_TRUE(driver.hasText("充值说明"));

    // 1000 yuan falls in the 0.2 % tier, so the fee is 2.00. The arrival is balance plus amount
    // minus fee: 52360.85 + 1000 − 2.00 = 53358.85, shown with thousands separators.
    typeAmount(screen, "1000");
    EXPECT_EQ(textOf(screen->lblFee), "2.00元");
    EXPECT_EQ(textOf(screen->lblAfterBalance), "充值到账金额53,358.85元");

    requestCode(screen);
    auto code = lastSent(kRechargeCodePath);
    EXPECT_EQ(code.field("rechargeMoney"), "1000");
    EXPECT_EQ(code.field("rechargeFee"), "2.00");
    EXPECT_EQ(textOf(screen->lblSendCodeMark), "短信验证码已发送至 ****8000");
    EXPECT_EQ(textOf(screen->lblCode), "60S");
    // The button takes one colour the moment the code is sent and another after the countdown's
    // first tick.
    EXPECT_EQ(screen->btnCode.lock()->backgroundColor, MyRechareVC::codeColor());
    EXPECT_FALSE(codeButtonTouchable(screen));
    driver.advance(1.0);
    EXPECT_EQ(textOf(screen->lblCode), "59S");
    EXPECT_EQ(screen->btnCode.lock()->backgroundColor, MyRechareVC::countingColor());
    // The order exists only once the code answer has arrived. The commit below must send its
    // orderId and signpay.
    EXPECT_FALSE(base::text(screen->dicRechargeParama, "orderId").empty());

    typeCode(screen, kCode);
    shot("recharge-fee-countdown");
    ASSERT_TRUE(driver.tap(screen->btnRechare.lock()));
    ASSERT_TRUE(waitForToast("充值成功"));
    auto commit = lastSent(kCommitPath);
    EXPECT_EQ(commit.field("smsCode"), kCode);
    EXPECT_EQ(commit.field("rechargeSerialNo"), base::text(screen->dicRechargeParama, "orderId"));
    EXPECT_EQ(commit.field("signpay"), base::text(screen->dicRechargeParama, "signpay"));
    EXPECT_EQ(rechargeSuccessPosts, 1);
    // The server balance rises by amount minus fee, the same figure the screen promised before the
    // commit.
    EXPECT_EQ(serverBalance(TestService::kDemoPhone), base::Amount::parse("53358.85"));

    // The page pops between 1.9 s and 2.1 s after the success. The extra 0.5 s gives the pop time
    // to reach the root.
    driver.advance(1.9);
    EXPECT_EQ(topAs<MyRechareVC>(), screen);
    driver.advance(0.2);
    driver.advance(0.5);
    EXPECT_EQ(selectedStack()->topViewController(), root);
}

TEST_F(RechargeTest, FeeFollowsTheTiersHalfUpToTheFenAndTheFieldTakesOnlyAmounts) {
    startAsDemoUserOnMyTab();
    auto screen = openRecharge();
    // The stand-in's table: below 1000 yuan 0.3 %, below 50000 yuan 0.2 %, from there 0.1 %.
    struct Case {
        const char* typed;
        const char* shown;
        const char* fee;
        const char* after;
    };
    // Each row gives the typed text, what the field keeps, the fee and the arrival. For 15 yuan:
    // 15 × 0.3 % = 0.045, rounded half up to 0.05, and 52360.85 + 15 − 0.05 = 52375.80. The field
    // keeps two decimals at most (1.234 → 1.23), refuses a digit after a leading zero (01 → 0) and
    // a leading dot (.5 → 5), and keeps a trailing dot. It takes no tenth digit, so 1234567890 →
    // 123456789, with fee 123456.789 → 123456.79.
    const Case cases[] = {
        {"999.99", "999.99", "3.00元", "充值到账金额53,357.84元"},
        {"1000", "1000", "2.00元", "充值到账金额53,358.85元"},
        {"49999.99", "49999.99", "100.00元", "充值到账金额102,260.84元"},
        {"50000", "50000", "50.00元", "充值到账金额102,310.85元"},
        {"15", "15", "0.05元", "充值到账金额52,375.80元"}, // 4.5 fen rounds up
        {"1.234", "1.23", "0.00元", "充值到账金额52,362.08元"},
        {"01", "0", "0.00元", "充值到账金额52,360.85元"},
        {".5", "5", "0.02元", "充值到账金额52,365.83元"},
        {"12.", "12.", "0.04元", "充值到账金额52,372.81元"},
        {"1234567890", "123456789", "123456.79元", "充值到账金额123,385,693.06元"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        typeAmount(screen, c.typed);
        EXPECT_EQ(screen->tfInput.lock()->text(), c.shown);
        EXPECT_EQ(textOf(screen->lblFee), c.fee);
        EXPECT_EQ(textOf(screen->lblAfterBalance), c.after);
    }
    // Deleting always passes; an emptied field shows no fee and the balance as it is.
    typeAmount(screen, "12.34");
    // Two deletions leave the trailing dot, and the next three empty the field exactly.
    driver.deleteBackward(screen->tfInput.lock(), 2);
    EXPECT_EQ(screen->tfInput.lock()->text(), "12.");
    driver.deleteBackward(screen->tfInput.lock(), 3);
    EXPECT_EQ(screen->tfInput.lock()->text(), "");
    // An empty amount counts as zero: the fee is 0.00 and the arrival equals the balance.
    EXPECT_EQ(textOf(screen->lblFee), "0.00元");
    EXPECT_EQ(textOf(screen->lblAfterBalance), "充值到账金额52,360.85元");
}

TEST_F(RechargeTest, AmountIsCheckedAgainstTheMinimumBeforeAnyRequest) {
    startAsDemoUserOnMyTab();
    auto screen = openRecharge();
    // Both buttons check the amount before sending, so an empty field gives the same toast from
    // either and nothing goes out.
    ASSERT_TRUE(driver.tap(screen->btnCode.lock()));
    EXPECT_TRUE(toastShowing("充值金额不能为空"));
    ASSERT_TRUE(driver.tap(screen->btnRechare.lock()));
    EXPECT_TRUE(toastShowing("充值金额不能为空"));
    typeAmount(screen, "99.99");
    // Waits out the toast, which takes touches while it shows, so the next tap reaches the button.
    driver.advance(2.0);
    ASSERT_TRUE(driver.tap(screen->btnCode.lock()));
    EXPECT_TRUE(toastShowing("充值金额不能小于最小充值金额100元"));
    ASSERT_TRUE(driver.tap(screen->btnRechare.lock()));
    // Neither button sends while the amount is under the minimum.
    EXPECT_EQ(sent(kRechargeCodePath), 0u);
    EXPECT_EQ(sent(kCommitPath), 0u);

    // The minimum itself passes.
    driver.advance(2.0);
    // Exactly 100 passes the minimum check. Its fee is 100 × 0.3 % = 0.30.
    typeAmount(screen, "100");
    requestCode(screen);
    EXPECT_EQ(lastSent(kRechargeCodePath).field("rechargeFee"), "0.30");
    EXPECT_EQ(textOf(screen->lblCode), "60S");
}

// Typing drops the order (the amount shown is the one recharged), but not the code's minute: one
// SMS a minute however the amount is typed.
TEST_F(RechargeTest, ChangingTheAmountDropsTheOrderButTheCodeButtonWaitsItsMinute) {
    startAsDemoUserOnMyTab();
    auto screen = openRecharge();
    typeAmount(screen, "1000");
    requestCode(screen);
    ASSERT_FALSE(codeButtonTouchable(screen));
    // Five seconds into the countdown, so the amount change below finds it at 55 s.
    driver.advance(5.0);

    typeAmount(screen, "2000");
    // The new amount empties the order. The countdown keeps its remaining seconds and keeps the
    // button disabled.
    EXPECT_TRUE(screen->dicRechargeParama.empty());
    EXPECT_FALSE(codeButtonTouchable(screen));
    EXPECT_EQ(textOf(screen->lblCode), "55S");
    EXPECT_EQ(textOf(screen->lblSendCodeMark), "请在倒计时结束后再次获取验证码");
    // A tap and a direct call to the handler both send nothing while the countdown runs. One
    // second later the count of code requests is still one.
    driver.tap(screen->btnCode.lock());
    screen->btnGetCode();
    driver.advance(1.0);
    EXPECT_EQ(sent(kRechargeCodePath), 1u);
    shot("recharge-amount-changed-while-counting");

    // A commit without an order is refused by the service.
    typeCode(screen, kCode);
    ASSERT_TRUE(driver.tap(screen->btnRechare.lock()));
    ASSERT_TRUE(waitForToast("充值订单不存在，请重新获取验证码"));
    // With no order, the commit goes out with an empty serial number. The service refuses it and
    // the balance stays the same.
    EXPECT_EQ(lastSent(kCommitPath).field("rechargeSerialNo"), "");
    EXPECT_EQ(serverBalance(TestService::kDemoPhone), base::Amount::parse("52360.85"));
    EXPECT_EQ(rechargeSuccessPosts, 0);

    // The countdown ends in its time; then a code opens an order for the amount shown.
    driver.advance(55.0);
    EXPECT_TRUE(codeButtonTouchable(screen));
    EXPECT_EQ(textOf(screen->lblCode), "重发");
    EXPECT_EQ(textOf(screen->lblSendCodeMark), "请点击按钮再次获取验证码");
    // The code field still holds kCode from before. The fresh order is for 2000 at the 0.2 % tier,
    // fee 4.00, so the balance becomes 52360.85 + 2000 − 4.00 = 54356.85.
    requestCode(screen);
    EXPECT_EQ(sent(kRechargeCodePath), 2u);
    EXPECT_EQ(lastSent(kRechargeCodePath).field("rechargeMoney"), "2000");
    EXPECT_EQ(lastSent(kRechargeCodePath).field("rechargeFee"), "4.00");
    // Lets any toast from the code answer go before the tap.
    driver.advance(2.0);
    ASSERT_TRUE(driver.tap(screen->btnRechare.lock()));
    ASSERT_TRUE(waitForToast("充值成功"));
    EXPECT_EQ(serverBalance(TestService::kDemoPhone), base::Amount::parse("54356.85"));
}

// The service receives the amount as the user typed it; every check and the fee use its value.
TEST_F(RechargeTest, TheAmountGoesAsTyped) {
    startAsDemoUserOnMyTab();
    auto screen = openRecharge();
    // 1000.50 × 0.2 % = 2.001, which rounds to 2.00. The request still carries the typed text with
    // its trailing zero.
    typeAmount(screen, "1000.50");
    EXPECT_EQ(textOf(screen->lblFee), "2.00元");
    requestCode(screen);
    EXPECT_EQ(lastSent(kRechargeCodePath).field("rechargeMoney"), "1000.50");
}

TEST_F(RechargeTest, WrongCodeIsRefusedAndKeepsTheFormForTheRightOne) {
    startAsDemoUserOnMyTab();
    auto screen = openRecharge();
    typeAmount(screen, "1000");
    requestCode(screen);
    // The code field takes ten characters at most.
    typeCode(screen, "12345678901");
    // The eleventh character is refused.
    EXPECT_EQ(screen->tfCode.lock()->text(), "1234567890");
    typeCode(screen, "111111");
    ASSERT_TRUE(driver.tap(screen->btnRechare.lock()));
    ASSERT_TRUE(waitForToast("验证码错误"));
    // 2.5 s is past the point where a success pops the page. Still being on top shows the refusal
    // does not pop, and both fields keep their text.
    driver.advance(2.5);
    EXPECT_EQ(topAs<MyRechareVC>(), screen);
    EXPECT_EQ(screen->tfInput.lock()->text(), "1000");
    EXPECT_EQ(screen->tfCode.lock()->text(), "111111");
    EXPECT_EQ(rechargeSuccessPosts, 0);

    typeCode(screen, kCode);
    ASSERT_TRUE(driver.tap(screen->btnRechare.lock()));
    ASSERT_TRUE(waitForToast("充值成功"));
    // Both the refused commit and the accepted one reached the service.
    EXPECT_EQ(sent(kCommitPath), 2u);
}

TEST_F(RechargeTest, DoubleTapsSendOneCodeRequestAndOneCommit) {
    startAsDemoUserOnMyTab();
    auto screen = openRecharge();
    typeAmount(screen, "1000");
    // The second touch arrives while the first request is under way.
    ASSERT_TRUE(driver.tap(screen->btnCode.lock()));
    // The direct call to the handler stands for a second touch that arrives before the first
    // answer. The count of code requests stays at one.
    screen->btnGetCode();
    ASSERT_TRUE(waitFor([&] { return !screen->dicRechargeParama.empty(); }));
    EXPECT_EQ(sent(kRechargeCodePath), 1u);

    typeCode(screen, kCode);
    ASSERT_TRUE(driver.tap(screen->btnRechare.lock()));
    // The same double touch on the commit. Only one commit is counted below.
    screen->btnRecharge();
    ASSERT_TRUE(waitForToast("充值成功"));
    // After the success too, until the screen leaves.
    screen->btnRecharge();
    driver.advance(0.5);
    EXPECT_EQ(sent(kCommitPath), 1u);
    EXPECT_EQ(rechargeSuccessPosts, 1);
    EXPECT_EQ(serverBalance(TestService::kDemoPhone), base::Amount::parse("53358.85"));
}

TEST_F(RechargeTest, FailedCodeRequestsStartNoCountdownAndLeaveTheButtonUsable) {
    startAsDemoUserOnMyTab();
    auto screen = openRecharge();
    typeAmount(screen, "1000");
    // With the shared network status set to disconnected, the tap shows a toast at once and no
    // countdown starts.
    QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 0;
    ASSERT_TRUE(driver.tap(screen->btnCode.lock()));
    ASSERT_TRUE(waitForToast("网络连接已断开"));
    EXPECT_EQ(textOf(screen->lblSendCodeMark), "请点击按钮再次获取验证码");
    EXPECT_TRUE(codeButtonTouchable(screen));
    EXPECT_EQ(textOf(screen->lblCode), "获取验证码");
    QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;

    // The code request gets a 500 answer. requestCode still waits for it to go out, but no order
    // is kept and the button stays usable.
    service->setFault(kRechargeCodePath, service::Fault::withStatus(500));
    // Waits out the disconnected-network toast before the next tap.
    driver.advance(2.0);
    requestCode(screen);
    EXPECT_TRUE(codeButtonTouchable(screen));
    EXPECT_TRUE(screen->dicRechargeParama.empty());
    service->clearFaults();
    driver.advance(2.0);

    // A commit without an order still goes out and shows the service's refusal.
    typeCode(screen, kCode);
    ASSERT_TRUE(driver.tap(screen->btnRechare.lock()));
    ASSERT_TRUE(waitForToast("充值订单不存在，请重新获取验证码"));
    // Waits until the single commit has been answered. The checks below then show that the refusal
    // leaves the screen and amount in place.
    ASSERT_TRUE(waitFor([&] { return sent(kCommitPath) == 1 && !anyLoading(); }));
    driver.advance(2.5);
    EXPECT_EQ(topAs<MyRechareVC>(), screen);
    EXPECT_EQ(screen->tfInput.lock()->text(), "1000");
}

TEST_F(RechargeTest, TheFeeIsComputedWhenTheInformationArrivesAfterTyping) {
    startAsDemoUserOnMyTab();
    // A hand-built information answer: minimum 100, then rates of 0.3 below 1000, 0.2 below 50000
    // and 0.1 above, all in percent. It is delivered 0.5 s late.
    auto slow = service::Fault::withBody(
        R"({"code":"0","message":"成功","result":{"userType":0,"account":{"recharge_ys_min_money":"100",)"
        R"("recharge_fee_19_1_money":"1000","recharge_fee_19_1_fee":"0.3","recharge_fee_19_2_money":"50000",)"
        R"("recharge_fee_19_2_fee":"0.2","recharge_fee_19_3_fee":"0.1"}}})");
    slow.delaySeconds = 0.5;
    service->setFault(kRechargeInfoPath, slow);
    auto screen = std::make_shared<MyRechareVC>();
    {
        const auto slowAnswer = driver.whileAnswersAreOut();
        push(screen);
        // Typed while the information is on its way (the keyboard was up before the overlay).
        auto field = screen->tfInput.lock();
        field->becomeFirstResponder();
        driver.type(field, "1000");
        // The information has not arrived yet, so no fee has been computed.
        EXPECT_EQ(textOf(screen->lblFee), "0.00元");
    }
    // The fee for the amount already typed is computed when the information lands, with no further
    // typing.
    ASSERT_TRUE(waitFor([&] { return textOf(screen->lblFee) == "2.00元"; }));
    EXPECT_EQ(textOf(screen->lblAfterBalance), "充值到账金额53,358.85元");
}

// A fee table whose rate has more digits than any product of it fits: the fee is refused (shown as
// none), not wrapped around into some other figure.
TEST_F(RechargeTest, AFeeThatDoesNotFitIsRefusedNotWrapped) {
    startAsDemoUserOnMyTab();
    // Rewrites the real answer so every amount from 2 yuan on uses a rate whose product with
    // 123456789 does not fit.
    service->setFault(kRechargeInfoPath, service::Fault::rewritten([](const base::Value& answer) {
                          base::Value out = answer;
                          auto& account = out["result"]["account"];
                          account["recharge_fee_19_1_money"] = "1";
                          account["recharge_fee_19_2_money"] = "2";
                          account["recharge_fee_19_3_fee"] = "9999999999999.9999999999999999";
                          return out;
                      }));
    auto screen = openRecharge();
    typeAmount(screen, "123456789");
    // The fee is refused and shown as 0.00. The arrival is balance plus amount: 52360.85 +
    // 123456789 = 123509149.85.
    EXPECT_EQ(textOf(screen->lblFee), "0.00元");
    EXPECT_EQ(textOf(screen->lblAfterBalance), "充值到账金额123,509,149.85元");
    // A rate that fits still gives its fee.
    typeAmount(screen, "100");
    // 100 × 9999999999999.9999999999999999 % = 9999999999999.999…, which rounds half up to
    // 10000000000000.00.
    EXPECT_EQ(textOf(screen->lblFee), "10000000000000.00元");
}

TEST_F(RechargeTest, FromThePurchaseConfirmationASuccessReturnsToTheSecondScreenOfTheStack) {
    startAsDemoUserOnMyTab();
    // The stack of the purchase road: root, product screen, confirmation, recharge.
    auto detail = std::make_shared<MyBankListVC>();
    push(detail);
    push(std::make_shared<MyBankListVC>());
    auto screen = std::make_shared<MyRechareVC>();
    // Marks the screen as reached from a purchase, which changes where the success returns to.
    screen->isInvestJump = true;
    open(screen, kRechargeInfoPath);
    typeAmount(screen, "1000");
    requestCode(screen);
    typeCode(screen, kCode);
    ASSERT_TRUE(driver.tap(screen->btnRechare.lock()));
    ASSERT_TRUE(waitForToast("充值成功"));
    driver.advance(2.1);
    driver.advance(0.5);
    EXPECT_EQ(selectedStack()->topViewController(), detail);
}

TEST_F(RechargeTest, PhonesOfSevenCharactersOrFewerAreShownWhole) {
    // The mask puts four asterisks before the characters from the eighth on. Eleven characters
    // keep the last four and eight keep only the last one.
    EXPECT_EQ(MyRechareVC::maskedPhone("13800138000"), "****8000");
    EXPECT_EQ(MyRechareVC::maskedPhone("12345678"), "****8");
    EXPECT_EQ(MyRechareVC::maskedPhone("1234567"), "1234567");
    EXPECT_EQ(MyRechareVC::maskedPhone(""), "");
}

} // namespace
} // namespace fundstest
