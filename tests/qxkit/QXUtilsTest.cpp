/*
 * Checks QXUtils and ApplicationUtil. The tests cover random alphanumeric codes, a device
 * identifier stored in the data folder, phone and bank-card number checks, finding the top screen,
 * and placing calls through the application's URL opener. Tests that change ui::Application reset
 * it at the end, since the whole process shares it.
 */
#include <cctype>
#include <fstream>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "QXTools/ApplicationUtil/ApplicationUtil.h"
#include "QXTools/QXUtils/QXUtils.h"
#include "base/Random.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace {

using QXUtilsTest = KitTest;

TEST_F(QXUtilsTest, RandomCodesAreLettersAndDigitsEquallyLikely) {
    EXPECT_EQ(QXUtils::generateRandomStringWithLength(0), "");
    EXPECT_EQ(QXUtils::generateRandomStringWithLength(-3), "");
    const std::string a = QXUtils::generateRandomStringWithLength(10);
    const std::string b = QXUtils::generateRandomStringWithLength(10);
    EXPECT_EQ(a.size(), 10u);
    EXPECT_NE(a, b);

    std::map<char, int> counts;
    // This gives 2000 expected draws for each of the 62 letters and digits. Every character must
    // fall within 400 of that, and all 62 must appear.
    const int draws = 62 * 2000;
    for (char c : QXUtils::generateRandomStringWithLength(draws)) {
        ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
        ++counts[c];
    }
    EXPECT_EQ(counts.size(), 62u);
    for (const auto& [c, n] : counts) {
        EXPECT_GT(n, 1600) << c;
        EXPECT_LT(n, 2400) << c;
    }
}

TEST_F(QXUtilsTest, DeviceIdentifierIsMadeOnceAndKeptInTheDataFolder) {
    const std::string id = QXUtils::getUUIDString();
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(QXUtils::getUUIDString(), id);
    // The identifier is read back from the deviceId file in the test's own data folder, which is
    // what makes repeated calls return it.
    std::ifstream file(dataDir_ / "deviceId");
    std::string stored;
    file >> stored;
    EXPECT_EQ(stored, id);

    // Another data folder (another installation) gets its own identifier; the first is kept.
    const auto first = dataDir_;
    char pattern[] = "/tmp/qxkit-test-XXXXXX";
    // A second temporary folder; switching back afterwards must find the original identifier in
    // its file again.
    const std::filesystem::path other = mkdtemp(pattern);
    base::Paths::setDataDir(other);
    const std::string otherId = QXUtils::getUUIDString();
    EXPECT_NE(otherId, id);
    base::Paths::setDataDir(first);
    EXPECT_EQ(QXUtils::getUUIDString(), id);
    std::filesystem::remove_all(other);
}

TEST_F(QXUtilsTest, PhoneNumberTest) {
    for (const char* ok : {"13812345678", "15012345678", "18912345678", "18,12345678"}) {
        EXPECT_TRUE(QXUtils::isPhoneNumberByRegex(ok)) << ok;
    }
    for (const char* bad : {"", "15412345678", "17012345678", "138123456789", "1381234567", "1381234567a"}) {
        EXPECT_FALSE(QXUtils::isPhoneNumberByRegex(bad)) << bad;
    }
}

TEST_F(QXUtilsTest, BankCardNumbersPassTheLuhnCheck) {
    EXPECT_TRUE(QXUtils::isBankCardNumber("4111111111111111"));
    EXPECT_FALSE(QXUtils::isBankCardNumber("4111111111111112"));
    // An empty string passes the check, while any non-digit, a space included, fails it.
    EXPECT_TRUE(QXUtils::isBankCardNumber(""));
    EXPECT_FALSE(QXUtils::isBankCardNumber("41111111a1111111"));
    EXPECT_FALSE(QXUtils::isBankCardNumber("4111 1111 1111 1111"));
}

} // namespace

namespace {

// The screen on top: through the selected tab, the navigation stack's top and presented screens.
TEST_F(QXUtilsTest, TopScreenFollowsTabsStacksAndPresentedScreens) {
    auto window = std::make_shared<ui::Window>(gfx::Rect{0, 0, 375, 667});
    auto home = std::make_shared<ui::ViewController>();
    auto pushed = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::create(home);
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({nav, ui::NavigationController::create(std::make_shared<ui::ViewController>())});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    // home is reached through the tab controller and the first navigation stack's top.
    EXPECT_EQ(QXUtils::obtainTopViewController(), home);
    nav->pushViewController(pushed, false);
    EXPECT_EQ(QXUtils::obtainTopViewController(), pushed);
    auto login = std::make_shared<ui::ViewController>();
    auto loginNav = ui::NavigationController::create(login);
    // A presented navigation controller is followed to its own top, so login, not loginNav, is
    // returned. After dismissal pushed is on top again.
    pushed->presentViewController(loginNav, false, nullptr);
    EXPECT_EQ(QXUtils::obtainTopViewController(), login);
    loginNav->dismissViewController(false, nullptr);
    EXPECT_EQ(QXUtils::obtainTopViewController(), pushed);
    ui::Application::shared().reset();
}

TEST_F(QXUtilsTest, TelephoneCallsGoOutOnlyForDialableNumbers) {
    std::vector<std::string> opened;
    ui::Application::shared().urlOpener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    auto& util = ApplicationUtil::sharedApplicationUtil();
    util.makeTelephoneCall("400-860-2580");
    // A number with characters outside the dialable ones, or an empty one, opens nothing. Only the
    // first call reaches the opener, prefixed with tel:.
    util.makeTelephoneCall("400;rm -rf /");
    util.makeTelephoneCall("");
    EXPECT_EQ(opened, std::vector<std::string>{"tel:400-860-2580"});
    ui::Application::shared().reset();
}

} // namespace
