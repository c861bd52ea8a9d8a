// The request layer against the stand-in service: what the service receives from the endpoint
// wrappers, as the operator's service would.
#include "AccountRequest.h"
#include "NetworkTestSupport.h"
#include "service/PlainListener.h"
#include "service/TestService.h"

namespace {

class StandInTest : public NetworkTest {
protected:
    // Real I/O against the stand-in: a bound on a hang, generous for a busy machine.
    bool answered(const Outcome& outcome) {
        return waitUntil([&] { return outcome.calls > 0; }, 60);
    }
    void SetUp() override {
        NetworkTest::SetUp();
        service_ = std::make_unique<testsupport::TestService>();
        base::Settings::shared().setOverride("serviceHost", service_->baseUrl());
    }
    void TearDown() override {
        service_.reset();
        NetworkTest::TearDown();
    }
    std::unique_ptr<testsupport::TestService> service_;
};

// A servlet-style service reads a form without a charset as ISO-8859-1: the form states UTF-8, and
// the registration code request, whose "contentType" is Chinese, is understood as one.
TEST_F(StandInTest, FormsStateTheirCharsetAndChineseValuesArriveIntact) {
    Outcome code;
    AccountRequest().getVerifyCodeWithDict({{"mobile", "13712345678"}, {"contentType", "sms注册"}},
                                           code.success(), code.failure());
    ASSERT_TRUE(answered(code));
    EXPECT_TRUE(code.succeeded) << code.message;
    const auto got = service_->requests("/appUserCorrelation /getSMSVerifyCodeOfMobile.app");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(got[0].field("contentType"), "sms注册");
    EXPECT_EQ(service_->service().lastCode("13712345678"), testsupport::TestService::kCode);
}

// A redirect of the login (its form holds the enciphered password, which works as the password;
// the stored token and the session cookie go along) is followed to https only, keeps the form only
// for 307/308 to the same origin, and carries the request's fields and cookies only to its origin.
TEST_F(StandInTest, RedirectsAreFollowedToHttpsOnlyAndCredentialsStayWithTheirOrigin) {
    const std::string loginPath = "/appUserCorrelation/login.app";
    const std::string secret = "T-secret-token";
    auto login = [&] {
        Outcome out;
        AccountRequest().getLoginWithDict({{"userAccount", testsupport::TestService::kDemoPhone},
                                           {"userPassword", testsupport::TestService::des("abc12345")}},
                                          out.success(), out.failure());
        EXPECT_TRUE(answered(out));
        return out;
    };
    // A session first: the service's JSESSIONID cookie for 127.0.0.1, and a stored token.
    ASSERT_TRUE(login().succeeded);
    base::UserDefaults::standard().setObject("UserToken", secret);

    testsupport::PlainListener plain;
    const std::string port = std::to_string(service_->port());
    const std::string sameOrigin = service_->baseUrl();
    const std::string otherHost = "https://localhost:" + port; // the same service under another name
    enum class Arrives { Nothing, WithCredentials, WithoutCredentials };
    struct Case {
        int status;
        std::string to;
        Arrives arrives;
        std::string method; // of the request that arrives
        bool withForm;
        int64_t code; // of the failure the wrapper reports; 0: success
    };
    const std::vector<Case> cases = {
        {302, plain.baseUrl() + loginPath, Arrives::Nothing, "", false, 302},
        {307, plain.baseUrl() + loginPath, Arrives::Nothing, "", false, 307},
        {308, otherHost + loginPath, Arrives::Nothing, "", false, 308},
        {307, otherHost + loginPath, Arrives::Nothing, "", false, 307},
        {302, otherHost + "/landing.app", Arrives::WithoutCredentials, "GET", false, 404},
        {301, otherHost + "/landing.app", Arrives::WithoutCredentials, "GET", false, 404},
        {303, sameOrigin + "/landing.app", Arrives::WithCredentials, "GET", false, 404},
        {307, sameOrigin + loginPath, Arrives::WithCredentials, "POST", true, 0},
        {308, "/appUserCorrelation/login.app", Arrives::WithCredentials, "POST", true, 0}, // relative
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " to " + c.to);
        service_->clearRequests();
        service::Fault redirect = service::Fault::redirectTo(c.to, c.status);
        redirect.times = 1;
        service_->setFault(loginPath, redirect);
        const Outcome out = login();
        service_->clearFaults();

        EXPECT_EQ(plain.connections(), 0);
        EXPECT_EQ(plain.received(), "");
        auto all = service_->requests();
        ASSERT_GE(all.size(), 1u);
        ASSERT_EQ(all[0].path, loginPath);
        if (c.arrives == Arrives::Nothing) {
            EXPECT_EQ(all.size(), 1u);
            EXPECT_FALSE(out.succeeded);
            EXPECT_EQ(out.code, c.code);
            EXPECT_EQ(out.message, "服务器返回了错误的状态");
            continue;
        }
        ASSERT_EQ(all.size(), 2u);
        const auto& next = all[1];
        EXPECT_EQ(next.method, c.method);
        EXPECT_EQ(next.field("userPassword").empty(), !c.withForm);
        const bool credentials = c.arrives == Arrives::WithCredentials;
        EXPECT_EQ(next.header("Host").rfind(credentials ? "127.0.0.1:" : "localhost:", 0), 0u)
            << next.header("Host");
        EXPECT_EQ(next.header("token"), credentials ? secret : "");
        for (const char* field : {"token", "deviceId", "randomCode", "Request-From"})
            EXPECT_EQ(next.hasHeader(field), credentials) << field;
        EXPECT_EQ(next.header("Cookie").find("JSESSIONID=") != std::string::npos, credentials);
        // A request that lost its body lost the field that described it too.
        EXPECT_EQ(next.hasHeader("Content-Type"), c.withForm);
        EXPECT_EQ(out.succeeded, c.code == 0);
        if (c.code != 0) {
            EXPECT_EQ(out.code, c.code);
        }
    }
}

} // namespace
