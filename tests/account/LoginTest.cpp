// The login screen against the stand-in service, as a person uses it: the session object opens it,
// the user types a mobile number and a password, taps 登录, reads the toast, and the screen goes.
#include "AccountTestSupport.h"

namespace accounttest {
namespace {

using testsupport::TestService;

class LoginTest : public AccountTest {
protected:
    // Opens the login screen the way a screen that needs a user does.
    std::shared_ptr<LoginVC> openLogin() {
        EXPECT_FALSE(UserManager::sharedUserManager().checkLogin(root));
        advance(1.0);
        auto login = topAs<LoginVC>();
        EXPECT_TRUE(login) << "the login screen is not on top";
        return login;
    }
    void fill(const std::shared_ptr<LoginVC>& login, const std::string& phone, const std::string& password) {
        auto user = login->tfUserName.lock();
        auto pwd = login->tfPwd.lock();
        user->setText("");
        pwd->setText("");
        type(user, phone);
        type(pwd, password);
    }
    size_t loginRequests() const { return requests("/appUserCorrelation/login.app").size(); }
};

TEST_F(LoginTest, WrongPasswordThenRightOneLogsInStoresTheSessionAndLeaves) {
    auto login = openLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->title(), "登录");
    EXPECT_TRUE(onScreen("登录"));

    fill(login, TestService::kDemoPhone, "abc99999");
    tap("登录");
    ASSERT_TRUE(waitUntil([&] { return toastShowing("用户名或密码错误"); }));
    EXPECT_EQ(stored("JSESSIONID"), "");
    EXPECT_TRUE(notifications.empty());
    // The toast is gone 1.5 s later; the screen and what was typed stay.
    advance(1.6);
    EXPECT_FALSE(toastShowing("用户名或密码错误"));
    EXPECT_EQ(top(), login);
    EXPECT_EQ(login->tfUserName.lock()->text(), TestService::kDemoPhone);

    fill(login, TestService::kDemoPhone, TestService::kDemoPassword);
    tap("登录");
    ASSERT_TRUE(waitUntil([&] { return toastShowing("登录成功"); }));

    // What went to the server: the number as typed, the password DES-enciphered.
    auto sent = requests("/appUserCorrelation/login.app");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.back().field("userAccount"), TestService::kDemoPhone);
    EXPECT_EQ(sent.back().field("userPassword"), TestService::des(TestService::kDemoPassword));

    EXPECT_FALSE(stored("JSESSIONID").empty());
    EXPECT_FALSE(stored("UserToken").empty());
    EXPECT_TRUE(UserManager::sharedUserManager().isLogin());
    EXPECT_EQ(notifications, (std::vector<std::string>{"NotificationLoginSuccessQX", "dissLock"}));
    // No password in the console, nor in the stored defaults.
    for (const auto& line : log)
        EXPECT_EQ(line.find(TestService::kDemoPassword), std::string::npos) << line;

    // The account record arrives on its own and is kept whole under "userInfo".
    ASSERT_TRUE(waitUntil([&] { return base::isDictionary(defaults().objectForKey("userInfo")); }));
    const auto& record = defaults().objectForKey("userInfo");
    EXPECT_EQ(base::text(base::entry(record, "userIndex"), "userPhone"), TestService::kDemoPhone);
    // The account request carried the new token.
    auto index = requests("/appUserAccount/accountIndex.app");
    ASSERT_FALSE(index.empty());
    EXPECT_EQ(index.back().header("token"), stored("UserToken"));

    // One second later the login stack leaves and the root screen is back.
    advance(0.9);
    EXPECT_EQ(top(), login);
    advance(1.2);
    EXPECT_EQ(top(), root);
    EXPECT_TRUE(UserManager::sharedUserManager().checkLogin(root));
    advance(1.0);
    EXPECT_EQ(top(), root);
}

// A second tap while the login is on its way sends nothing: one login, one way out of the screen.
TEST_F(LoginTest, ATapWhileTheLoginIsOnItsWaySendsNothing) {
    auto login = openLogin();
    ASSERT_TRUE(login);
    fill(login, TestService::kDemoPhone, TestService::kDemoPassword);
    testsupport::AnswerGate gate;
    service_->setFault("/appUserCorrelation/login.app", gate.fault());
    tap("登录");
    ASSERT_TRUE(waitUntil([&] { return gate.waiting() == 1; }));
    tap("登录");
    advance(0.1);
    EXPECT_EQ(loginRequests(), 1u);
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return toastShowing("登录成功"); }));
    advance(1.5);
    EXPECT_NE(top(), login);
    EXPECT_EQ(loginRequests(), 1u);
}

TEST_F(LoginTest, ChecksBeforeSendingShowTheirToastAndSendNothing) {
    auto login = openLogin();
    ASSERT_TRUE(login);
    struct Case {
        std::string phone, password, toast;
    } cases[] = {
        {"1", "abc12", "请输入6～16位的登录密码"},
        {"1", "abc123 ", "密码格式为：数字、字母或数字字母组合"},
        {"1", "abc+123", "密码格式为：数字、字母或数字字母组合"},
        {"1", "abcdefgh12345678", ""}, // 16 letters and digits pass (and the server refuses)
        {"1", "abc123", ""},           // a one-character number is sent as it is
    };
    for (const auto& c : cases) {
        size_t before = loginRequests();
        fill(login, c.phone, c.password);
        tap("登录");
        if (!c.toast.empty()) {
            EXPECT_TRUE(toastShowing(c.toast)) << c.password;
            EXPECT_EQ(loginRequests(), before) << c.password;
        } else {
            ASSERT_TRUE(waitUntil([&] { return loginRequests() == before + 1; })) << c.password;
            EXPECT_EQ(requests("/appUserCorrelation/login.app").back().field("userAccount"), c.phone);
            ASSERT_TRUE(waitUntil([&] { return toastShowing("用户名或密码错误"); }));
        }
        advance(2.0);
    }
    EXPECT_EQ(stored("JSESSIONID"), "");
}

TEST_F(LoginTest, ButtonIsBlueAndTappableOnlyWhileBothFieldsHoldText) {
    auto login = openLogin();
    ASSERT_TRUE(login);
    auto button = login->btnLogin.lock();
    auto expectDisabled = [&](const char* when) {
        EXPECT_EQ(button->backgroundColor, LoginVC::disabledColor()) << when;
        EXPECT_FALSE(button->userInteractionEnabled) << when;
    };
    expectDisabled("at first");
    type(login->tfUserName.lock(), "1");
    expectDisabled("number only");
    type(login->tfPwd.lock(), "a");
    EXPECT_EQ(button->backgroundColor, LoginVC::enabledColor());
    EXPECT_TRUE(button->userInteractionEnabled);
    login->tfUserName.lock()->deleteBackward();
    expectDisabled("number deleted");

    // Tapping the grey button does nothing.
    tap(button);
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(loginRequests(), 0u);
}

TEST_F(LoginTest, FieldsRefuseASeventeenthCharacterWholeAndTakeAPasteWithoutItsLineEnd) {
    auto login = openLogin();
    ASSERT_TRUE(login);
    auto pwd = login->tfPwd.lock();
    type(pwd, "abcdefgh12345678");
    EXPECT_EQ(pwd->text(), "abcdefgh12345678");
    type(pwd, "9");
    EXPECT_EQ(pwd->text(), "abcdefgh12345678");

    pwd->setText("abcdefgh");
    pwd->setSelectedRange({8, 0});
    EXPECT_FALSE(pwd->paste("123456789")); // a paste to 17 is refused, not cut
    EXPECT_EQ(pwd->text(), "abcdefgh");
    // A one-line field takes a paste without its line ends, judged so: a line end lets nothing
    // past the limit.
    EXPECT_FALSE(pwd->paste("1234567\n89"));
    EXPECT_EQ(pwd->text(), "abcdefgh");
    EXPECT_TRUE(pwd->paste("1234567\r\n")); // to 15
    EXPECT_TRUE(pwd->paste("8"));           // to 16 is fine
    EXPECT_EQ(pwd->text(), "abcdefgh12345678");

    // The phone number copied with the end of its line logs in.
    auto user = login->tfUserName.lock();
    pwd->setText("");
    type(pwd, TestService::kDemoPassword);
    ASSERT_TRUE(user->becomeFirstResponder());
    EXPECT_TRUE(user->paste(std::string(TestService::kDemoPhone) + "\n"));
    EXPECT_EQ(user->text(), TestService::kDemoPhone);
    tap("登录");
    ASSERT_TRUE(waitUntil([&] { return toastShowing("登录成功"); }));
    EXPECT_EQ(requests("/appUserCorrelation/login.app").back().field("userAccount"), TestService::kDemoPhone);
}

TEST_F(LoginTest, AnswerWithoutSessionIdStoresNothingAndOneWithoutTokenStoresAnEmptyToken) {
    auto login = openLogin();
    ASSERT_TRUE(login);
    service::Fault noSession =
        service::Fault::withBody(R"({"code":"0","message":"登录成功","result":{"token":"t1"}})");
    noSession.times = 1;
    service_->setFault("/appUserCorrelation/login.app", noSession);
    fill(login, TestService::kDemoPhone, TestService::kDemoPassword);
    tap("登录");
    ASSERT_TRUE(waitUntil([&] { return toastShowing("返回数据错误"); }));
    EXPECT_FALSE(defaults().has("JSESSIONID"));
    EXPECT_FALSE(defaults().has("UserToken"));
    EXPECT_TRUE(notifications.empty());
    advance(2.0);
    EXPECT_EQ(top(), login);

    service::Fault noToken =
        service::Fault::withBody(R"({"code":"0","message":"登录成功","result":{"JSESSIONID":"S-1"}})");
    noToken.times = 1;
    service_->setFault("/appUserCorrelation/login.app", noToken);
    tap("登录");
    ASSERT_TRUE(waitUntil([&] { return toastShowing("登录成功"); }));
    EXPECT_EQ(stored("JSESSIONID"), "S-1");
    EXPECT_TRUE(defaults().has("UserToken"));
    EXPECT_EQ(stored("UserToken"), "");
}

TEST_F(LoginTest, NoNetworkShowsTheRequestLayersMessage) {
    auto login = openLogin();
    ASSERT_TRUE(login);
    QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 0;
    fill(login, TestService::kDemoPhone, TestService::kDemoPassword);
    tap("登录");
    EXPECT_TRUE(waitUntil([&] { return toastShowing("网络连接已断开"); }));
    EXPECT_EQ(loginRequests(), 0u);
}

TEST_F(LoginTest, BackButtonDismissesTheLoginStack) {
    auto login = openLogin();
    ASSERT_TRUE(login);
    login->dismissVC();
    advance(1.0);
    EXPECT_EQ(top(), root);
}

TEST_F(LoginTest, LoginScreenRenders) {
    auto login = openLogin();
    ASSERT_TRUE(login);
    type(login->tfUserName.lock(), TestService::kDemoPhone);
    type(login->tfPwd.lock(), "abc");
    login->tfPwd.lock()->resignFirstResponder();
    advance(1.0);
    shot("account-login");
    SUCCEED();
}

} // namespace
} // namespace accounttest
