// The My page as a person meets it: logged out it asks for a login; logged in it shows the masked
// phone, the grouped figures and the bell, and its buttons and rows open the account screens behind
// the login, certification and bank-card gates. A logout leaves nothing of the user behind, the
// refresh notifications give one load each, and a failed load keeps what was shown.
#include "MyPageTestSupport.h"

#include <atomic>

#include "AccountRecord.h"
#include "Intent.h"
#include "LoginVC.h"
#include "MessageListVC.h"
#include "MyAssetsDetailVC.h"
#include "MyBankListVC.h"
#include "MyInformationVC.h"
#include "MyInvestmentVC.h"
#include "MyLuckyMoneyVC.h"
#include "MyRealNameCertificationVC.h"
#include "MyRechareVC.h"
#include "MySecuritySettingVC.h"
#include "MyShareVC.h"
#include "MyTradeRecordListVC.h"
#include "MyUnLoginHeadCell.h"
#include "MyWithdrawVC.h"
#include "SetVC.h"
#include "UserManager.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "gfx/Image.h"
#include "net/HttpClient.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

namespace fundstest {
namespace {

// Digits grouped by three with commas and two decimals, e.g. "52,360.85".
bool isGroupedMoney(const std::string& text) {
    const size_t point = text.size() >= 3 ? text.size() - 3 : std::string::npos;
    if (point == std::string::npos || point == 0 || text[point] != '.') return false;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(text[point + 1]) || !digit(text[point + 2])) return false;
    // From the point leftwards: groups of three digits separated by commas, the first of one to three.
    size_t run = 0;
    for (size_t i = point; i-- > 0;) {
        if (digit(text[i])) {
            if (++run > 3) return false;
        } else if (text[i] == ',' && run == 3 && i > 0) {
            run = 0;
        } else {
            return false;
        }
    }
    return run > 0;
}

class MyPageTest : public MyPageFixture {
protected:
    bool bellShowsUnread() const {
        auto my = myPage();
        return my && my->btnRight->imageForState(ui::StateNormal) == gfx::Image::named("havemsg");
    }
    // Taps the alert's button titled `title`.
    void tapAlertButton(const std::string& title) {
        auto alert = ui::AlertView::current();
        ASSERT_TRUE(alert);
        ASSERT_TRUE(driver.tapText(title)) << title;
        driver.advance(0.5);
    }
    std::string alertMessage() const {
        auto alert = ui::AlertView::current();
        return alert && alert->isVisible() ? alert->message : "";
    }
};

TEST_F(MyPageTest, LoggedOutTheTabAsksForALoginEachTimeItIsShown) {
    launch();
    ASSERT_TRUE(driver.tapText("我的"));
    auto login = waitForTop<LoginVC>(1.0);
    ASSERT_TRUE(login);
    // The page's first load is refused for want of a session.
    auto my = std::dynamic_pointer_cast<MyVC>(selectedStack()->viewControllers().front());
    ASSERT_TRUE(my);
    ASSERT_TRUE(advanceUntil(0.3, [&] { return !my->refreshHeader->isRefreshing(); }));
    EXPECT_EQ(topScreen(), login);
    login->dismissVC();
    driver.advance(2.0);
    ASSERT_TRUE(myPage());
    EXPECT_TRUE(driver.find<MyUnLoginHeadCell>());
    EXPECT_TRUE(driver.hasText("点击登录"));
    EXPECT_FALSE(driver.find<MyHeadCell>());
    shot("my-page-logged-out");

    // The header's button asks again, and so does the next visit of the tab.
    ASSERT_TRUE(driver.tapText("点击登录"));
    login = waitForTop<LoginVC>(1.0);
    ASSERT_TRUE(login);
    login->dismissVC();
    driver.advance(1.0);
    ASSERT_TRUE(driver.tapText("首页"));
    driver.advance(0.5);
    ASSERT_TRUE(driver.tapText("我的"));
    EXPECT_TRUE(waitForTop<LoginVC>(1.0));
}

TEST_F(MyPageTest, TheDemoUserSeesTheMaskedPhoneGroupedFiguresAndTheBell) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    auto head = header();
    ASSERT_TRUE(head);
    EXPECT_TRUE(driver.hasText("138****8000"));
    EXPECT_EQ(head->lblAccount->text, "zhangwei88个人信息");
    EXPECT_EQ(head->lblBalanceValues->text, "52,360.85");
    for (const auto& label : {head->lblTotalValues, head->lblProfitValues, head->lblExistingAssetsValues})
        EXPECT_TRUE(isGroupedMoney(label->text)) << label->text;
    EXPECT_TRUE(bellShowsUnread());
    for (const char* text : {"账户总额(元)", "账户余额(元)", "累计收益(元)", "红包总额(元)", "充值", "提现",
                             "我的投资", "我的红包", "银行卡", "交易记录", "安全设置", "分享有好礼"})
        EXPECT_TRUE(driver.hasText(text)) << text;
    shot("my-page-logged-in");

    // The figures open the assets detail; the upper area the personal information.
    ASSERT_TRUE(driver.tapText("账户总额(元)"));
    ASSERT_TRUE(waitForTop<MyAssetsDetailVC>());
    EXPECT_TRUE(driver.hasText("资产明细"));
    topAs<MyAssetsDetailVC>()->popVC();
    driver.advance(1.0);
    ASSERT_TRUE(driver.tapText("138****8000"));
    EXPECT_TRUE(waitForTop<MyInformationVC>());
}

TEST_F(MyPageTest, TheBellAndTheFiguresFollowTheRecord) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    struct Case {
        base::Value index;
        bool unread;
        std::string phone, total, balance;
    } cases[] = {
        {{{"userPhone", "13712345678"}, {"messageNotread", 0}, {"allMoney", "1234.5"}, {"accountMoney", "0"}},
         false,
         "137****5678",
         "1,234.50",
         "0.00"},
        {{{"userPhone", "12345678"}, {"messageNotread", "0"}, {"accountMoney", ""}},
         false,
         "12345678",
         "",
         ""},
        {{{"userPhone", 13712345678LL}, {"messageNotread", "3"}, {"allMoney", 99}}, true, "", "", ""},
        {{{"messageNotread", "abc"}, {"allMoney", "1234567.891"}}, false, "", "1,234,567.89", ""},
        // Money texts are read as the service's money texts are everywhere: grouping commas are
        // taken, and what is no number (or past any amount) shows as a missing figure.
        {{{"allMoney", "1,000.00"}, {"accountMoney", "2,500"}}, false, "", "1,000.00", "2,500.00"},
        {{{"allMoney", "NaN"}, {"accountMoney", "Infinity"}}, false, "", "", ""},
        {{{"allMoney", "1e309"}, {"accountMoney", "-inf"}}, false, "", "", ""},
        {{{"allMoney", "1000000000000000"}, {"accountMoney", "88.8元"}}, false, "", "", "88.80"},
    };
    // Numbers already asked for a gesture pattern.
    for (const char* phone : {"13712345678", "12345678"})
        base::UserDefaults::standard().setObject(phone, "1");
    for (const auto& c : cases) {
        answerRecordOnce({{"userIndex", c.index}});
        ASSERT_TRUE(pullToReload());
        auto head = header();
        ASSERT_TRUE(head);
        EXPECT_EQ(head->lblPhone->text, c.phone) << c.index.dump();
        EXPECT_EQ(head->lblTotalValues->text, c.total) << c.index.dump();
        EXPECT_EQ(head->lblBalanceValues->text, c.balance) << c.index.dump();
        EXPECT_EQ(bellShowsUnread(), c.unread) << c.index.dump();
    }
}

// A record field of another type than text reads as missing on every screen: the header, the
// recharge screen's balance, and the first-visit prompt, which an empty phone cannot key.
TEST_F(MyPageTest, AFieldOfAnotherTypeReadsAsMissingOnEveryScreen) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    answerRecordOnce(
        {{"userIndex", {{"userPhone", 13712345678LL}, {"accountMoney", 52360.85}, {"nameStatus", "2"}}},
         {"userBank", "1"}});
    ASSERT_TRUE(pullToReload());
    auto head = header();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->lblPhone->text, "");
    EXPECT_EQ(head->lblBalanceValues->text, "");
    driver.advance(1.0);
    EXPECT_FALSE(LLLockViewController::presentedLock());
    EXPECT_TRUE(base::UserDefaults::standard().objectForKey("").is_null());

    ASSERT_TRUE(driver.tapText("充值"));
    auto recharge = waitForTop<MyRechareVC>();
    ASSERT_TRUE(recharge);
    EXPECT_EQ(recharge->lblMoneyRest.lock()->text, "");
    // The missing balance counts as 0 after the recharge.
    auto field = recharge->tfInput.lock();
    driver.type(field, "100");
    EXPECT_EQ(recharge->lblAfterBalance.lock()->text, "充值到账金额99.70元");
}

TEST_F(MyPageTest, AFailedLoadKeepsWhatIsShownAndTellsWhy) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    const base::Value record = base::UserDefaults::standard().objectForKey("userInfo");
    struct Case {
        std::string message, toast;
    } cases[] = {{"错误401", "请先登录"}, {"请去登录", "请去登录"}, {"服务器繁忙", "服务器繁忙"}};
    for (const auto& c : cases) {
        refuseRecordOnce(c.message);
        ASSERT_TRUE(pullToReload());
        EXPECT_TRUE(driver.hasText(c.toast)) << c.message;
        EXPECT_TRUE(driver.hasText("138****8000"));
        EXPECT_TRUE(driver.hasText("52,360.85"));
        EXPECT_EQ(base::UserDefaults::standard().objectForKey("userInfo"), record);
        driver.advance(2.0);
    }
    service->setFault(kAccountIndex, service::Fault::droppedConnection());
    ASSERT_TRUE(pullToReload());
    EXPECT_TRUE(driver.hasText("52,360.85"));
    EXPECT_TRUE(bellShowsUnread());
}

TEST_F(MyPageTest, RechargeAndWithdrawOpenTheirScreensForACertifiedUserWithACard) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    ASSERT_TRUE(driver.tapText("充值"));
    auto recharge = waitForTop<MyRechareVC>();
    ASSERT_TRUE(recharge);
    EXPECT_FALSE(recharge->isInvestJump);
    recharge->popVC();
    driver.advance(1.0);
    ASSERT_TRUE(driver.tapText("提现"));
    auto withdraw = waitForTop<MyWithdrawVC>();
    ASSERT_TRUE(withdraw);
    withdraw->popVC();
    driver.advance(1.0);
    // The stand-in's demo card is handled by "tl".
    ASSERT_TRUE(driver.tapText("银行卡"));
    auto cards = waitForTop<MyBankListVC>();
    ASSERT_TRUE(cards);
    EXPECT_TRUE(cards->isBind);
    EXPECT_TRUE(cards->isTL);
}

TEST_F(MyPageTest, TheGatesAskForCertificationFirstThenForACard) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    struct Case {
        std::string nameStatus, userBank, tap, message;
    } cases[] = {
        {"1", "1", "充值", MyVC::kRealNameAlertMessage},    {"-1", "1", "提现", MyVC::kRealNameAlertMessage},
        {"-1", "1", "银行卡", MyVC::kRealNameAlertMessage}, {"2", "0", "充值", MyVC::kBankCardAlertMessage},
        {"2", "", "提现", MyVC::kBankCardAlertMessage},
    };
    for (const auto& c : cases) {
        answerRecordOnce({{"userIndex", {{"userPhone", "13800138000"}, {"nameStatus", c.nameStatus}}},
                          {"userBank", c.userBank},
                          {"checkBankCompanyType", "tl"}});
        ASSERT_TRUE(pullToReload());
        ASSERT_TRUE(driver.tapText(c.tap)) << c.tap;
        driver.advance(0.5);
        EXPECT_EQ(alertMessage(), c.message) << c.tap << " " << c.nameStatus << " " << c.userBank;
        // Cancel leaves the page as it was.
        tapAlertButton("取消");
        EXPECT_TRUE(myPage());
    }

    // "去绑定" opens the card list in its no-card state, whatever the card company.
    ASSERT_TRUE(driver.tapText("充值"));
    driver.advance(0.5);
    tapAlertButton("去绑定");
    auto cards = waitForTop<MyBankListVC>();
    ASSERT_TRUE(cards);
    EXPECT_FALSE(cards->isBind);
    EXPECT_FALSE(cards->isTL);
}

TEST_F(MyPageTest, AnUncertifiedUserMeetsTheRealNameAlertAndCertificationEndsAtTheRoot) {
    launch();
    loginToMyPage(testsupport::TestService::kNewUserPhone);
    ASSERT_TRUE(driver.tapText("充值"));
    driver.advance(0.5);
    EXPECT_EQ(alertMessage(), MyVC::kRealNameAlertMessage);
    EXPECT_TRUE(driver.hasText("去认证"));
    tapAlertButton("去认证");
    auto certification = waitForTop<MyRealNameCertificationVC>();
    ASSERT_TRUE(certification);
    EXPECT_TRUE(certification->realNamePopRootVC);
}

TEST_F(MyPageTest, AfterALogoutAnotherUsersFailedLoadShowsNothingOfTheFirst) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    ASSERT_TRUE(driver.hasText("52,360.85"));
    ASSERT_TRUE(bellShowsUnread());

    ASSERT_TRUE(myPage());
    ASSERT_TRUE(driver.tap(myPage()->btnLeft));
    ASSERT_TRUE(waitForTop<SetVC>());
    driver.advance(0.5);
    ASSERT_TRUE(driver.tapText("退出登录"));
    ASSERT_TRUE(waitFor([&] { return defaultsText("JSESSIONID").empty(); }));
    // Without a session the page asks for a login at once.
    ASSERT_TRUE(waitForTop<LoginVC>(3.0));
    driver.advance(2.0);
    EXPECT_FALSE(bellShowsUnread());

    // The next user's account cannot be loaded.
    service->setFault(kAccountIndex, service::Fault::withStatus(500));
    typeLogin(testsupport::TestService::kNewUserPhone);
    driver.advance(3.0);
    if (LLLockViewController::presentedLock()) {
        ASSERT_TRUE(driver.tapText("跳过>"));
        driver.advance(1.0);
    }
    ASSERT_TRUE(myPage());
    ASSERT_TRUE(waitForLoad());
    auto head = header();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->lblPhone->text, "");
    EXPECT_EQ(head->lblBalanceValues->text, "");
    EXPECT_FALSE(driver.findTextContaining("8000"));
    EXPECT_FALSE(driver.hasText("52,360.85"));
    EXPECT_FALSE(bellShowsUnread());
    // The first user's certification and card open no gate; the gate loads the record first, and a
    // load that fails is told as a failure, never as "not certified".
    driver.advance(2.0); // the failure's toast is gone
    const size_t loadsBefore = service->requests(kAccountIndex).size();
    ASSERT_TRUE(driver.tapText("充值"));
    ASSERT_TRUE(waitFor([&] { return service->requests(kAccountIndex).size() > loadsBefore; }));
    driver.advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    const auto hud = driver.find<ui::ProgressHUD>();
    EXPECT_TRUE(hud && hud->isShowing() && hud->mode() == ui::ProgressHUDMode::Text)
        << "the failed load is not told";
    EXPECT_TRUE(myPage()) << "a gate opened on no record";
    // Once the record loads, the second user's own word decides.
    service->clearFaults();
    driver.advance(2.0);
    ASSERT_TRUE(driver.tapText("充值"));
    ASSERT_TRUE(waitFor([&] { return !alertMessage().empty(); }));
    EXPECT_EQ(alertMessage(), MyVC::kRealNameAlertMessage);
}

// The page's load while logged out is slow, and the user logs in meanwhile: the login's reload is
// never swallowed by the load on its way. The late logged-out answer is dropped, the page shows the
// user's account, and its gates know the user is certified.
TEST_F(MyPageTest, ALoginWhileTheLoggedOutLoadIsOnItsWayLoadsThePageAnyway) {
    launch();
    testsupport::AnswerGate gate;
    service->setFault(kAccountIndex, gate.fault(1));
    AccountRecord::markGesturePrompted(testsupport::TestService::kDemoPhone);
    {
        const auto held = driver.whileAnswersAreOut();
        ASSERT_TRUE(driver.tapText("我的"));
        driver.advance(0.5);
        ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
        driver.advance(0.5);
        ASSERT_TRUE(topAs<LoginVC>());
        typeLogin(testsupport::TestService::kDemoPhone);
        driver.advance(1.5); // the login screen goes
        ASSERT_TRUE(myPage());
        // The reload asked by the login is on its way, or already in.
        waitFor([&] { return service->requests(kAccountIndex).size() >= 2; });
    }
    gate.release();
    ASSERT_TRUE(waitForLoad());
    landAnswers();
    driver.advance(2.0);
    EXPECT_TRUE(driver.hasText("52,360.85"));
    EXPECT_EQ(AccountRecord::phone(), testsupport::TestService::kDemoPhone);
    ASSERT_TRUE(driver.tapText("充值"));
    driver.advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    EXPECT_TRUE(waitForTop<MyRechareVC>());
}

// Two loads of the page in one session, the earlier one slow: its reply, arriving after the later
// one's, never covers it.
TEST_F(MyPageTest, AnEarlierLoadsLateReplyNeverCoversALaterOne) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    // Numbers of the page's first visit, whose gesture prompt is not what this is about.
    AccountRecord::markGesturePrompted("13911112222");
    AccountRecord::markGesturePrompted("13733334444");
    testsupport::AnswerGate gate;
    service::Fault f;
    f.times = 2;
    // The first load waits at the gate; each reply carries the order in which it was answered.
    f.hold = [asked = std::make_shared<std::atomic<int>>(0), wait = gate.fault(1).hold] {
        if ((*asked)++ == 0) wait();
    };
    f.rewrite = [answered = std::make_shared<std::atomic<int>>(0)](const base::Value& answer) {
        base::Value out = answer;
        out["result"]["userIndex"]["userPhone"] = (*answered)++ == 0 ? "13911112222" : "13733334444";
        return out;
    };
    service->setFault(kAccountIndex, f);
    {
        const auto held = driver.whileAnswersAreOut();
        auto my = myPage();
        ASSERT_TRUE(my);
        driver.pull(*my->tbvMy, 120);
        driver.advance(0.5);
        ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
        base::NotificationCenter::defaultCenter().post("readMsg");
        driver.advance(0.5);
        ASSERT_TRUE(waitFor([&] {
            return service->requests(kAccountIndex).size() >= 2 && header() &&
                   header()->lblPhone->text == "139****2222";
        }));
    }
    gate.release();
    landAnswers();
    driver.advance(1.0);
    ASSERT_TRUE(header());
    EXPECT_EQ(header()->lblPhone->text, "139****2222");
    EXPECT_EQ(AccountRecord::phone(), "13911112222");
}

// The account record is one source several screens load: an answer stores only while no later load
// was asked meanwhile, so an early answer arriving late never overwrites a newer one.
// An outcome not known: the service may act only after the app gave up and reloaded at once. The
// page loads again when it next appears, so the figures come right without a pull; without such an
// outcome, appearing again loads nothing.
TEST_F(MyPageTest, AfterAnOutcomeNotKnownThePageLoadsAgainWhenItNextAppears) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    auto setBalance = [&](int64_t fen) {
        service->service().withApi([&](service::Api& api) {
            if (auto* user = api.store.user(testsupport::TestService::kDemoPhone))
                (*user)["balanceCents"] = fen;
        });
    };
    for (bool unknown : {false, true}) {
        SCOPED_TRACE(unknown ? "after an outcome not known" : "after an ordinary road");
        auto step = std::make_shared<MyAssetsDetailVC>();
        selectedStack()->pushViewController(step, true);
        driver.advance(0.5);
        if (unknown) {
            auto intent = std::make_shared<Intent>();
            ASSERT_TRUE(intent->send(
                *step, {.holdStep = false, .unknown = IntentUnknown{.message = "网络异常，结果暂未确认"}}));
            intent->outcomeUnknown();
            landAnswers();
            driver.advance(2.0);
        }
        // The service acts now, after the app's own reload.
        setBalance(unknown ? 6000000 : 5000000);
        const size_t loads = service->requests(kAccountIndex).size();
        step->popVC();
        driver.advance(1.0);
        landAnswers();
        driver.advance(0.5);
        ASSERT_TRUE(header());
        if (unknown) {
            EXPECT_EQ(service->requests(kAccountIndex).size(), loads + 1);
            EXPECT_EQ(header()->lblBalanceValues->text, "60,000.00");
        } else {
            EXPECT_EQ(service->requests(kAccountIndex).size(), loads);
            EXPECT_EQ(header()->lblBalanceValues->text, "52,360.85");
        }
    }
}

TEST_F(MyPageTest, TheNewestLoadOfTheAccountRecordWins) {
    UserManager::sharedUserManager().storeSession("session-1", "token-1");
    const auto older = AccountRecord::ask();
    const auto newer = AccountRecord::ask();
    EXPECT_TRUE(AccountRecord::storeAnswer(newer, {{"userIndex", {{"userPhone", "13900139000"}}}}));
    EXPECT_FALSE(AccountRecord::storeAnswer(older, {{"userIndex", {{"userPhone", "13800138000"}}}}));
    EXPECT_EQ(AccountRecord::phone(), "13900139000");
}

TEST_F(MyPageTest, EachRefreshNotificationGivesOneLoadHoweverOftenThePageWasShown) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(driver.tapText("首页"));
        driver.advance(0.5);
        ASSERT_TRUE(driver.tapText("我的"));
        driver.advance(0.5);
    }
    ASSERT_TRUE(waitForLoad());
    for (const char* name : {"rechargeSuccess", "cashSuccess", "readMsg"}) {
        service->clearRequests();
        base::NotificationCenter::defaultCenter().post(name);
        ASSERT_TRUE(waitForLoad());
        waitFor([] { return false; }, 0.3);
        EXPECT_EQ(service->requests(kAccountIndex).size(), 1u) << name;
    }
}

TEST_F(MyPageTest, APhoneEqualToOneOfTheAppsOwnKeysIsNeverWrittenAsAPromptKey) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    const std::string session = defaultsText("JSESSIONID");
    const std::string gesture = defaultsText("gesture");
    for (const char* phone : {"JSESSIONID", "gesture", "userInfo", "userInfoSession"}) {
        answerRecordOnce({{"userIndex", {{"userPhone", phone}, {"nameStatus", "2"}}}});
        ASSERT_TRUE(pullToReload());
        EXPECT_FALSE(LLLockViewController::presentedLock()) << phone;
    }
    EXPECT_EQ(defaultsText("JSESSIONID"), session);
    EXPECT_EQ(defaultsText("gesture"), gesture);
    EXPECT_TRUE(base::isDictionary(base::UserDefaults::standard().objectForKey("userInfo")));
    // The record still names its session: it reads as the session's.
    EXPECT_TRUE(AccountRecord::isCurrent());
}

TEST_F(MyPageTest, TheBarButtonsAndTheRowsOpenTheirScreens) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    ASSERT_TRUE(myPage());
    ASSERT_TRUE(driver.tap(myPage()->btnRight));
    auto messages = waitForTop<MessageListVC>();
    ASSERT_TRUE(messages);
    messages->popVC();
    driver.advance(1.0);
    ASSERT_TRUE(driver.tapText("安全设置"));
    auto security = waitForTop<MySecuritySettingVC>();
    ASSERT_TRUE(security);
    security->popVC();
    driver.advance(1.0);
    ASSERT_TRUE(driver.tapText("我的投资"));
    driver.advance(1.0);
    auto investments = waitForTop<MyInvestmentVC>();
    ASSERT_TRUE(investments);
    investments->popVC();
    driver.advance(1.0);
    ASSERT_TRUE(driver.tapText("我的红包"));
    auto envelopes = waitForTop<MyLuckyMoneyVC>();
    ASSERT_TRUE(envelopes);
    envelopes->popVC();
    driver.advance(1.0);
    ASSERT_TRUE(driver.tapText("分享有好礼"));
    auto share = waitForTop<MyShareVC>();
    ASSERT_TRUE(share);
    share->popVC();
    driver.advance(1.0);

    // The trade records open with the conditions the page fetched on each tap as their filter.
    size_t asked = service->requests("/appUserAccount/conditions.app").size();
    ASSERT_TRUE(driver.tapText("交易记录"));
    auto records = waitForTop<MyTradeRecordListVC>();
    ASSERT_TRUE(records);
    EXPECT_EQ(service->requests("/appUserAccount/conditions.app").size(), asked + 1);
    EXPECT_TRUE(base::isArray(records->arrFilter));
    EXPECT_FALSE(records->arrFilter.empty());
}

// The trade records wait for their conditions: taps while they are asked for send nothing more, and
// a late answer opens nothing over a screen the user opened since.
TEST_F(MyPageTest, TradeRecordsAskOnceAndALateAnswerCoversNothingOpenedSince) {
    launch();
    loginToMyPage(testsupport::TestService::kDemoPhone);
    const std::string path = "/appUserAccount/conditions.app";
    size_t asked = service->requests(path).size();
    service->setFault(path, service::Fault::delay(0.5));
    ASSERT_TRUE(driver.tapText("交易记录"));
    ASSERT_TRUE(driver.tapText("交易记录"));
    ASSERT_TRUE(driver.tapText("我的投资"));
    ASSERT_TRUE(waitForTop<MyInvestmentVC>());
    ASSERT_TRUE(waitFor([] { return net::HttpClient::unansweredRequests() == 0; }));
    driver.advance(1.0);
    EXPECT_EQ(service->requests(path).size(), asked + 1);
    EXPECT_TRUE(topAs<MyInvestmentVC>());
    EXPECT_FALSE(driver.find<MyTradeRecordListVC>());

    // Back on the page, the row opens the records again.
    service->clearFaults();
    topAs<MyInvestmentVC>()->popVC();
    driver.advance(1.0);
    ASSERT_TRUE(driver.tapText("交易记录"));
    EXPECT_TRUE(waitForTop<MyTradeRecordListVC>());
}

} // namespace
} // namespace fundstest
