// The withdrawal and its verification step against the stand-in: the card and balance shown, the
// seven checks in order with exact amounts, the code countdown, what the withdrawal sends, the
// return to the root, the refusals that keep the step, and one withdrawal per intent.
#include "FundsTestSupport.h"

#include "MyModifyVerificationEmailVC.h"
#include "MyWithdrawVC.h"
#include "WithDrawPhoneIndentifyVC.h"
#include "base/NotificationCenter.h"
#include "service/TestService.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

namespace fundstest {
namespace {

using testsupport::TestService;

// The withdrawal information load that open() waits on. It supplies the card and the balance
// (strMoneyTotal) that the first screen shows.
constexpr const char* kWithdrawInfoPath = "/appUserAccount/withdraw.app";
constexpr const char* kWithdrawCodePath = "/appUserCorrelation/getSMSVerifyCodeForReset.app";
constexpr const char* kCashPath = "/appUserAccount/applyWithDraw.app";

class WithdrawTest : public FundsTest {
protected:
    void SetUp() override {
        // Counts cashSuccess posts. Tests expect one per accepted withdrawal and none after a
        // refusal.
        FundsTest::SetUp();
        observation_ = base::NotificationCenter::defaultCenter().addObserver(
            "cashSuccess", [this](const base::Notification&) { ++cashSuccessPosts; });
    }
    void TearDown() override {
        observation_ = {};
        FundsTest::TearDown();
    }
    std::shared_ptr<MyWithdrawVC> openWithdraw() {
        return open(std::make_shared<MyWithdrawVC>(), kWithdrawInfoPath);
    }
    // Clears both fields before typing so earlier text does not remain. Typing still passes
    // through each field's input limits.
    void fill(const std::shared_ptr<MyWithdrawVC>& screen, const std::string& amount,
              const std::string& pwd) {
        auto money = screen->tfInputMoney.lock();
        auto password = screen->tfInputTradePwd.lock();
        money->setText("");
        password->setText("");
        driver.type(money, amount);
        driver.type(password, pwd);
    }
    // Fills the first step, taps "下一步" and returns the verification step.
    std::shared_ptr<WithDrawPhoneIndentifyVC> nextStep(const std::string& amount, const std::string& pwd) {
        auto screen = openWithdraw();
        fill(screen, amount, pwd);
        EXPECT_TRUE(driver.tap(screen->btnWithDraw.lock()));
        // Returns null if the verification step is not on top within 1 s, for instance when a
        // check refuses the amount. Callers assert on it.
        return waitForTop<WithDrawPhoneIndentifyVC>(1.0);
    }
    void setServerBalance(const std::string& phone, const std::string& amount) {
        // The store keeps balances in fen, so 600000.00 is stored as 60000000. A phone missing
        // from the store changes nothing.
        int64_t fen = base::Amount::parse(amount)->fen();
        service->service().withApi([&](service::Api& api) {
            if (auto* user = api.store.user(phone)) (*user)["balanceCents"] = fen;
        });
    }
    void typeCode(const std::shared_ptr<WithDrawPhoneIndentifyVC>& step, const std::string& code) {
        auto field = step->tfInput.lock();
        field->setText("");
        driver.type(field, code);
    }
    std::string codeTitle(const std::shared_ptr<WithDrawPhoneIndentifyVC>& step) {
        // The code button shows its countdown in its title rather than in a label.
        return step->btnCode.lock()->currentTitle();
    }

    int cashSuccessPosts{0};

private:
    base::NotificationCenter::Token observation_;
};

TEST_F(WithdrawTest, FiveHundredWithTheTradePasswordAndTheCodeLowersTheBalanceAndReturnsToTheRoot) {
    startAsDemoUserOnMyTab();
    auto root = selectedStack()->topViewController();
    auto screen = openWithdraw();
    EXPECT_EQ(screen->title(), "提现");
    EXPECT_EQ(textOf(screen->lblBankTitle), "招商银行");
    // The card number is masked down to its last four digits.
    EXPECT_EQ(textOf(screen->lblBankNum), "**** **** **** 5678");
    EXPECT_EQ(textOf(screen->lblBankType), "储蓄卡");
    EXPECT_EQ(textOf(screen->lblAccountBalance), "52360.85");
    EXPECT_TRUE(screen->tfInputTradePwd.lock()->secureTextEntry);
    fill(screen, "500", TestService::kDemoTradePassword);
    // The secure field's displayed text must not contain the typed password.
    EXPECT_EQ(screen->tfInputTradePwd.lock()->displayedText().find("123456"), std::string::npos);
    shot("withdraw");

    ASSERT_TRUE(driver.tap(screen->btnWithDraw.lock()));
    auto step = waitForTop<WithDrawPhoneIndentifyVC>(1.0);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->title(), "手机验证");
    EXPECT_EQ(textOf(step->lblTips), "请点击按钮获取验证码");
    EXPECT_EQ(codeTitle(step), "发送");
    // Reaching the verification step sends no code by itself. The first code request waits for a
    // tap.
    EXPECT_EQ(sent(kWithdrawCodePath), 0u);

    ASSERT_TRUE(driver.tap(step->btnCode.lock()));
    // The title and tip change at the tap, before the request has been answered.
    EXPECT_EQ(codeTitle(step), "重发60s");
    EXPECT_EQ(textOf(step->lblTips), "验证码已发送至13800138000，请注意查收");
    ASSERT_TRUE(waitFor([&] { return sent(kWithdrawCodePath) == 1; }));
    // The code-sent toast takes touches until it goes: wait for it before moving the clock on.
    ASSERT_TRUE(waitForToast("验证码已发送，请注意查收"));
    EXPECT_EQ(lastSent(kWithdrawCodePath).field("userPhone"), TestService::kDemoPhone);
    driver.advance(1.0);
    EXPECT_EQ(codeTitle(step), "重发59s");
    EXPECT_FALSE(step->btnCode.lock()->userInteractionEnabled);
    driver.advance(2.0); // the code-sent toast goes
    typeCode(step, kCode);
    shot("withdraw-verification");

    ASSERT_TRUE(driver.tap(step->btnCommit.lock()));
    ASSERT_TRUE(waitForToast("提现申请已提交，预计1-2个工作日到账"));
    auto cash = lastSent(kCashPath);
    EXPECT_EQ(cash.field("cashTotal"), "500");
    // The trade password is sent enciphered, while the code and the phone go as they are.
    EXPECT_EQ(cash.field("payPassword"), TestService::des(TestService::kDemoTradePassword));
    EXPECT_EQ(cash.field("verify"), kCode);
    EXPECT_EQ(cash.field("mobile"), TestService::kDemoPhone);
    EXPECT_EQ(cashSuccessPosts, 1);
    // 52360.85 − 500 = 51860.85, with no fee taken on this road.
    EXPECT_EQ(serverBalance(TestService::kDemoPhone), base::Amount::parse("51860.85"));

    // Between 1.9 s and 2.1 s after the success the road goes back to the root, not just one step.
    // The extra 0.5 s lets that pop finish.
    driver.advance(1.9);
    EXPECT_EQ(topAs<WithDrawPhoneIndentifyVC>(), step);
    driver.advance(0.2);
    driver.advance(0.5);
    EXPECT_EQ(selectedStack()->topViewController(), root);
}

TEST_F(WithdrawTest, TheSevenChecksComeInOrderAndCompareAmountsExactly) {
    startAsDemoUserOnMyTab();
    // A balance above the per-withdrawal maximum (500000), so every check can be met.
    setServerBalance(TestService::kDemoPhone, "600000.00");
    auto screen = openWithdraw();
    ASSERT_EQ(screen->strMoneyTotal, "600000.00");
    struct Case {
        const char* amount;
        const char* pwd;
        const char* toast;
    };
    // Each row fails exactly one check, in this order: amount given, not above the balance, below
    // the maximum, above zero, at least the minimum, password given, password length. 600000.01
    // exceeds the balance and stops there. 600000 equals the balance and reaches the maximum
    // check.
    const Case cases[] = {
        {"", "", "请输入提现金额"},
        {"", "123456", "请输入提现金额"},
        {"600000.01", "", "提现金额不能超过账户余额"},
        {"600000", "", "提现金额必须小于最大提现金额"}, // the whole balance passes, the maximum not
        {"0", "123456", "提现金额必须大于0"},
        {"0.", "123456", "提现金额必须大于0"},
        {"0.00", "123456", "提现金额必须大于0"},
        {"99.99", "123456", "提现金额必须大于最小提现金额"},
        {"100", "", "请输入交易密码"}, // the minimum passes
        {"500000.01", "123456", "提现金额必须小于最大提现金额"},
        {"500000", "", "请输入交易密码"}, // the maximum passes
        {"500", "", "请输入交易密码"},
        {"500", "12345", "请输入6~16位的密码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " / " + c.pwd);
        fill(screen, c.amount, c.pwd);
        ASSERT_EQ(screen->tfInputMoney.lock()->text(), c.amount);
        ASSERT_TRUE(driver.tap(screen->btnWithDraw.lock()));
        // Exactly one toast per tap: the first failing check stops the rest.
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        // Lets the toast go before the next row, since it takes touches.
        driver.advance(2.0);
        EXPECT_EQ(topAs<MyWithdrawVC>(), screen);
    }
    EXPECT_EQ(sent(kWithdrawCodePath), 0u);
    EXPECT_EQ(sent(kCashPath), 0u);
}

TEST_F(WithdrawTest, ThirteenCharacterAmountsCompareToTheFen) {
    startAsDemoUserOnMyTab();
    setServerBalance(TestService::kDemoPhone, "1000000000.00");
    auto screen = openWithdraw();
    // One fen above a ten-digit balance: equal in single precision, refused here.
    fill(screen, "1000000000.01", "123456");
    ASSERT_EQ(screen->tfInputMoney.lock()->text(), "1000000000.01");
    ASSERT_TRUE(driver.tap(screen->btnWithDraw.lock()));
    EXPECT_TRUE(toastShowing("提现金额不能超过账户余额"));
    driver.advance(2.0);
    fill(screen, "1000000000.00", "123456");
    // The whole balance passes the balance check and stops at the maximum of 500000.
    ASSERT_TRUE(driver.tap(screen->btnWithDraw.lock()));
    EXPECT_TRUE(toastShowing("提现金额必须小于最大提现金额"));
}

TEST_F(WithdrawTest, FieldsLimitTheirInputAndTheAllButtonTakesTheBalanceAsSent) {
    startAsDemoUserOnMyTab();
    auto screen = openWithdraw();
    auto money = screen->tfInputMoney.lock();
    // type returns how many characters the field accepted: 13 of 14.
    EXPECT_EQ(driver.type(money, "12345678901234"), 13);
    EXPECT_EQ(money->text(), "1234567890123");
    money->setText("");
    driver.type(money, ".01");
    // The leading dot is refused and then the digit after the leading zero, which leaves 0.
    EXPECT_EQ(money->text(), "0");
    auto pwd = screen->tfInputTradePwd.lock();
    // The password field takes sixteen of the seventeen characters.
    EXPECT_EQ(driver.type(pwd, "12345678901234567"), 16);

    ASSERT_TRUE(driver.tap(screen->btnTotal.lock()));
    // The all button copies the balance text exactly as the service sent it.
    EXPECT_EQ(money->text(), "52360.85");
}

TEST_F(WithdrawTest, WrongCodeIsRefusedAndTheStepStaysForTheRightOne) {
    startAsDemoUserOnMyTab();
    auto step = nextStep("500", TestService::kDemoTradePassword);
    ASSERT_TRUE(step);
    ASSERT_TRUE(driver.tap(step->btnCode.lock()));
    ASSERT_TRUE(waitFor([&] { return sent(kWithdrawCodePath) == 1; }));
    // The code-sent toast takes touches until it goes: wait for it before moving the clock on.
    ASSERT_TRUE(waitForToast("验证码已发送，请注意查收"));
    // Lets the code-sent toast go before the code is typed and the button tapped.
    driver.advance(2.0);
    // The code field takes sixteen characters at most.
    typeCode(step, "12345678901234567");
    EXPECT_EQ(step->tfInput.lock()->text(), "1234567890123456");
    typeCode(step, "000000");
    ASSERT_TRUE(driver.tap(step->btnCommit.lock()));
    ASSERT_TRUE(waitForToast("验证码错误"));
    // 2.5 s is past the 2.0 s after which a success leaves for the root. The step staying on top
    // shows a refusal does not leave it.
    driver.advance(2.5);
    EXPECT_EQ(topAs<WithDrawPhoneIndentifyVC>(), step);
    EXPECT_EQ(step->tfInput.lock()->text(), "000000");
    EXPECT_EQ(cashSuccessPosts, 0);
    EXPECT_EQ(serverBalance(TestService::kDemoPhone), base::Amount::parse("52360.85"));

    typeCode(step, kCode);
    ASSERT_TRUE(driver.tap(step->btnCommit.lock()));
    ASSERT_TRUE(waitForToast("提现申请已提交，预计1-2个工作日到账"));
    EXPECT_EQ(serverBalance(TestService::kDemoPhone), base::Amount::parse("51860.85"));
}

TEST_F(WithdrawTest, DoubleTapOnDoneSendsOneWithdrawal) {
    startAsDemoUserOnMyTab();
    auto step = nextStep("500", TestService::kDemoTradePassword);
    ASSERT_TRUE(step);
    ASSERT_TRUE(driver.tap(step->btnCode.lock()));
    ASSERT_TRUE(waitFor([&] { return sent(kWithdrawCodePath) == 1; }));
    // The code-sent toast takes touches until it goes: wait for it before moving the clock on.
    ASSERT_TRUE(waitForToast("验证码已发送，请注意查收"));
    driver.advance(2.0);
    typeCode(step, kCode);
    ASSERT_TRUE(driver.tap(step->btnCommit.lock()));
    // The second tap arrives before the answer. Both taps and the later direct call still give one
    // withdrawal.
    ASSERT_TRUE(driver.tap(step->btnCommit.lock()));
    ASSERT_TRUE(waitFor([&] { return cashSuccessPosts == 1; }));
    step->btnClickCommit();
    driver.advance(0.5);
    EXPECT_EQ(sent(kCashPath), 1u);
    EXPECT_EQ(serverBalance(TestService::kDemoPhone), base::Amount::parse("51860.85"));
}

// A withdrawal on its way keeps the user on its step (back does nothing), so no second step can
// send a second one; its outcome shows, and the road ends at the root 2.0 s later.
TEST_F(WithdrawTest, AWithdrawalOnItsWayCannotBeLeftAndGoesOutOnce) {
    startAsDemoUserOnMyTab();
    auto step = nextStep("500", TestService::kDemoTradePassword);
    ASSERT_TRUE(step);
    ASSERT_TRUE(driver.tap(step->btnCode.lock()));
    ASSERT_TRUE(waitForToast("验证码已发送，请注意查收"));
    driver.advance(2.0);
    typeCode(step, kCode);
    // The stack depth before the commit. Neither back nor a swipe may change it while the answer
    // is held.
    const size_t depth = selectedStack()->viewControllers().size();

    testsupport::AnswerGate gate;
    // The gate holds the withdrawal's answer until release(), keeping the request on its way for
    // the whole block below.
    service->setFault(kCashPath, gate.fault());
    {
        const auto held = driver.whileAnswersAreOut();
        ASSERT_TRUE(driver.tap(step->btnCommit.lock()));
        // The service has the request and is holding it.
        ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
        // The back item is the last of the bar's left views. Tapping it and swiping in from the
        // left edge both leave the step in place.
        const auto& left = selectedStack()->navigationBar().leftViews();
        ASSERT_FALSE(left.empty());
        driver.tap(left.back());
        driver.swipe({10, 300}, {330, 300});
        driver.advance(1.0);
        EXPECT_EQ(topAs<WithDrawPhoneIndentifyVC>(), step);
        EXPECT_EQ(selectedStack()->viewControllers().size(), depth);
    }
    // Once released the success posts, and 2.5 s later the stack holds the root alone.
    gate.release();
    ASSERT_TRUE(waitFor([&] { return cashSuccessPosts == 1; }));
    driver.advance(2.5);
    EXPECT_EQ(selectedStack()->viewControllers().size(), 1u);
    EXPECT_EQ(sent(kCashPath), 1u);
    EXPECT_EQ(serverBalance(TestService::kDemoPhone), base::Amount::parse("51860.85"));
}

TEST_F(WithdrawTest, CodeStepRefusalsAndTheCountdownsEnd) {
    startAsDemoUserOnMyTab();
    // A password with blanks around it. The last check shows its trimmed form is what gets
    // enciphered.
    auto step = nextStep("500", "  123456 ");
    ASSERT_TRUE(step);
    // A code of blanks is no code; the button is usable before the first edit.
    EXPECT_TRUE(step->btnCommit.lock()->userInteractionEnabled);
    typeCode(step, "   ");
    ASSERT_TRUE(driver.tap(step->btnCommit.lock()));
    EXPECT_TRUE(toastShowing("请输入验证码"));
    EXPECT_EQ(sent(kCashPath), 0u);
    driver.deleteBackward(step->tfInput.lock(), 3);
    // An emptied code field disables the done button and gives it the disabled colour.
    EXPECT_FALSE(step->btnCommit.lock()->userInteractionEnabled);
    EXPECT_EQ(step->btnCommit.lock()->backgroundColor, WithDrawPhoneIndentifyVC::disabledColor());
    driver.advance(2.0);

    // A failed code request turns the button back at once.
    service->setFault(kWithdrawCodePath, service::Fault::withStatus(500));
    ASSERT_TRUE(driver.tap(step->btnCode.lock()));
    // The failed request restores the button at once, titled for a resend, with no countdown to
    // wait out.
    ASSERT_TRUE(waitFor([&] { return step->btnCode.lock()->userInteractionEnabled; }));
    EXPECT_EQ(codeTitle(step), "重发");
    EXPECT_EQ(textOf(step->lblTips), "请点击按钮获取验证码");
    service->clearFaults();

    // A full countdown ends with "发送".
    driver.advance(2.0);
    ASSERT_TRUE(driver.tap(step->btnCode.lock()));
    // At 60 s the title reads 0 s. Only the next second brings back the send title and a usable
    // button.
    driver.advance(60.0);
    EXPECT_EQ(codeTitle(step), "重发0s");
    driver.advance(1.0);
    EXPECT_EQ(codeTitle(step), "发送");
    EXPECT_TRUE(step->btnCode.lock()->userInteractionEnabled);

    // The password is trimmed before it is enciphered; the code goes as typed.
    driver.advance(2.0);
    typeCode(step, " " + std::string(kCode));
    ASSERT_TRUE(driver.tap(step->btnCommit.lock()));
    ASSERT_TRUE(waitFor([&] { return sent(kCashPath) == 1; }));
    EXPECT_EQ(lastSent(kCashPath).field("payPassword"), TestService::des(TestService::kDemoTradePassword));
    // The leading blank stays in the code sent. The password sent matches the enciphered trimmed
    // password.
    EXPECT_EQ(lastSent(kCashPath).field("verify"), " " + std::string(kCode));
}

TEST_F(WithdrawTest, ForgottenTradePasswordOpensThePhoneVerification) {
    startAsDemoUserOnMyTab();
    auto screen = openWithdraw();
    ASSERT_TRUE(driver.tap(screen->btnFindTradePwd.lock()));
    auto step = waitForTop<MyModifyVerificationEmailVC>(1.0);
    ASSERT_TRUE(step);
    // The forgotten-password link opens the phone verification with the trade type, its title and
    // the user's phone.
    EXPECT_EQ(step->strTypeVC, "trade");
    EXPECT_EQ(step->strNavtitle, "手机验证");
    EXPECT_EQ(step->strPhone, TestService::kDemoPhone);
}

TEST_F(WithdrawTest, InformationFailureKeepsTheLayoutAndRefusesEveryAmount) {
    startAsDemoUserOnMyTab();
    service->setFault(kWithdrawInfoPath, service::Fault::droppedConnection());
    // With the information connection dropped, the card fields stay empty and no balance is
    // received.
    auto screen = open(std::make_shared<MyWithdrawVC>(), kWithdrawInfoPath);
    ASSERT_TRUE(waitFor([&] { return !toasts().empty(); }));
    EXPECT_EQ(textOf(screen->lblBankTitle), "");
    fill(screen, "500", "123456");
    driver.advance(2.0);
    ASSERT_TRUE(driver.tap(screen->btnWithDraw.lock()));
    // No balance arrived, so even 500 is refused by the balance check.
    EXPECT_TRUE(toastShowing("提现金额不能超过账户余额"));
}

TEST_F(WithdrawTest, CardNumbersOfThirteenCharactersOrMoreShowOnlyTheLastFour) {
    // Thirteen characters or more keep only the last four. Twelve are shown whole.
    EXPECT_EQ(MyWithdrawVC::maskedCardNumber("6225880212345678"), "**** **** **** 5678");
    EXPECT_EQ(MyWithdrawVC::maskedCardNumber("1234567890123"), "**** **** **** 0123");
    EXPECT_EQ(MyWithdrawVC::maskedCardNumber("123456789012"), "123456789012");
}

} // namespace
} // namespace fundstest
