#pragma once
// The purchase road's tests: the whole app against the stand-in service (AppTest), logged in, with
// helpers that read what a person sees (toasts, the loading overlay, alerts) and open the purchase
// screens as the product detail does, with the service's own detail answer.
#include "app/AppTestFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaseViewController.h"
#include "BenRequest.h"
#include "InputTradePwdVC.h"
#include "LLLockViewController.h"
#include "base/Amount.h"
#include "base/UserDefaults.h"
#include "base/Value.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace investtest {

class PurchaseTest : public AppTest {
protected:
    // Launches, logs `phone` in, skips the gesture prompt and stands on the invest tab.
    void startAs(const std::string& phone) {
        launch();
        loginSkippingGesturePrompt(phone);
        ASSERT_TRUE(base::isDictionary(base::UserDefaults::standard().objectForKey("userInfo")));
        ASSERT_TRUE(driver.tapText("投资"));
        driver.advance(0.5);
    }
    void startAsDemoUser() { startAs(testsupport::TestService::kDemoPhone); }

    // The detail answer of a product, as the detail screen receives it.
    base::Value productDetail(const std::string& borrowEid) {
        base::Value result;
        bool done = false;
        BenRequest request;
        request.getTenderDetailWithDict(
            base::Value{{"borrowEid", borrowEid}},
            [&](const base::Value& r) {
                result = r;
                done = true;
            },
            [&](int64_t, const std::string&) { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return result;
    }

    // Pushes `screen` from the screen on top of the selected tab, as a person's tap would.
    void push(const std::shared_ptr<ui::ViewController>& screen) {
        auto top = std::dynamic_pointer_cast<BaseViewController>(selectedStack()->topViewController());
        ASSERT_TRUE(top);
        top->qxPushViewController(screen, true);
        driver.advance(0.5);
    }

    // The trade-password step of a transfer purchase, as the detail opens it, with the service's own
    // detail answer.
    std::shared_ptr<InputTradePwdVC> pushTransferStep(const std::string& transferId) {
        base::Value result;
        bool done = false;
        BenRequest request;
        request.getBorrowTransferDetailWithDict(
            base::Value{{"borrowTransId", transferId}},
            [&](const base::Value& r) {
                result = r;
                done = true;
            },
            [&](int64_t, const std::string&) { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        auto screen = std::make_shared<InputTradePwdVC>();
        screen->isTransfer = true;
        screen->borrowEid = transferId;
        screen->actionMoney = base::text(base::entry(result, "borrowTransfer"), "transferMoney");
        EXPECT_FALSE(screen->actionMoney.empty());
        push(screen);
        return topAs<InputTradePwdVC>();
    }
    // Gives the new user a certificate, a card and money at the stand-in, but no pay password.
    void certifyNewUserAtTheService() {
        service->service().withApi([](service::Api& api) {
            auto* user = api.store.user(testsupport::TestService::kNewUserPhone);
            ASSERT_TRUE(user);
            (*user)["nameStatus"] = "2";
            (*user)["bank"] = base::Value{{"bName", "招商银行"}, {"bAccount", "6225880112345678"}};
            (*user)["balanceCents"] = int64_t(5000000);
        });
    }

    // Texts of the toasts showing now.
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const auto& hud : driver.findAll<ui::ProgressHUD>())
            if (hud->isShowing() && hud->mode() == ui::ProgressHUDMode::Text)
                out.push_back(hud->detailsLabelText());
        return out;
    }
    bool toastShowing(const std::string& text) const {
        for (const auto& t : toasts())
            if (t == text) return true;
        return false;
    }
    bool waitForToast(const std::string& text) {
        return waitFor([&] { return toastShowing(text); });
    }
    // Whether a loading overlay with `text` shows.
    bool loadingShowing(const std::string& text) const {
        for (const auto& hud : driver.findAll<ui::ProgressHUD>())
            if (hud->isShowing() && hud->mode() == ui::ProgressHUDMode::Indeterminate &&
                hud->labelText() == text)
                return true;
        return false;
    }
    static std::shared_ptr<ui::AlertView> alert() { return ui::AlertView::current(); }

    size_t sent(const std::string& path) const { return service->requests(path).size(); }
    service::ReceivedRequest lastSent(const std::string& path) const {
        auto all = service->requests(path);
        return all.empty() ? service::ReceivedRequest{} : all.back();
    }

    // The stand-in's balance of a user.
    base::Amount serverBalance(const std::string& phone) {
        int64_t cents = 0;
        service->service().withApi([&](service::Api& api) {
            if (auto* user = api.store.user(phone)) cents = base::integerValue(*user, "balanceCents");
        });
        return base::Amount::fromFen(cents);
    }

    // The account record the stand-in answers for a user now (what the app stores when it loads it).
    base::Value accountAtTheService(const std::string& phone) {
        base::Value record;
        service->service().withApi([&](service::Api& api) {
            if (auto* user = api.store.user(phone)) record = api.answers.accountRecord(*user);
        });
        return record;
    }

    static constexpr const char* kTenderPath = "/appBorrowTender/ saveTender.app";
    static constexpr const char* kTransferPath = "/appBorrowTender/saveAppTransferPrice.app";
};

} // namespace investtest
