#pragma once
// The personal information reached as a person reaches it: logged in from the My tab, the first-
// visit gesture prompt skipped, the header tapped. Fixed account records go through the stand-in's
// fault injection, one answer at a time.
#include "AccountAppTest.h"

#include <memory>
#include <string>

#include "MyHeadCell.h"
#include "MyInformationVC.h"
#include "MyVC.h"
#include "UserManager.h"
#include "base/Value.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshHeader.h"
#include "ui/TableView.h"

namespace accountapp {

inline constexpr const char* kAccountIndex = "/appUserAccount/accountIndex.app";

class ProfileAppTest : public AccountAppTest {
protected:
    // Logs `phone` in and opens the personal information from the My tab's header; its first
    // load has ended.
    std::shared_ptr<MyInformationVC> openProfile(const std::string& phone) {
        launch();
        loginSkippingGesturePrompt(phone);
        driver.advance(2.0); // the login's toasts are gone
        auto header = driver.find<MyHeadCell>();
        EXPECT_TRUE(header && driver.tap(header->btnInformation));
        auto profile = waitForTop<MyInformationVC>();
        EXPECT_TRUE(profile);
        if (profile) {
            EXPECT_TRUE(waitForLoad());
        }
        return profile;
    }
    // Lets the clock run until the screen on top is the personal information with its load ended
    // (and its overlay gone: shown 0.5 s longer, then faded out).
    bool waitForLoad() {
        bool ended = advanceUntil(0.3, [&] {
            auto profile = topAs<MyInformationVC>();
            return profile && !profile->refreshHeader->isRefreshing();
        });
        driver.advance(1.0);
        return ended;
    }
    // Pulls the list down and waits for the load it starts.
    bool pullToReload() {
        auto profile = topAs<MyInformationVC>();
        if (!profile) return false;
        driver.pull(*profile->tbvInformation, 120);
        return waitForLoad();
    }
    // The next account-index answer is `userIndex` (null: a record without it).
    void answerRecordOnce(const base::Value& userIndex, double delaySeconds = 0) {
        base::Value result = base::Value::object();
        if (!userIndex.is_null()) result["userIndex"] = userIndex;
        auto fault = service::Fault::withBody(
            base::Value{{"code", "0"}, {"message", "成功"}, {"result", result}}.dump());
        fault.times = 1;
        fault.delaySeconds = delaySeconds;
        service->setFault(kAccountIndex, fault);
    }
    // The loading overlay of the screen on top while it shows; "" otherwise.
    std::string overlayText() const {
        auto profile = topAs<MyInformationVC>();
        if (!profile || !profile->progressHud || !profile->progressHud->isShowing()) return "";
        return profile->progressHud->labelText();
    }
};

} // namespace accountapp
