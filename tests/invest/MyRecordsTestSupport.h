#pragma once
// What the tests of the user's own lists share: the demo user logged in and on the My tab, the
// screens pushed there as the My page pushes them, pulls on a list, and the requests of the
// investment, plan and account-log endpoints.
#include "app/AppTestFixture.h"

#include <map>
#include <string>
#include <vector>

#include "AccountRequest.h"
#include "LLLockViewController.h"
#include "MyVC.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ScrollView.h"

namespace recordstest {

inline constexpr const char* kInBid = "/appUserAccount/inBidPage.app";
inline constexpr const char* kDemand = "/appUserAccount/queryInvestRedeem.app";
inline constexpr const char* kRepaying = "/appUserAccount/inRepayingPage.app";
inline constexpr const char* kTransfered = "/appUserAccount/transfered.app";
inline constexpr const char* kPlan = "/appUserAccount/inRepayingDetail.app";
inline constexpr const char* kConditions = "/appUserAccount/borrowConditions.app";
inline constexpr const char* kLog = "/appUserAccount/accountLog.app";
inline constexpr const char* kTradeConditions = "/appUserAccount/conditions.app";
inline constexpr const char* kProductDetail = "/appBorrowTender/getBorrowDetail.app";

using Fields = std::map<std::string, std::string>;

class RecordsTest : public AppTest {
protected:
    // Launches, logs the demo user in, skips the gesture prompt and returns the My page.
    std::shared_ptr<MyVC> onMyPage() {
        launch();
        loginSkippingGesturePrompt();
        auto my = topAs<MyVC>();
        EXPECT_TRUE(my);
        return my;
    }

    // Every form field of the requests to `path`, oldest first.
    std::vector<Fields> asked(const std::string& path) const {
        std::vector<Fields> out;
        for (const auto& r : service->requests(path))
            out.emplace_back(r.form.begin(), r.form.end());
        return out;
    }
    bool toast(const std::string& text) const { return driver.hasText(text); }

    // A finger pulling a list down from its top (reload) or up at its end (next page).
    void pullDown(const std::shared_ptr<ui::ScrollView>& list) {
        ASSERT_TRUE(list);
        list->setContentOffset(list->minContentOffset());
        driver.settle();
        driver.pull(*list, 150);
    }
    void pullUp(const std::shared_ptr<ui::ScrollView>& list) {
        ASSERT_TRUE(list);
        list->setContentOffset(list->maxContentOffset());
        driver.settle();
        driver.pull(*list, -150);
    }
    void tapBack() {
        auto nav = selectedStack();
        ASSERT_TRUE(nav);
        const auto& left = nav->navigationBar().leftViews();
        ASSERT_FALSE(left.empty());
        ASSERT_TRUE(driver.tap(left.back()));
        driver.advance(0.6);
    }
    std::shared_ptr<ui::View> rightBarButton() {
        auto items = topScreen()->navigationItem().rightBarButtonItems();
        return items.empty() ? nullptr : items.back()->customView();
    }
};

} // namespace recordstest
