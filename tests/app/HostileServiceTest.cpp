// The app against a broken or hostile service, as a person meets it: answers nested far too deep,
// a login redirected away from the service, a certificate the app does not trust.
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppTestFixture.h"

#include "HomeVC.h"
#include "LoginVC.h"
#include "MyVC.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "service/PlainListener.h"
#include "tls/TestCertificates.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace {

// An answer of the service's envelope whose `key` holds arrays nested `depth` levels deep.
std::string deepAnswer(const std::string& key, int depth) {
    return R"({"code":"0","message":"","result":{")" + key + "\":" + std::string(size_t(depth), '[') +
           std::string(size_t(depth), ']') + "}}";
}

constexpr int kHostileDepth = 40000; // 80 KB of brackets

} // namespace

// Copying a list nested tens of thousands of levels deep overflows the stack; such an answer is
// malformed, and the home tab says so as it does for any other malformed answer.
TEST_F(AppTest, AHomePageAnswerNestedTooDeepIsShownAsAMalformedAnswer) {
    launch();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return driver.findTextContaining("年化") != nullptr; }));
    auto home = topAs<HomeVC>();
    ASSERT_TRUE(home);
    auto table = driver.find<ui::TableView>();
    ASSERT_TRUE(table);
    for (const auto& body :
         {service::Fault::malformedBody().body.value(), deepAnswer("bannerList", kHostileDepth)}) {
        SCOPED_TRACE(body.substr(0, 60));
        driver.advance(3.0);
        service->setFault("/appIndex/getBanner.app", service::Fault::withBody(body));
        driver.pull(*table, 200);
        ASSERT_TRUE(advanceUntil(0.5, [&] { return driver.hasText("服务器返回的数据格式有误"); }));
        EXPECT_EQ(topAs<HomeVC>(), home);
        driver.advance(0.5); // the toast has zoomed in
        shot("home-deep-answer");
    }
    // The next answer that is fine fills the page again.
    service->clearFaults();
    driver.advance(3.0);
    driver.pull(*table, 200);
    EXPECT_TRUE(advanceUntil(0.5, [&] { return driver.findTextContaining("年化") != nullptr; }));
}

// Writing the account record into the defaults overflowed the stack, and the indented file grew with
// the square of the depth. The record is refused; the defaults file keeps its size.
TEST_F(AppTest, AnAccountRecordNestedTooDeepIsRefusedAndTheDefaultsFileStaysSmall) {
    service->setFault("/appUserAccount/accountIndex.app",
                      service::Fault::withBody(deepAnswer("userIndex", kHostileDepth)));
    launch();
    loginAsDemoUser();
    ASSERT_TRUE(advanceUntil(1.5, [&] { return topAs<MyVC>() != nullptr; }));
    auto table = driver.find<ui::TableView>();
    ASSERT_TRUE(table);
    driver.pull(*table, 200);
    ASSERT_TRUE(advanceUntil(0.5, [&] { return driver.hasText("服务器返回的数据格式有误"); }));
    EXPECT_GE(service->requests("/appUserAccount/accountIndex.app").size(), 2u);
    EXPECT_TRUE(base::UserDefaults::standard().objectForKey("userInfo").is_null());
    EXPECT_FALSE(defaultsText("JSESSIONID").empty());
    EXPECT_LT(std::filesystem::file_size(dataDir / "defaults.json"), 4096u);
}

// The login's form holds the enciphered password, which works as the password, and the stored
// token goes along as a header: a redirect to plain http or to another host gets neither, and the
// person sees that the login failed.
TEST_F(AppTest, ALoginRedirectedAwayFromTheServiceSendsNothingThereAndFails) {
    const std::string loginPath = "/appUserCorrelation/login.app";
    testsupport::PlainListener plain;
    base::UserDefaults::standard().setObject("UserToken", "T-stored-token");
    const std::string otherHost = "https://localhost:" + std::to_string(service->port());
    struct Case {
        int status;
        std::string to;
    };
    const std::vector<Case> cases = {
        {302, plain.baseUrl() + loginPath},
        {307, plain.baseUrl() + loginPath},
        {307, otherHost + loginPath}, // the form would go along: not followed
        {302, otherHost + loginPath}, // followed as a bare GET, which the service refuses
    };
    launch();
    ASSERT_TRUE(driver.tapText("我的"));
    driver.advance(0.5);
    ASSERT_TRUE(driver.tapText("登录"));
    ASSERT_TRUE(advanceUntil(1.0, [&] { return topAs<LoginVC>() != nullptr; }));
    auto fields = driver.findAll<ui::TextField>();
    ASSERT_GE(fields.size(), 2u);
    driver.type(fields[0], testsupport::TestService::kDemoPhone);
    driver.type(fields[1], testsupport::TestService::kDemoPassword);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " to " + c.to);
        service->clearRequests();
        service::Fault redirect = service::Fault::redirectTo(c.to, c.status);
        redirect.times = 1;
        service->setFault(loginPath, redirect);
        ASSERT_TRUE(driver.tap(driver.findAllText("登录").front()));
        ASSERT_TRUE(advanceUntil(0.1, [&] { return driver.hasText("提示"); }));
        EXPECT_TRUE(driver.hasText("服务器返回了错误的状态"));
        EXPECT_TRUE(topAs<LoginVC>());
        EXPECT_TRUE(defaultsText("JSESSIONID").empty());
        EXPECT_EQ(plain.connections(), 0);
        for (const auto& r : service->requests()) {
            if (r.header("Host").rfind("localhost", 0) != 0) continue;
            EXPECT_EQ(r.method, "GET");
            EXPECT_TRUE(r.form.empty());
            EXPECT_FALSE(r.hasHeader("token"));
            EXPECT_FALSE(r.hasHeader("deviceId"));
        }
        driver.advance(0.5);
        shot("login-redirected");
        driver.advance(1.5); // the toast leaves
    }
    // Without the redirect the same screen logs in.
    service->clearFaults();
    ASSERT_TRUE(driver.tap(driver.findAllText("登录").front()));
    EXPECT_TRUE(waitFor([&] { return !defaultsText("JSESSIONID").empty(); }));
}

// A service whose certificate the app does not trust: the home tab says the secure connection
// failed, as other failed requests are shown.
TEST_F(AppTest, AnUntrustedCertificateIsShownOnTheHomeTab) {
    base::Settings::shared().setOverride("caFile", testsupport::TestCertificates::shared().strangerCaFile());
    launch();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return driver.hasText("无法建立安全连接"); }));
    EXPECT_TRUE(topAs<HomeVC>());
    driver.advance(0.5);
    shot("home-untrusted-certificate");
    // The toast goes like any other; pulling the page tries again and says it again.
    driver.advance(1.5);
    EXPECT_FALSE(driver.hasText("无法建立安全连接"));
    auto table = driver.find<ui::TableView>();
    ASSERT_TRUE(table);
    driver.pull(*table, 200);
    EXPECT_TRUE(advanceUntil(0.5, [&] { return driver.hasText("无法建立安全连接"); }));
    EXPECT_TRUE(service->requests().empty());
}
