// The stand-in against a client that guesses: SMS and e-mail codes expire and are void after a few
// wrong tries, an account whose password is typed wrong again and again is locked for a while, and a
// password reset or change ends the sessions of whoever knew the old one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HttpsClient.h"
#include "ServiceWithClock.h"
#include "service/TestService.h"

using servicetest::Answer;
using servicetest::HttpsClient;
using testsupport::TestService;

namespace {

using Clock = std::chrono::steady_clock;
const char* kVoid = "验证码已失效，请重新获取";
const char* kAccountPath = "/appUserAccount/accountIndex.app";

// One road that asks for a code and then uses it: `ask` sends a new code, `use` tries one.
struct CodeRoad {
    const char* name;
    std::function<void(HttpsClient&)> ask;
    std::function<Answer(HttpsClient&, const std::string& code)> use;
    const char* wrongMessage;
};

std::vector<CodeRoad> codeRoads() {
    const std::string newPassword = TestService::des("new12345");
    return {
        {"password reset",
         [](HttpsClient& c) {
             c.post("/appUserCorrelation/getSMSVerifyCodeForReset.app",
                    {{"userPhone", TestService::kDemoPhone}});
         },
         [newPassword](HttpsClient& c, const std::string& code) {
             return c.post("/appUserCorrelation/resetPassWord.app", {{"userPhone", TestService::kDemoPhone},
                                                                     {"userPassword", newPassword},
                                                                     {"userPassword2", newPassword},
                                                                     {"phoneCode", code}});
         },
         "验证码错误"},
        {"e-mail binding",
         [](HttpsClient& c) {
             c.post("/appUserAccount/verifyEmail.app", {{"email", "zw@example.com"}});
         },
         [](HttpsClient& c, const std::string& code) {
             return c.post("/appUserAccount/getcheckEmail.app",
                           {{"email", "zw@example.com"}, {"rand", code}});
         },
         "邮箱验证码错误"},
        {"phone step before a new password",
         [](HttpsClient& c) {
             c.post("/appUserCorrelation /getSMSVerifyCodeOfMobile.app",
                    {{"mobile", TestService::kDemoPhone}});
         },
         [](HttpsClient& c, const std::string& code) {
             return c.post("/appUserAccount/updatePassword.app",
                           {{"mobile", TestService::kDemoPhone}, {"verify", code}});
         },
         "验证码错误"},
    };
}

} // namespace

// Three hundred wrong reset codes and then the right one used to reset the password. Now the fifth
// wrong try voids the code, the right one then fails too, and only a new code works; a code also
// ends five minutes after it was sent.
TEST(Guessing, CodesAreVoidAfterFiveWrongTriesAndExpireAfterFiveMinutes) {
    for (const auto& road : codeRoads()) {
        SCOPED_TRACE(road.name);
        ServiceWithClock s;
        HttpsClient c(s.svc.port());
        ASSERT_TRUE(c.login(TestService::kDemoPhone, TestService::kDemoPassword));
        road.ask(c);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(road.use(c, "00000" + std::to_string(i)).message(), road.wrongMessage);
        EXPECT_EQ(road.use(c, "000009").message(), kVoid);
        EXPECT_EQ(road.use(c, TestService::kCode).message(), kVoid)
            << "the right code after the code was void";
        road.ask(c);
        Answer right = road.use(c, TestService::kCode);
        EXPECT_EQ(right.code(), "0") << right.message();

        // A code a minute short of five is still good; one five minutes old is not.
        road.ask(c);
        s.advanceSeconds(4 * 60);
        EXPECT_EQ(road.use(c, "111111").message(), road.wrongMessage);
        EXPECT_EQ(road.use(c, TestService::kCode).code(), "0");
        road.ask(c);
        s.advanceSeconds(5 * 60);
        EXPECT_EQ(road.use(c, TestService::kCode).message(), kVoid);
    }
}

// Logins had no limit. Five wrong passwords in a row lock the account's login for fifteen minutes,
// the right password included, with a message that says so; other accounts log in as before, and
// after the wait (or a password reset) the owner logs in.
TEST(Guessing, FiveWrongPasswordsLockTheAccountsLoginForAQuarterOfAnHour) {
    const char* locked = "密码错误次数过多，请15分钟后再试";
    ServiceWithClock s;
    HttpsClient c(s.svc.port());
    auto login = [&](const std::string& phone, const std::string& password) {
        return c.post("/appUserCorrelation/login.app",
                      {{"userAccount", phone}, {"userPassword", TestService::des(password)}});
    };
    // A right password in between starts the count again.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(login(TestService::kDemoPhone, "wrong" + std::to_string(i)).message(), "用户名或密码错误");
    EXPECT_EQ(login(TestService::kDemoPhone, TestService::kDemoPassword).code(), "0");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(login(TestService::kDemoPhone, "wrong" + std::to_string(i)).message(), "用户名或密码错误");
    EXPECT_EQ(login(TestService::kDemoPhone, "wrong4").message(), locked);
    EXPECT_EQ(login(TestService::kDemoPhone, TestService::kDemoPassword).message(), locked);
    // By the user name it is the same account.
    EXPECT_EQ(login("zhangwei88", TestService::kDemoPassword).message(), locked);
    EXPECT_EQ(login(TestService::kNewUserPhone, TestService::kDemoPassword).code(), "0");
    s.advanceSeconds(14 * 60);
    EXPECT_EQ(login(TestService::kDemoPhone, TestService::kDemoPassword).message(), locked);
    s.advanceSeconds(60);
    EXPECT_EQ(login(TestService::kDemoPhone, TestService::kDemoPassword).code(), "0");

    // Locked again, then a reset by SMS code lifts the lock.
    for (int i = 0; i < 5; ++i)
        login(TestService::kDemoPhone, "wrong" + std::to_string(i));
    ASSERT_EQ(login(TestService::kDemoPhone, TestService::kDemoPassword).message(), locked);
    const std::string fresh = TestService::des("new12345");
    c.post("/appUserCorrelation/getSMSVerifyCodeForReset.app", {{"userPhone", TestService::kDemoPhone}});
    ASSERT_EQ(c.post("/appUserCorrelation/resetPassWord.app", {{"userPhone", TestService::kDemoPhone},
                                                               {"userPassword", fresh},
                                                               {"userPassword2", fresh},
                                                               {"phoneCode", TestService::kCode}})
                  .code(),
              "0");
    EXPECT_EQ(login(TestService::kDemoPhone, "new12345").code(), "0");
}

// The pay password is six digits: five wrong in a row lock it, for purchases and withdrawals alike.
TEST(Guessing, FiveWrongPayPasswordsLockThePayPassword) {
    ServiceWithClock s;
    HttpsClient c(s.svc.port());
    ASSERT_TRUE(c.login(TestService::kDemoPhone, TestService::kDemoPassword));
    auto withdraw = [&](const std::string& pay) {
        return c.post("/appUserAccount/applyWithDraw.app", {{"mobile", TestService::kDemoPhone},
                                                            {"cashTotal", "100"},
                                                            {"payPassword", TestService::des(pay)},
                                                            {"verify", TestService::kCode}});
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(withdraw("00000" + std::to_string(i)).message(), "支付密码错误");
    EXPECT_EQ(withdraw("000009").message(), "支付密码错误次数过多，请15分钟后再试");
    Answer buy =
        c.post("/appBorrowTender/saveAppTransferPrice.app", {{"transferId", "TR26120103"},
                                                             {"auctionMoney", "4950"},
                                                             {"payPassword", TestService::des("123456")}});
    EXPECT_EQ(buy.message(), "支付密码错误次数过多，请15分钟后再试");
    s.advanceSeconds(15 * 60);
    c.post("/appUserCorrelation /getSMSVerifyCodeOfMobile.app", {{"mobile", TestService::kDemoPhone}});
    Answer done = withdraw(TestService::kDemoTradePassword);
    EXPECT_EQ(done.code(), "0") << done.message();
}

// After a reset or a change of the login password, the sessions opened with the old password kept
// working. A reset ends them all; a change ends all but the one that made it.
TEST(Guessing, APasswordResetOrChangeEndsTheOtherSessions) {
    TestService svc;
    auto loggedIn = [&] {
        auto c = std::make_unique<HttpsClient>(svc.port());
        EXPECT_TRUE(c->login(TestService::kDemoPhone, TestService::kDemoPassword));
        return c;
    };
    // One session used by its cookie, one by its token only.
    auto byCookie = loggedIn();
    auto byToken = loggedIn();
    byToken->cookie.clear();
    HttpsClient other(svc.port());
    ASSERT_TRUE(other.login(TestService::kNewUserPhone, TestService::kDemoPassword));
    const std::string fresh = TestService::des("new12345");
    HttpsClient anyone(svc.port());
    anyone.post("/appUserCorrelation/getSMSVerifyCodeForReset.app", {{"userPhone", TestService::kDemoPhone}});
    ASSERT_EQ(anyone
                  .post("/appUserCorrelation/resetPassWord.app", {{"userPhone", TestService::kDemoPhone},
                                                                  {"userPassword", fresh},
                                                                  {"userPassword2", fresh},
                                                                  {"phoneCode", TestService::kCode}})
                  .code(),
              "0");
    EXPECT_EQ(byCookie->post(kAccountPath).status, 401);
    EXPECT_EQ(byToken->post(kAccountPath).status, 401);
    EXPECT_EQ(other.post(kAccountPath).code(), "0") << "another user's session stays";

    // A change: the session that made it stays, the others end.
    HttpsClient changer(svc.port());
    ASSERT_TRUE(changer.login(TestService::kDemoPhone, "new12345"));
    HttpsClient second(svc.port());
    ASSERT_TRUE(second.login(TestService::kDemoPhone, "new12345"));
    changer.post("/appUserCorrelation /getSMSVerifyCodeOfMobile.app", {{"mobile", TestService::kDemoPhone}});
    ASSERT_EQ(changer
                  .post("/appUserAccount/updatePassword.app",
                        {{"mobile", TestService::kDemoPhone}, {"verify", TestService::kCode}})
                  .code(),
              "0");
    const std::string third = TestService::des("third123");
    ASSERT_EQ(changer
                  .post("/appUserAccount/saveUpdatePassword.app",
                        {{"newPassword", third}, {"enterPassword", third}})
                  .code(),
              "0");
    EXPECT_EQ(changer.post(kAccountPath).code(), "0");
    EXPECT_EQ(second.post(kAccountPath).status, 401);
    EXPECT_EQ(other.post(kAccountPath).code(), "0");
}
