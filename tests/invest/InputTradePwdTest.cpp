// The trade-password step against the stand-in: what a tender and a transfer purchase send, the
// return to the root after an accepted purchase, the refusals (wrong passwords, no pay password,
// faults, no network) with the input kept, and one purchase however often the button is tapped.
#include "PurchaseTestSupport.h"

#include "AccountRecord.h"
#include "AccountRequest.h"
#include "InputPasswordView.h"
#include "InputTradePwdVC.h"
#include "InvestConfirmVC.h"
#include "InvestConfirmView.h"
#include "MyModifyVerificationEmailVC.h"
#include "MyVC.h"
#include "QXStatus/QXNetWorkStatus.h"
#include "Roads.h"
#include "UserManager.h"
#include "base/UserDefaults.h"
#include "net/HttpClient.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TabBarController.h"

namespace investtest {
namespace {

using testsupport::TestService;

// Used only by the directed-product test. openTender passes it to productDetail, so the
// confirmation builds a tender for a product that asks for a second password.
constexpr const char* kDirected = "BV2612046"; // 定向宝-DX2612046期, password 8888, from 10000 yuan

// The helpers drive the trade-password screen through the same driver a person uses (typing and
// taps). Tests call doNextWithTradePwd or transferInputPwd directly only to show that a send
// already under way, or already finished, sends nothing more.
class InputTradePwdTest : public PurchaseTest {
protected:
    // Several cases set the shared network status to 0. Restoring it here, rather than only at the
    // end of each case, keeps a test that fails mid-loop from leaving the singleton offline for
    // the next test.
    void TearDown() override {
        QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
        PurchaseTest::TearDown();
    }
    // The trade-password step of a tender, with the dictionary the confirmation builds for
    // `amount` of `borrowEid`.
    std::shared_ptr<InputTradePwdVC> openTender(const std::string& borrowEid, const std::string& amount) {
        // The confirmation is pushed and filled the way a person would fill it, so the tender
        // dictionary the step receives is the one the confirmation builds, not one written by the
        // test.
        auto confirmation = std::make_shared<InvestConfirmVC>();
        confirmation->dictParm = productDetail(borrowEid);
        push(confirmation);
        driver.type(confirmation->vInvest->tfMoney, amount);
        // This is an EXPECT, not an ASSERT, because gtest's ASSERT macros only compile in
        // functions returning void. Callers therefore assert the returned screen themselves.
        EXPECT_TRUE(driver.tap(confirmation->vInvest->lblSubmit));
        // Returns what waitForTop yields within 1.0 s. Every caller asserts it before using it.
        return waitForTop<InputTradePwdVC>(1.0);
    }
    void typePassword(const std::shared_ptr<InputTradePwdVC>& screen, const std::string& text) {
        // inputPwd is a weak reference, so this relies on the screen's view still being alive.
        auto field = screen->inputPwd.lock();
        // Clearing first makes the helper replace the text rather than append to it. A refusal
        // keeps the old password in the field, so a retry would otherwise type after it.
        field->setText("");
        driver.type(field, text);
    }
    bool tapCommit(const std::shared_ptr<InputTradePwdVC>& screen) {
        return driver.tap(screen->btnCommit.lock());
    }
    bool commitEnabled(const std::shared_ptr<InputTradePwdVC>& screen) {
        auto button = screen->btnCommit.lock();
        // Both checks must hold. A button that is coloured as enabled but ignores touches, or the
        // reverse, counts as off.
        return button->userInteractionEnabled && button->backgroundColor == InputTradePwdVC::enabledColor();
    }
};

TEST_F(InputTradePwdTest, WrongTradePasswordIsRefusedThenTheRightOneBuysAndReturnsToTheRoot) {
    startAsDemoUser();
    // Snapshot taken before any request. The refused attempt is compared against it unchanged, and
    // the accepted one against it minus exactly 1000 yuan.
    base::Amount before = serverBalance(TestService::kDemoPhone);
    auto screen = openTender(TestService::kBiddingProduct, "1000");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "输入支付密码");
    EXPECT_TRUE(driver.hasText("输入支付密码,以完成支付"));
    EXPECT_FALSE(screen->isDirected());
    EXPECT_FALSE(driver.hasText("输入定向标密码"));
    EXPECT_TRUE(screen->inputPwd.lock()->secureTextEntry);
    // An empty password leaves the button off.
    EXPECT_FALSE(commitEnabled(screen));

    typePassword(screen, "654321");
    EXPECT_TRUE(commitEnabled(screen));
    shot("trade-password");
    ASSERT_TRUE(tapCommit(screen));
    // The loading overlay is up while the request is under way, and the refusal takes it down.
    EXPECT_TRUE(loadingShowing("正在投资"));
    ASSERT_TRUE(waitForToast("支付密码错误"));
    EXPECT_FALSE(loadingShowing("正在投资"));
    EXPECT_EQ(screen->inputPwd.lock()->text(), "654321");
    EXPECT_TRUE(commitEnabled(screen));
    EXPECT_EQ(serverBalance(TestService::kDemoPhone), before);
    // Advancing past the toast shows that a refusal leads to no delayed navigation away from the
    // step.
    driver.advance(2.0);
    EXPECT_EQ(topAs<InputTradePwdVC>(), screen);

    typePassword(screen, TestService::kDemoTradePassword);
    ASSERT_TRUE(tapCommit(screen));
    ASSERT_TRUE(waitForToast("投资成功"));
    EXPECT_FALSE(loadingShowing("正在投资"));
    auto tender = lastSent(kTenderPath);
    EXPECT_EQ(tender.field("payPassword"), TestService::des(TestService::kDemoTradePassword));
    EXPECT_EQ(tender.field("tenderFrom"), "3");
    EXPECT_EQ(tender.field("borrowId"), TestService::kBiddingProduct);
    // The amount goes out with two decimals, while tenderAmountShow keeps the figure as typed
    // ("1000").
    EXPECT_EQ(tender.field("tenderAmount"), "1000.00");
    EXPECT_EQ(tender.field("tenderAmountShow"), "1000");
    EXPECT_EQ(serverBalance(TestService::kDemoPhone), before - base::Amount::fromYuan(1000));

    // Accepted: the button takes no more touches, and 1.0 s later the tab's root is back.
    EXPECT_FALSE(commitEnabled(screen));
    // After acceptance, a tap and a direct call both try to send again. The count of 2 checked at
    // the end (the refused request and the accepted one) shows that neither sent anything.
    tapCommit(screen);
    screen->doNextWithTradePwd();
    // At 0.9 s the step is still on top; the next 0.2 s crosses the one-second mark.
    driver.advance(0.9);
    EXPECT_EQ(topAs<InputTradePwdVC>(), screen);
    driver.advance(0.2);
    // The extra second lets the pop animation finish before the stack is counted. A stack of size
    // 1 holds only the tab's root.
    driver.advance(1.0);
    EXPECT_EQ(selectedStack()->viewControllers().size(), 1u);
    EXPECT_EQ(sent(kTenderPath), 2u);
}

TEST_F(InputTradePwdTest, DirectedProductAsksForItsPasswordAndSendsItTrimmedInPlainText) {
    startAsDemoUser();
    auto screen = openTender(kDirected, "10000");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isDirected());
    EXPECT_TRUE(driver.hasText("输入定向标密码"));
    auto bidField = screen->tfFixBidPwd.lock();
    ASSERT_TRUE(bidField);
    EXPECT_TRUE(bidField->secureTextEntry);
    EXPECT_EQ(bidField->placeholder, "请输入定向标密码");

    typePassword(screen, TestService::kDemoTradePassword);
    // A trade password alone leaves the button off; a directed product needs both fields filled.
    EXPECT_FALSE(commitEnabled(screen));
    driver.type(bidField, "1234");
    EXPECT_TRUE(commitEnabled(screen));
    shot("trade-password-directed");
    ASSERT_TRUE(tapCommit(screen));
    ASSERT_TRUE(waitForToast("定向标密码错误"));
    // The directed password goes out exactly as typed. Compare payPassword, which is sent
    // DES-encoded.
    EXPECT_EQ(lastSent(kTenderPath).field("tenderPassword"), "1234");

    // Corrected, with blanks around it: the second commit sends the new one, trimmed.
    bidField->setText("");
    bidField->becomeFirstResponder();
    // replace goes through the field's own edit path, so the screen's change handler sees the
    // blanks just as it would see typing.
    ASSERT_TRUE(bidField->replace({0, 0}, " 8888 "));
    // Lets the refusal toast clear before the next tap.
    driver.advance(2.0);
    ASSERT_TRUE(tapCommit(screen));
    ASSERT_TRUE(waitForToast("投资成功"));
    auto tender = lastSent(kTenderPath);
    EXPECT_EQ(tender.field("tenderPassword"), "8888");
    EXPECT_EQ(tender.field("payPassword"), TestService::des(TestService::kDemoTradePassword));
    EXPECT_EQ(tender.field("tenderAmount"), "10000.00");
}

TEST_F(InputTradePwdTest, FieldsTakeSixteenCharactersAndThePasswordIsSentTrimmed) {
    startAsDemoUser();
    auto screen = openTender(TestService::kBiddingProduct, "100");
    ASSERT_TRUE(screen);
    auto field = screen->inputPwd.lock();
    // Each case replaces an empty range at the end of the text. Only ASCII is used, so the UTF-16
    // length equals the byte length. At 16 characters a plain "q" is refused, but "\n" and "x\ny"
    // are taken. A single 17-character insertion into an empty field is refused.
    struct Case {
        std::string before, replacement;
        bool taken;
    } cases[] = {
        {"abcdefghijklmnop", "q", false}, {"abcdefghijklmno", "p", true},
        {"abcdefghijklmnop", "\n", true}, {"abcdefghijklmnop", "x\ny", true},
        {"", "abcdefghijklmnopq", false},
    };
    for (const auto& c : cases) {
        field->setText(c.before);
        field->becomeFirstResponder();
        EXPECT_EQ(screen->textFieldShouldChangeCharacters(*field, {base::utf16::length(c.before), 0},
                                                          c.replacement),
                  c.taken)
            << c.before << " + " << c.replacement;
    }
    field->setText("");
    // The paste carries a leading blank and a trailing newline. The request then holds the DES of
    // "123456" alone, showing that the password is trimmed before encoding.
    ASSERT_TRUE(driver.paste(field, " 123456\n"));
    ASSERT_TRUE(tapCommit(screen));
    ASSERT_TRUE(waitForToast("投资成功"));
    EXPECT_EQ(lastSent(kTenderPath).field("payPassword"), TestService::des("123456"));
}

TEST_F(InputTradePwdTest, TransferPurchaseSendsThreeFieldsAndReturnsToTheRootAfterTwoSeconds) {
    startAsDemoUser();
    base::Amount before = serverBalance(TestService::kDemoPhone);
    auto screen = pushTransferStep(TestService::kTransferItem);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->isDirected());
    typePassword(screen, TestService::kDemoTradePassword);
    // A double tap buys once.
    ASSERT_TRUE(tapCommit(screen));
    // A second tap plus a direct call while the first request is under way. The count of 1 checked
    // after the toast shows that both were ignored.
    tapCommit(screen);
    screen->transferInputPwd();
    ASSERT_TRUE(waitForToast("购买成功"));
    driver.advance(1.0);
    EXPECT_EQ(sent(kTransferPath), 1u);
    auto bought = lastSent(kTransferPath);
    // The transfer form carries exactly three fields, unlike the tender.
    EXPECT_EQ(bought.form.size(), 3u);
    EXPECT_EQ(bought.field("transferId"), TestService::kTransferItem);
    EXPECT_EQ(bought.field("auctionMoney"), screen->actionMoney);
    EXPECT_EQ(bought.field("payPassword"), TestService::des(TestService::kDemoTradePassword));
    // If actionMoney does not parse, value_or yields zero and the balance is expected unchanged.
    EXPECT_EQ(serverBalance(TestService::kDemoPhone),
              before - base::Amount::parse(screen->actionMoney).value_or(base::Amount()));

    // Time trace: 1.0 s has already passed. Adding 0.9 s makes 1.9 s, still on the step. Adding
    // 0.2 s makes 2.1 s, past the two seconds of a transfer (the tender waits one). The last
    // second lets the pop finish.
    EXPECT_EQ(topAs<InputTradePwdVC>(), screen);
    driver.advance(0.9);
    EXPECT_EQ(topAs<InputTradePwdVC>(), screen);
    driver.advance(0.2);
    driver.advance(1.0);
    EXPECT_EQ(selectedStack()->viewControllers().size(), 1u);
}

TEST_F(InputTradePwdTest, ARefusedTransferPurchaseIsToastedKeepsTheInputAndMayBeSentAgain) {
    startAsDemoUser();
    auto screen = pushTransferStep(TestService::kTransferItem);
    ASSERT_TRUE(screen);
    typePassword(screen, TestService::kDemoTradePassword);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string toast;
    } cases[] = {
        {"no network", [] { QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 0; }, "网络连接已断开"},
        {"a server error", [this] { service->setFault(kTransferPath, service::Fault::withStatus(500)); }, ""},
        {"a refusal with another code",
         [this] {
             service->setFault(kTransferPath,
                               service::Fault::withBody(R"({"code":"1","message":"该债权转让已结束"})"));
         },
         "该债权转让已结束"},
    };
    for (const auto& c : cases) {
        // The toast count before each case lets the server-error case accept any new toast without
        // fixing its wording.
        size_t before = toasts().size();
        c.arrange();
        ASSERT_TRUE(tapCommit(screen)) << c.name;
        if (c.toast.empty())
            ASSERT_TRUE(waitFor([&] { return toasts().size() > before; })) << c.name;
        else
            ASSERT_TRUE(waitForToast(c.toast)) << c.name;
        EXPECT_EQ(screen->inputPwd.lock()->text(), TestService::kDemoTradePassword) << c.name;
        EXPECT_TRUE(commitEnabled(screen)) << c.name;
        // Each case is undone before the next, so only one fault is active at a time.
        QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
        service->clearFaults();
        // Advancing past the toast shows that the step stays on top after every kind of refusal.
        driver.advance(2.0);
        EXPECT_EQ(topAs<InputTradePwdVC>(), screen) << c.name;
    }
    // After all three refusals, the same step still buys, so a refusal never disables it for good.
    ASSERT_TRUE(tapCommit(screen));
    ASSERT_TRUE(waitForToast("购买成功"));
}

// The service carried the purchase out, and its answer was lost on the way back: the app cannot know
// whether it went through. It never says it failed, never sends it again from the same step, empties
// the password, and the road ends where a new purchase starts, with the service's figures stored.
TEST_F(InputTradePwdTest, AnOutcomeNotKnownIsToldNeverSentAgainAndEndsWhereANewPurchaseStarts) {
    // Each case names the request path, the sending road whose waiting.unknown text is toasted,
    // how to open the step, and the amount expected to leave the balance. The transfer's amount is
    // zero here and filled in from actionMoney once the step is open. That is why the loop takes
    // each case by non-const reference.
    struct Case {
        const char* name;
        const char* path;
        const roads::SendingRoad& road;
        std::function<std::shared_ptr<InputTradePwdVC>()> open;
        base::Amount paid;
    } cases[] = {
        {"tender", kTenderPath, roads::kTender,
         [this] { return openTender(TestService::kBiddingProduct, "100"); },
         base::Amount::parse("100").value()},
        {"transfer", kTransferPath, roads::kTransferPurchase,
         [this] { return pushTransferStep(TestService::kTransferItem); }, base::Amount()},
    };
    startAsDemoUser();
    // The screen on top before any purchase. Each case must end back on it.
    auto root = topScreen();
    for (auto& c : cases) {
        auto screen = c.open();
        ASSERT_TRUE(screen) << c.name;
        typePassword(screen, TestService::kDemoTradePassword);
        const base::Amount before = serverBalance(TestService::kDemoPhone);
        if (c.paid == base::Amount()) c.paid = *base::Amount::parse(screen->actionMoney);
        // The service applies the purchase but its answer never arrives, so the balance changes
        // while the app sees no result.
        service->setFault(c.path, service::Fault::answerLostAfterEffect());
        ASSERT_TRUE(tapCommit(screen)) << c.name;
        ASSERT_TRUE(waitForToast(*c.road.waiting.unknown)) << c.name;
        // Lets the toast fade in before the screenshot is taken.
        driver.advance(0.3); // the toast has faded in
        shot(std::string("invest-outcome-not-known-") + c.name);
        // Nothing can send it again: the password is gone and the button stays off.
        EXPECT_EQ(screen->inputPwd.lock()->text(), "") << c.name;
        EXPECT_FALSE(commitEnabled(screen)) << c.name;
        // Every way of sending again is tried: typing a password back in, tapping, and calling
        // both handlers directly.
        typePassword(screen, TestService::kDemoTradePassword);
        tapCommit(screen);
        screen->doNextWithTradePwd();
        screen->transferInputPwd();
        // Gives the road time to end, then waits until no request is left unanswered, so the count
        // below is final.
        driver.advance(1.5);
        waitFor([] { return net::HttpClient::unansweredRequests() == 0; });
        driver.advance(0.5);
        // Once the road has ended too, the same form sends nothing.
        typePassword(screen, TestService::kDemoTradePassword);
        // Tried again once the road has ended, with the password typed back in.
        screen->doNextWithTradePwd();
        screen->transferInputPwd();
        waitFor([] { return net::HttpClient::unansweredRequests() == 0; });
        // Exactly one request went out across all attempts, and the balance fell exactly once.
        EXPECT_EQ(sent(c.path), 1u) << c.name;
        EXPECT_EQ(serverBalance(TestService::kDemoPhone), before - c.paid) << c.name;
        // The road has ended back where the purchase began, and the account stored is the service's.
        EXPECT_EQ(topScreen(), root) << c.name;
        // The stored account must equal the service's figures after the purchase, not the ones
        // from before it.
        EXPECT_EQ(AccountRecord::stored(), accountAtTheService(TestService::kDemoPhone)) << c.name;
        // Reset, so the second case counts its own requests from zero and runs without the
        // lost-answer fault.
        service->clearFaults();
        service->clearRequests();
    }
}

// The account is loaded again after an outcome not known even where no screen would reload it: the
// user logged in without ever opening the My page.
TEST_F(InputTradePwdTest, AnOutcomeNotKnownLoadsTheAccountWhereNoScreenShowsIt) {
    // Launched and logged in by request alone, so no screen path ever loads the My page.
    launch();
    bool loggedIn = false;
    AccountRequest().getLoginWithDict(
        {{"userAccount", TestService::kDemoPhone},
         {"userPassword", TestService::des(TestService::kDemoPassword)}},
        [&](const base::Value& result) {
            // The callback stores the session and reloads the account record, as a login would.
            UserManager::sharedUserManager().storeSession(base::text(result, "JSESSIONID"),
                                                          base::text(result, "token"));
            AccountRecord::reload();
            loggedIn = true;
        },
        [](int64_t, const std::string&) {});
    // Waits until the record holds the demo phone, so the later comparison is not against an empty
    // record.
    ASSERT_TRUE(waitFor([&] { return loggedIn && AccountRecord::phone() == TestService::kDemoPhone; }));
    ASSERT_TRUE(driver.tapText("投资"));
    driver.advance(0.5);
    // Takes the My page as the first child of the third tab; at() throws if either is missing.
    auto my = std::dynamic_pointer_cast<MyVC>(tabs()->viewControllers().at(2)->childViewControllers().at(0));
    ASSERT_TRUE(my);
    // Checked before the purchase, so any reload seen afterwards cannot have come from the My page
    // being shown.
    ASSERT_FALSE(my->isViewLoaded()) << "the My page was shown";

    auto screen = openTender(TestService::kBiddingProduct, "100");
    ASSERT_TRUE(screen);
    typePassword(screen, TestService::kDemoTradePassword);
    service->setFault(kTenderPath, service::Fault::answerLostAfterEffect());
    ASSERT_TRUE(tapCommit(screen));
    ASSERT_TRUE(waitForToast(*roads::kTender.waiting.unknown));
    driver.advance(1.5);
    // Only the lost-answer road can have brought the stored account up to the service's figures
    // here.
    ASSERT_TRUE(waitFor([&] {
        return AccountRecord::stored() == accountAtTheService(TestService::kDemoPhone);
    })) << "the account stored is not the service's";
}

TEST_F(InputTradePwdTest, ATransferWithoutItsPriceIsNotSent) {
    startAsDemoUser();
    // Built by hand with isTransfer and borrowEid set but no actionMoney. The step then has no
    // price to send.
    auto screen = std::make_shared<InputTradePwdVC>();
    screen->isTransfer = true;
    screen->borrowEid = TestService::kTransferItem;
    push(screen);
    typePassword(screen, TestService::kDemoTradePassword);
    ASSERT_TRUE(tapCommit(screen));
    EXPECT_TRUE(toastShowing("转让信息有误，请返回重试"));
    driver.advance(1.0);
    // Nothing went out, and the button is back on for another try.
    EXPECT_EQ(sent(kTransferPath), 0u);
    EXPECT_TRUE(commitEnabled(screen));
}

TEST_F(InputTradePwdTest, MissingPayPasswordLeadsToTheVerificationStepAfterOneSecond) {
    startAs(TestService::kNewUserPhone);
    certifyNewUserAtTheService();

    // The transfer purchase answers code 303.
    auto transfer = pushTransferStep(TestService::kTransferItem);
    ASSERT_TRUE(transfer);
    typePassword(transfer, "123456");
    ASSERT_TRUE(tapCommit(transfer));
    ASSERT_TRUE(waitForToast("请先设置支付密码"));
    // Time trace: the toast shows, at 0.9 s the step is still on top, and within the next second
    // the verification step replaces it.
    driver.advance(0.9);
    EXPECT_EQ(topAs<InputTradePwdVC>(), transfer);
    auto step = waitForTop<MyModifyVerificationEmailVC>(1.0);
    ASSERT_TRUE(step);
    // The verification step opens for the trade password, with the logged-in user's phone.
    EXPECT_EQ(step->strTypeVC, "trade");
    EXPECT_EQ(step->strNavtitle, "手机验证");
    EXPECT_EQ(step->strPhone, TestService::kNewUserPhone);
    // Back to the root before the tender half, so that half starts from a clean stack.
    step->popToRoot();
    driver.advance(1.0);

    // A tender whose refusal names the missing pay password.
    auto tender = std::make_shared<InputTradePwdVC>();
    // The tender dictionary is set directly, skipping the confirmation. The amount pairs the value
    // with its shown text.
    tender->dict = Tender{.borrowId = TestService::kBiddingProduct,
                          .amount = {base::Amount::fromYuan(100), "100"},
                          .bidKind = "1"};
    push(tender);
    typePassword(tender, "123456");
    ASSERT_TRUE(tapCommit(tender));
    ASSERT_TRUE(waitForToast("请先设置支付密码"));
    // Only the short message is toasted; the longer wording does not appear.
    EXPECT_FALSE(toastShowing("您还未设置支付密码，请设置支付密码后再投资"));
    driver.advance(0.9);
    EXPECT_EQ(topAs<InputTradePwdVC>(), tender);
    step = waitForTop<MyModifyVerificationEmailVC>(1.0);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->strPhone, TestService::kNewUserPhone);
}

TEST_F(InputTradePwdTest, ForgetPasswordOpensTheVerificationStepAtOnce) {
    startAsDemoUser();
    auto screen = pushTransferStep(TestService::kTransferItem);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver.tapText("忘记密码"));
    // Opens within 0.5 s, with no toast or wait before it.
    auto step = waitForTop<MyModifyVerificationEmailVC>(0.5);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->strTypeVC, "trade");
    EXPECT_EQ(step->strNavtitle, "手机验证");
    EXPECT_EQ(step->strPhone, TestService::kDemoPhone);
    step->popVC();
    driver.advance(1.0);

    // A stored record without the phone number sends the empty one.
    base::UserDefaults::standard().setObject("userInfo", base::Value{{"userIndex", base::Value::object()}});
    ASSERT_TRUE(driver.tapText("忘记密码"));
    step = waitForTop<MyModifyVerificationEmailVC>(0.5);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->strPhone, "");
}

TEST_F(InputTradePwdTest, FailuresAreToastedWithTheOverlayHiddenTheInputKeptAndTheButtonBack) {
    startAsDemoUser();
    auto screen = openTender(TestService::kBiddingProduct, "100");
    ASSERT_TRUE(screen);
    typePassword(screen, TestService::kDemoTradePassword);

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string toast;
    } cases[] = {
        {"no network", [] { QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 0; }, "网络连接已断开"},
        {"a server error", [this] { service->setFault(kTenderPath, service::Fault::withStatus(500)); },
         "服务器返回了错误的状态"},
        {"a refusal",
         [this] {
             service->setFault(kTenderPath,
                               service::Fault::withBody(R"({"code":"1","message":"该项目投标已结束"})"));
         },
         "该项目投标已结束"},
    };
    for (const auto& c : cases) {
        c.arrange();
        ASSERT_TRUE(tapCommit(screen)) << c.name;
        // The server-error case expects the app's own wording for a bad status. A refusal with a
        // body shows the service's message.
        ASSERT_TRUE(waitForToast(c.toast)) << c.name;
        EXPECT_FALSE(loadingShowing("正在投资")) << c.name;
        EXPECT_EQ(screen->inputPwd.lock()->text(), TestService::kDemoTradePassword) << c.name;
        EXPECT_TRUE(commitEnabled(screen)) << c.name;
        EXPECT_EQ(topAs<InputTradePwdVC>(), screen) << c.name;
        QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
        service->clearFaults();
        // Advancing past the toast keeps it from covering the next case's tap.
        driver.advance(2.0);
    }

    // A slow answer: the overlay shows while it is under way and further taps send nothing.
    service->setFault(kTenderPath, service::Fault::delay(0.5));
    size_t before = sent(kTenderPath);
    ASSERT_TRUE(tapCommit(screen));
    EXPECT_TRUE(loadingShowing("正在投资"));
    EXPECT_FALSE(commitEnabled(screen));
    // A direct call while the request is under way. The count checked below shows that only the
    // first send went out.
    screen->doNextWithTradePwd();
    // The delayed answer accepts (with no message).
    ASSERT_TRUE(waitFor([&] { return !loadingShowing("正在投资"); }));
    EXPECT_EQ(sent(kTenderPath), before + 1);
    // Stays off once accepted, as after any accepted tender.
    EXPECT_FALSE(commitEnabled(screen));
}

TEST(InputPasswordViewTest, SixDigitsAreHandedOverASeventhIsRefusedAndDeletingRemovesADot) {
    auto box = std::make_shared<InputPasswordView>(gfx::Rect{10, 10, 300, 50});
    // The frame handed in is moved down by 20 points (y 10 becomes 30). Its size is kept.
    EXPECT_EQ(box->frame(), (gfx::Rect{10, 30, 300, 50}));
    // Called by hand here to run the view's setup.
    box->awakeFromNib();
    std::vector<std::string> finished;
    box->finishedInputBlock = [&](const std::string& password) { finished.push_back(password); };
    auto field = box->responsder();
    EXPECT_EQ(field->keyboardType, ui::KeyboardType::NumberPad);
    // Seven digits are typed: the seventh is refused, the text stays "123456", and the callback
    // fires once.
    for (char digit : std::string("1234567"))
        field->insertText(std::string(1, digit));
    EXPECT_EQ(field->text(), "123456");
    EXPECT_EQ(box->inputNum, 6);
    EXPECT_EQ(finished, (std::vector<std::string>{"123456"}));
    // Deleting one digit and typing another brings the count back to six. That fires the callback
    // again with the new value.
    field->deleteBackward();
    EXPECT_EQ(box->inputNum, 5);
    field->insertText("9");
    EXPECT_EQ(finished.back(), "123459");
}

} // namespace
} // namespace investtest
