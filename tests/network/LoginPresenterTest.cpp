// The session object asks for the login screen through the presenter the app installs: it hands on
// the asking screen untouched, says whether a login screen already shown counts, and asks only
// while no session is stored. This binary links nothing of the UI, so the screen here is only a
// handle that is never looked into.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NetworkTestSupport.h"
#include "UserManager.h"

namespace {

using How = UserManager::LoginPresentation;

class LoginPresenterTest : public NetworkTest {
protected:
    struct Call {
        const ui::ViewController* screen;
        How how;
    };

    void SetUp() override {
        NetworkTest::SetUp();
        UserManager::setLoginPresenter([this](const std::shared_ptr<ui::ViewController>& screen, How how) {
            calls.push_back({screen.get(), how});
        });
    }
    void TearDown() override {
        UserManager::setLoginPresenter(nullptr);
        NetworkTest::TearDown();
    }

    // A screen handle: the presenter alone would look into it, and here it only compares it.
    std::shared_ptr<ui::ViewController> screen() {
        return std::shared_ptr<ui::ViewController>(owner_,
                                                   reinterpret_cast<ui::ViewController*>(owner_.get()));
    }

    std::vector<Call> calls;

private:
    std::shared_ptr<int> owner_ = std::make_shared<int>(0);
};

TEST_F(LoginPresenterTest, EachWayOfAskingReachesThePresenterWithTheAskingScreen) {
    auto& manager = UserManager::sharedUserManager();
    const auto asking = screen();
    struct Row {
        const char* name;
        std::function<void()> ask;
        How how;
        // checkLogin asks only while no session is stored; showLoginPage asks whatever is stored.
        bool onlyWithoutSession;
    };
    const std::vector<Row> rows{
        {"checkLogin", [&] { manager.checkLogin(asking); }, How::UnlessShown, true},
        {"showLoginPage", [&] { manager.showLoginPage(asking); }, How::UnlessShown, false},
        {"showLoginPage with a reason", [&] { manager.showLoginPage(asking, 1); }, How::Always, false},
    };
    for (const auto& row : rows) {
        for (const std::string session : {"", "S-1"}) {
            SCOPED_TRACE(std::string(row.name) + ", session \"" + session + "\"");
            base::UserDefaults::standard().setObject(kDefaultsSessionId, session);
            calls.clear();
            row.ask();
            const bool asked = session.empty() || !row.onlyWithoutSession;
            ASSERT_EQ(calls.size(), asked ? 1u : 0u);
            if (asked) {
                EXPECT_EQ(calls[0].screen, asking.get());
                EXPECT_EQ(calls[0].how, row.how);
            }
        }
    }
    base::UserDefaults::standard().setObject(kDefaultsSessionId, "");
    EXPECT_FALSE(manager.checkLogin(asking));
    base::UserDefaults::standard().setObject(kDefaultsSessionId, "S-1");
    EXPECT_TRUE(manager.checkLogin(asking));
}

TEST_F(LoginPresenterTest, WithoutAPresenterAskingSaysSoOnTheConsoleAndNothingElse) {
    UserManager::setLoginPresenter(nullptr);
    base::UserDefaults::standard().setObject(kDefaultsSessionId, "");
    auto& manager = UserManager::sharedUserManager();
    EXPECT_FALSE(manager.checkLogin(screen()));
    manager.showLoginPage(screen());
    manager.showLoginPage(nullptr, 1);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "UserManager: no login screen installed"), 3);
    EXPECT_TRUE(calls.empty());
}

} // namespace
