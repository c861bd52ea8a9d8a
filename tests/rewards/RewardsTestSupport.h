#pragma once
// What the red-envelope and invitation screen tests share: the demo user logged in on the My tab,
// a screen pushed on its stack as the My page pushes it, the toasts on screen, and pulls on a list.
#include "app/AppTestFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "BaseViewController.h"
#include "LLLockViewController.h"
#include "QXStatus/QXNetWorkStatus.h"
#include "net/HttpClient.h"
#include "services/FakeShareService.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/TableView.h"

namespace rewardstest {

// The usable full-cut and share envelopes a purchase may take.
inline constexpr const char* kRedList = "/appBorrowTender/getRedList.app";

class RewardsTest : public AppTest {
protected:
    void TearDown() override {
        QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
        AppTest::TearDown();
    }

    // Launches the app and logs `phone` in from the My tab, leaving the gesture prompt.
    void loginOnMyTab(const std::string& phone = testsupport::TestService::kDemoPhone) {
        launch();
        loginSkippingGesturePrompt(phone);
    }

    // Pushes `screen` on the My tab's stack as the My page does.
    template <class T> std::shared_ptr<T> push(std::shared_ptr<T> screen) {
        auto top = std::dynamic_pointer_cast<BaseViewController>(selectedStack()->topViewController());
        EXPECT_TRUE(top);
        if (!top) return nullptr;
        top->qxPushViewController(screen, true);
        driver.advance(0.5);
        return screen;
    }

    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const auto& hud : driver.findAll<ui::ProgressHUD>())
            if (hud->isShowing() && !hud->detailsLabelText().empty()) out.push_back(hud->detailsLabelText());
        return out;
    }
    bool toastShowing(const std::string& text) const {
        auto all = toasts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // Waits for a toast with `text` (answers of the stand-in arrive meanwhile).
    bool waitForToast(const std::string& text) {
        return waitFor([&] { return toastShowing(text); });
    }
    // A toast covers the screen and takes its touches until it is gone.
    void letToastsGo() { driver.advance(2.0); }

    // Lets the refresh strips of `table` start, the answers arrive and the strips finish.
    void settle(ui::TableView& table) {
        driver.advance(0.3);
        waitFor([&] {
            auto header = ui::RefreshHeader::of(table);
            auto footer = ui::RefreshFooter::of(table);
            return !(header && header->isRefreshing()) && !(footer && footer->isRefreshing()) &&
                   net::HttpClient::unansweredRequests() == 0;
        });
        driver.advance(0.3);
    }
    // A finger pulls the list down (reload) or up past its end (next page).
    void pullDown(ui::TableView& table) {
        table.setContentOffset({0, 0});
        driver.pull(table, 120);
        driver.advance(0.3);
    }
    void pullUp(ui::TableView& table) {
        table.setContentOffset(table.maxContentOffset());
        driver.settle();
        driver.pull(table, -150);
        driver.advance(0.3);
    }
};

} // namespace rewardstest
