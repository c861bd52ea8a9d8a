// The request layer against a service that is not the one it trusts, or that answers with intent
// to harm: a certificate from another authority, an expired one, one for another host name; answers
// nested far too deep, lists of two hundred thousand items, a refusal message of five megabytes and
// fields of the wrong type. Each ends in the wrapper's success or failure block with a message;
// nothing is sent over a connection the client does not trust.
#include "AccountRequest.h"
#include "HomeRequest.h"
#include "NetworkTestSupport.h"
#include "service/TestService.h"

namespace {

using testsupport::TestCertificates;
using testsupport::TestService;

base::Value loginForm() {
    return {{"userAccount", TestService::kDemoPhone},
            {"userPassword", TestService::des(TestService::kDemoPassword)}};
}

// The login over TLS to a service serving `certFile`, with `caFile` trusted. Nothing of the
// request may arrive unless the connection is trusted.
TEST_F(NetworkTest, CertificatesTheClientMustNotTrustAreRefusedWithAMessageAndNothingIsSent) {
    auto& certs = TestCertificates::shared();
    struct Case {
        const char* name;
        std::string caFile;
        std::string certFile;
        bool trusted;
    };
    const std::vector<Case> cases = {
        {"the trusted CA's certificate for this host", certs.caFile(), certs.certFile(), true},
        {"a certificate from another CA", certs.strangerCaFile(), certs.certFile(), false},
        {"an expired certificate", certs.caFile(), certs.expiredCertFile(), false},
        {"a certificate for another host name", certs.caFile(), certs.otherHostCertFile(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestService svc([&](service::Options& o) { o.certFile = c.certFile; });
        base::Settings::shared().setOverride("serviceHost", svc.baseUrl());
        base::Settings::shared().setOverride("caFile", c.caFile);
        Outcome out;
        AccountRequest().getLoginWithDict(loginForm(), out.success(), out.failure());
        ASSERT_TRUE(waitFor(out));
        EXPECT_EQ(out.succeeded, c.trusted) << out.message;
        EXPECT_EQ(svc.requests().size(), c.trusted ? 1u : 0u);
        if (c.trusted) continue;
        EXPECT_EQ(out.code, 0);
        EXPECT_EQ(out.message, "无法建立安全连接");
    }
}

class HostileServiceTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        service_ = std::make_unique<TestService>();
        base::Settings::shared().setOverride("serviceHost", service_->baseUrl());
    }
    void TearDown() override {
        service_.reset();
        NetworkTest::TearDown();
    }
    std::unique_ptr<TestService> service_;
};

std::string bigList(size_t count, const std::string& item) {
    std::string out = "[";
    out.reserve(count * (item.size() + 1) + 2);
    for (size_t i = 0; i < count; ++i) {
        if (i) out += ',';
        out += item;
    }
    return out + "]";
}

// Each hostile answer of the home page ends in one of the wrapper's blocks: nesting too deep for
// the reader is a malformed answer, two hundred thousand banners and products arrive whole, fields
// of the wrong type are handed on for the screen to read with its type-safe readers, and a refusal
// of five megabytes arrives as a refusal.
TEST_F(HostileServiceTest, HostileHomePageAnswersEndInTheWrappersBlocks) {
    const std::string path = "/appIndex/getBanner.app";
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string product = R"({"borrowTitle":"x","borrowEid":"B1","annualRate":"8.0"})";
    const std::string hugeMessage = "操作失败" + std::string(5u << 20, 'x');
    struct Case {
        const char* name;
        std::string body;
        bool succeeds;
        std::string message; // of a failure
        size_t banners;      // of a success
        size_t sections;
    };
    const std::vector<Case> cases = {
        {"nested 100000 deep", R"({"code":"0","message":"","result":{"bannerList":)" + deep + "}}", false,
         "服务器返回的数据格式有误", 0, 0},
        {"200000 banners and products",
         R"({"code":"0","message":"","result":{"bannerList":)" +
             bigList(200000, R"({"bannerUrl":"/b.png"})") + R"(,"latestBorrow":)" + bigList(200000, product) +
             "}}",
         true, "", 200000, 1},
        {"fields of the wrong type",
         R"({"code":"0","message":"","result":{"bannerList":{"a":1},"latestBorrow":7}})", true, "", 0, 1},
        {"a result that is not an object", R"({"code":"0","message":"","result":[1,2]})", true, "", 0, 0},
        {"a code of the wrong type", R"({"code":0,"message":"","result":{}})", false, "未知错误", 0, 0},
        {"a refusal of 5 MB", R"({"code":"1","message":")" + hugeMessage + "\"}", false, hugeMessage, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service_->setFault(path, service::Fault::withBody(c.body));
        int calls = 0;
        bool succeeded = false;
        size_t banners = 0, sections = 0;
        std::string message;
        HomeRequest().obtainHomePageWithDict(
            base::Value::object(),
            [&](const base::RecordList& b, const std::vector<base::RecordList>& s) {
                ++calls;
                succeeded = true;
                banners = b.size();
                sections = s.size();
            },
            [&](int64_t, const std::string& m) {
                ++calls;
                message = m;
            });
        // 200,000 records each of banners and products take 16 s under ASan on a loaded two-core
        // machine: the bound is there for a hang, not for speed.
        ASSERT_TRUE(waitUntil([&] { return calls > 0; }, 120.0));
        base::RunLoop::main().runUntil([] { return false; }, 0.05);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(succeeded, c.succeeds);
        EXPECT_TRUE(message == c.message) << message.substr(0, 80);
        EXPECT_EQ(banners, c.banners);
        EXPECT_EQ(sections, c.sections);
    }
}

} // namespace
