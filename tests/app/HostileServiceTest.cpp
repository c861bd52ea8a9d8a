// The app against a broken or hostile service, as a person meets it: answers nested far too deep.
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppTestFixture.h"

#include "HomeVC.h"
#include "MyVC.h"
#include "base/UserDefaults.h"
#include "ui/TableView.h"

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
