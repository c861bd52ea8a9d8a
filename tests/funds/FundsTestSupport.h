#pragma once
// The funds screens' tests: the purchase road's helpers (toasts, the loading overlay, pushes, what
// reached the stand-in, its balances), plus a start on the My tab and the reading of a screen's
// labels.
#include "PurchaseTestSupport.h"

#include <memory>
#include <string>

#include "AccountRecord.h"
#include "AccountRequest.h"
#include "ui/Label.h"
#include "ui/TabBarController.h"

namespace fundstest {

class FundsTest : public investtest::PurchaseTest {
protected:
    // Launches, logs `phone` in, skips the gesture prompt and stands on the My tab.
    void startOnMyTab(const std::string& phone) {
        launch();
        loginSkippingGesturePrompt(phone);
        ASSERT_TRUE(base::isDictionary(base::UserDefaults::standard().objectForKey("userInfo")));
        tabs()->setSelectedIndex(2);
        driver.advance(0.5);
    }
    void startAsDemoUserOnMyTab() { startOnMyTab(testsupport::TestService::kDemoPhone); }

    // Pushes `screen` on the My tab's stack and waits for its first request's answer.
    template <class T>
    std::shared_ptr<T> open(const std::shared_ptr<T>& screen, const std::string& firstPath) {
        size_t before = firstPath.empty() ? 0 : sent(firstPath);
        push(screen);
        if (!firstPath.empty()) {
            EXPECT_TRUE(waitFor([&] { return sent(firstPath) > before; }));
            // The answer reaches the screen on the main loop.
            waitFor([&] { return !anyLoading(); });
            driver.advance(0.5); // the overlay fades out
        }
        return screen;
    }

    bool anyLoading() const {
        for (const auto& hud : driver.findAll<ui::ProgressHUD>())
            if (hud->isShowing() && hud->mode() == ui::ProgressHUDMode::Indeterminate) return true;
        return false;
    }

    static std::string textOf(const std::weak_ptr<ui::Label>& label) {
        auto l = label.lock();
        return l ? l->text.get() : "";
    }
    static std::string textOf(const std::shared_ptr<ui::Label>& label) {
        return label ? label->text.get() : "";
    }

    // Sets an account user to certified at the stand-in, as the real-name step would.
    void certifyAtTheService(const std::string& phone) {
        bool done = false;
        bool ok = false;
        AccountRequest request;
        request.getRealNameCheckWithDict(
            base::Value{{"userRealname", "李明"}, {"cardNumber", "11010519491231002X"}},
            [&](const base::Value&) {
                ok = true;
                done = true;
            },
            [&](int64_t, const std::string&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_TRUE(ok) << phone;
    }

    // The account record as the My page would load it now.
    void reloadAccountRecord() {
        bool done = false;
        AccountRequest request;
        request.getAccountDataWithDict(
            base::Value::object(),
            [&](const base::Value& result) {
                AccountRecord::store(result);
                done = true;
            },
            [&](int64_t, const std::string&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }

    // A fresh SMS code at the stand-in for `phone` is always TestService::kCode.
    static constexpr const char* kCode = testsupport::TestService::kCode;
};

} // namespace fundstest
