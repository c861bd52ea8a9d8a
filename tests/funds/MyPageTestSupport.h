#pragma once
// What the funds tests share: a user logged in from the My tab with the first-visit gesture prompt
// skipped, the My page's header as shown, and fixed account-index answers through the stand-in's
// fault injection.
#include "app/AppTestFixture.h"

#include <memory>
#include <string>

#include "LLLockViewController.h"
#include "MyHeadCell.h"
#include "MyVC.h"
#include "base/Value.h"
#include "service/TestService.h"
#include "ui/Label.h"
#include "ui/RefreshHeader.h"
#include "ui/TextField.h"

namespace fundstest {

inline constexpr const char* kAccountIndex = "/appUserAccount/accountIndex.app";
inline constexpr const char* kMoneyLog = "/appUserAccount/moneyLog.app";

class MyPageFixture : public AppTest {
protected:
    // Logs `phone` in from the My tab, skips the gesture prompt and waits for the My page's load.
    void loginToMyPage(const std::string& phone) {
        loginSkippingGesturePrompt(phone);
        driver.advance(1.0); // the login's toasts are gone
        ASSERT_TRUE(myPage());
        ASSERT_TRUE(waitForLoad());
    }
    // Logs `phone` in on the login screen on top.
    void typeLogin(const std::string& phone) {
        auto fields = driver.findAll<ui::TextField>();
        ASSERT_GE(fields.size(), 2u);
        driver.type(fields[0], phone);
        driver.type(fields[1], testsupport::TestService::kDemoPassword);
        auto buttons = driver.findAllText("登录");
        ASSERT_FALSE(buttons.empty());
        ASSERT_TRUE(driver.tap(buttons.front()));
        ASSERT_TRUE(waitFor([&] { return !defaultsText("JSESSIONID").empty(); }));
    }
    std::shared_ptr<MyVC> myPage() const { return topAs<MyVC>(); }
    // Lets the My page's load end.
    bool waitForLoad() {
        return advanceUntil(0.3, [&] {
            auto my = myPage();
            return my && !my->refreshHeader->isRefreshing();
        });
    }
    // The logged-in header on screen, or nullptr.
    std::shared_ptr<MyHeadCell> header() const { return driver.find<MyHeadCell>(); }
    // The next account-index answer is `result` (once).
    void answerRecordOnce(const base::Value& result) {
        auto fault = service::Fault::withBody(
            base::Value{{"code", "0"}, {"message", "成功"}, {"result", result}}.dump());
        fault.times = 1;
        service->setFault(kAccountIndex, fault);
    }
    // The next account-index answer is the refusal `message` (once).
    void refuseRecordOnce(const std::string& message) {
        auto fault = service::Fault::withBody(base::Value{{"code", "1"}, {"message", message}}.dump());
        fault.times = 1;
        service->setFault(kAccountIndex, fault);
    }
    // Pulls the My page down and waits for the load it starts.
    bool pullToReload() {
        auto my = myPage();
        if (!my) return false;
        driver.pull(*my->tbvMy, 120);
        return waitForLoad();
    }
};

} // namespace fundstest
