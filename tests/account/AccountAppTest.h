#pragma once
// The whole app against the stand-in service (AppTest), with what the identity and security roads
// need on top: logging in and letting the first-visit gesture prompt go by, opening the security
// settings from the My tab, drawing on a gesture grid with one finger, and reading what the service
// holds for a user.
#include "app/AppTestFixture.h"

#include <memory>
#include <string>
#include <vector>

#include "LLLockView.h"
#include "LLLockViewController.h"
#include "MySecuritySettingVC.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "service/TestService.h"
#include "ui/Button.h"
#include "ui/TextField.h"

namespace accountapp {

using testsupport::TestService;

inline constexpr const char* kSmsPath = "/appUserCorrelation /getSMSVerifyCodeOfMobile.app";
// The check of the SMS code before a new login or pay password.
inline constexpr const char* kCheckCodePath = "/appUserAccount/updatePassword.app";

class AccountAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        base::Log::setSink([this](const std::string& line) { consoleLines.push_back(line); });
    }
    void TearDown() override {
        base::Log::setSink(nullptr);
        AppTest::TearDown();
    }
    // No console line may carry a secret: a password, a code or a form.
    void expectConsoleFreeOf(const std::vector<std::string>& secrets) const {
        for (const auto& line : consoleLines)
            for (const auto& secret : secrets)
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    // Taps `text` and waits (on the app clock) until a T is on top.
    template <class T> std::shared_ptr<T> tapAndWaitFor(const std::string& text, double appSeconds = 3.0) {
        EXPECT_TRUE(driver.tapText(text)) << text;
        auto found = waitForTop<T>(appSeconds);
        driver.advance(0.5); // the push has settled
        return found;
    }

    // Waits for the toast `text` to show (its answer has arrived), then lets it go: a toast takes the
    // touches of the screen under it while it shows.
    void toastThenGone(const std::string& text) {
        ASSERT_TRUE(waitFor([&] { return driver.hasText(text); })) << text;
        driver.advance(2.0);
    }

    // Taps `text`, which opens a screen that asks for a code on arrival, and waits with the app clock
    // standing still until the answer's toast `toast` shows; then lets it go.
    template <class T>
    std::shared_ptr<T> tapAndAwaitToast(const std::string& text, const std::string& toast) {
        EXPECT_TRUE(driver.tapText(text)) << text;
        EXPECT_TRUE(waitFor([&] { return driver.hasText(toast); })) << toast;
        driver.advance(2.0);
        return topAs<T>();
    }

    std::shared_ptr<MySecuritySettingVC> openSecuritySettings() {
        driver.advance(2.0); // the toasts of the login are gone
        return tapAndWaitFor<MySecuritySettingVC>("安全设置");
    }

    // The text field showing `placeholder` (while empty) or that text.
    std::shared_ptr<ui::TextField> field(const std::string& placeholder) const {
        return std::dynamic_pointer_cast<ui::TextField>(driver.findText(placeholder));
    }
    // Empties a field as a person would, key by key.
    void clear(const std::shared_ptr<ui::TextField>& f) {
        ASSERT_TRUE(f);
        driver.deleteBackward(f, int(f->text().size()) + 1);
    }

    // What the service answers for the user's account record: "userIndex" → `key`.
    std::string serviceUserIndex(const std::string& phone, const std::string& key) {
        std::string value;
        service->service().withApi([&](service::Api& api) {
            if (auto* user = api.store.user(phone))
                value = base::text(base::entry(api.answers.accountRecord(*user), "userIndex"), key);
        });
        return value;
    }
    // Whether the service holds `plain` as the user's secret `name` ("password", "payPassword").
    bool serviceSecretIs(const std::string& phone, const char* name, const std::string& plain) {
        bool is = false;
        service->service().withApi([&](service::Api& api) {
            if (auto* user = api.store.user(phone)) is = service::Api::checkSecret(*user, name, plain);
        });
        return is;
    }
    std::vector<std::string> consoleLines;
    static base::UserDefaults& defaults() { return base::UserDefaults::standard(); }

    // Whether a button showing `title` takes touches.
    bool touchable(const std::string& title) const {
        auto v = driver.findText(title);
        while (v && !std::dynamic_pointer_cast<ui::Control>(v))
            v = v->superview();
        return v && v->userInteractionEnabled;
    }
};

} // namespace accountapp
