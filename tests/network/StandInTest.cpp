// The request layer against the stand-in service: what the service receives from the endpoint
// wrappers, as the operator's service would.
#include "AccountRequest.h"
#include "NetworkTestSupport.h"
#include "service/TestService.h"

namespace {

class StandInTest : public NetworkTest {
protected:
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
    ASSERT_TRUE(waitFor(code));
    EXPECT_TRUE(code.succeeded) << code.message;
    const auto got = service_->requests("/appUserCorrelation /getSMSVerifyCodeOfMobile.app");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(got[0].field("contentType"), "sms注册");
    EXPECT_EQ(service_->service().lastCode("13712345678"), testsupport::TestService::kCode);
}

} // namespace
