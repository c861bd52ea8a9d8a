// The app shell driven as a person would: launch, the four tabs, the More tab and its pages, login,
// the gesture lock on activation, the login screen on a 401, and logout from the settings.
#include "QXTools/ApplicationUtil/ApplicationUtil.h"
#include "app/AppTestFixture.h"

#include "AppDelegate.h"
#include "AppImages.h"
#include "CommonWebVC.h"
#include "LLLockPassword.h"
#include "LLLockViewController.h"
#include "LoginVC.h"
#include "MoreVC.h"
#include "MyVC.h"
#include "SetVC.h"
#include "UserManager.h"
#include "base/NotificationCenter.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "services/FakePushService.h"
#include "services/FakeShareService.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/RefreshHeader.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"
#include "ui/TabBarItem.h"
#include "ui/TextField.h"
#include "web/HtmlView.h"

namespace {

template <class T> std::shared_ptr<T> top(const std::shared_ptr<ui::ViewController>& vc) {
    return std::dynamic_pointer_cast<T>(vc);
}

} // namespace

TEST_F(AppTest, LaunchBuildsTheFourTabsStartsTheServicesAndLoadsTheHomePage) {
    const size_t decodedBefore = AppImages::decodedOnMainThread();
    launch();
    auto tabBar = tabs();
    ASSERT_TRUE(tabBar);
    ASSERT_EQ(tabBar->viewControllers().size(), 4u);
    std::vector<std::string> titles;
    for (const auto& vc : tabBar->viewControllers())
        titles.push_back(vc->tabBarItem().title());
    EXPECT_EQ(titles, (std::vector<std::string>{"首页", "投资", "我的", "更多"}));
    // The tabs' icons are the app's pictures, decoded once and not on the main thread.
    const char* icons[] = {"ic1", "ic2", "ic3", "ic4"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(tabBar->viewControllers()[i]->tabBarItem().image());
        EXPECT_EQ(tabBar->viewControllers()[i]->tabBarItem().image(), AppImages::named(icons[i]));
    }
    EXPECT_EQ(AppImages::decodedOnMainThread(), decodedBefore);
    EXPECT_EQ(tabBar->selectedIndex(), 0u);
    EXPECT_TRUE(driver.hasText("首页"));

    // The push client started with the app's credentials; sharing registered its three platforms.
    EXPECT_EQ(push->appId(), "Rw8KmQz2VnYx5HsLp0GdTa");
    EXPECT_EQ(share->appKey, "7b09fa1c35e84");
    EXPECT_EQ(share->platforms, (std::vector<int>{1, 997, 998}));
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::LightContent);
    // Notification permission asked for badge, sound and alert; remote registration followed.
    EXPECT_EQ(ui::Application::shared().currentUserNotificationSettings().types,
              unsigned(ui::UserNotificationTypeBadge | ui::UserNotificationTypeSound |
                       ui::UserNotificationTypeAlert));

    // The home page loads itself when first shown.
    ASSERT_TRUE(advanceUntil(0.5, [&] { return !service->requests("/appIndex/getBanner.app").empty(); }));
    ASSERT_TRUE(waitFor([&] { return driver.findTextContaining("年化") != nullptr; }));
    driver.advance(1.0);
    shot("home");

    // Every tab can be chosen, logged in or not (the My tab then asks for a login, closed here).
    for (const char* tab : {"投资", "我的", "更多", "首页"}) {
        ASSERT_TRUE(driver.tapText(tab)) << tab;
        driver.advance(0.5);
        EXPECT_EQ(tabBar->selectedViewController()->tabBarItem().title(), tab);
        if (auto login = top<LoginVC>(topScreen())) {
            login->dismissVC();
            driver.advance(1.0);
        }
    }
}

TEST_F(AppTest, MoreTabFetchesTheServiceNumberOpensItsPagesAndDialsTheNumber) {
    // The version row shows the build, whatever a settings file says.
    base::Settings::shared().setOverride("appVersion", "0.0.1");
    launch();
    ASSERT_TRUE(driver.tapText("更多"));
    ASSERT_TRUE(advanceUntil(0.5, [&] { return !defaultsText("tel").empty(); }));
    std::string tel = defaultsText("tel");
    EXPECT_EQ(service->requests("/appUserCorrelation/showPhone.app").size(), 1u);
    ASSERT_TRUE(waitFor([&] { return driver.hasText(tel); }));
    EXPECT_TRUE(driver.hasText(std::string("V") + BREVANTO_VERSION));
    EXPECT_EQ(std::string(BREVANTO_VERSION), "1.0.0");
    for (const char* row : {"网站公告", "关于我们", "产品服务", "常见问题", "安全保障", "电话客服",
                            "意见反馈", "版本号", "给个好评"})
        EXPECT_TRUE(driver.hasText(row)) << row;
    driver.advance(1.0);
    shot("more");

    // The telephone row dials the stored number; the version and rating rows do nothing.
    ASSERT_TRUE(driver.tapText("电话客服"));
    ASSERT_EQ(openedUrls.size(), 1u);
    EXPECT_EQ(openedUrls[0], "tel:" + tel);
    ASSERT_TRUE(driver.tapText("给个好评"));
    ASSERT_TRUE(driver.tapText("版本号"));
    driver.advance(0.5);
    EXPECT_TRUE(top<MoreVC>(topScreen()));

    // Each page row pushes the web screen with its title and the page from the server.
    struct Row {
        const char* label;
        const char* path;
    };
    for (Row row : {Row{"关于我们", "/appIndex/toAboutUs.app"}, Row{"安全保障", "/appcontent/save.app"},
                    Row{"意见反馈", "/web/feedback.do"}}) {
        service->clearRequests();
        ASSERT_TRUE(driver.tapText(row.label)) << row.label;
        driver.advance(0.5);
        auto web = top<CommonWebVC>(topScreen());
        ASSERT_TRUE(web) << row.label;
        EXPECT_EQ(web->title(), row.label);
        EXPECT_EQ(web->strWebUrl(), row.path);
        ASSERT_TRUE(waitFor([&] { return !web->wvMainWeb->isLoading(); })) << row.label;
        EXPECT_EQ(service->requests(row.path).size(), 1u) << row.label;
        EXPECT_FALSE(web->wvMainWeb->visibleText().empty()) << row.label;
        // The tab bar hides while a page is pushed from the tab root.
        EXPECT_TRUE(tabs()->tabBar().isHidden());
        web->popVC();
        driver.advance(1.0);
        EXPECT_TRUE(top<MoreVC>(topScreen()));
        EXPECT_FALSE(tabs()->tabBar().isHidden());
    }
}

TEST_F(AppTest, MoreTabKeepsTheOldNumberWhenTheRequestFailsAndRefusesANumberWithOtherCharacters) {
    base::UserDefaults::standard().setObject("tel", "400-123-4567");
    service->setFault("/appUserCorrelation/showPhone.app", service::Fault::withStatus(500));
    launch();
    ASSERT_TRUE(driver.tapText("更多"));
    driver.advance(0.5);
    ASSERT_TRUE(waitFor([&] { return driver.hasText("400-123-4567"); }));
    EXPECT_FALSE(ApplicationUtil::isDialableNumber("400;rm -rf"));
    EXPECT_FALSE(ApplicationUtil::isDialableNumber("400\n123"));
    EXPECT_TRUE(ApplicationUtil::isDialableNumber("+86 400-123-4567,1#"));
    base::UserDefaults::standard().setObject("tel", "400&call");
    ASSERT_TRUE(driver.tapText("电话客服"));
    EXPECT_TRUE(openedUrls.empty());
}

TEST_F(AppTest, LoginWithAWrongThenTheRightPasswordStoresTheSessionAndAsksForAGesture) {
    launch();
    int loginSuccess = 0, dissLock = 0;
    auto t1 = base::NotificationCenter::defaultCenter().addObserver(
        kNotificationLoginSuccessQX, [&](const base::Notification&) { ++loginSuccess; });
    auto t2 = base::NotificationCenter::defaultCenter().addObserver(
        kNotificationDissLock, [&](const base::Notification&) { ++dissLock; });
    ASSERT_TRUE(driver.tapText("我的"));
    driver.advance(0.5);
    ASSERT_TRUE(driver.tapText("登录"));
    ASSERT_TRUE(advanceUntil(1.0, [&] { return top<LoginVC>(topScreen()) != nullptr; }));
    auto fields = driver.findAll<ui::TextField>();
    ASSERT_GE(fields.size(), 2u);
    driver.type(fields[0], testsupport::TestService::kDemoPhone);
    driver.type(fields[1], "wrong123");
    ASSERT_TRUE(driver.tap(driver.findAllText("登录").front()));
    ASSERT_TRUE(waitFor([&] {
        return !service->requests("/appUserCorrelation/login.app").empty() && driver.hasText("提示");
    }));
    EXPECT_TRUE(defaultsText("JSESSIONID").empty());
    EXPECT_EQ(loginSuccess, 0);
    driver.advance(2.0);

    driver.deleteBackward(fields[1], 8);
    driver.type(fields[1], testsupport::TestService::kDemoPassword);
    ASSERT_TRUE(driver.tap(driver.findAllText("登录").front()));
    ASSERT_TRUE(waitFor([&] { return !defaultsText("JSESSIONID").empty(); }));
    EXPECT_TRUE(driver.hasText("登录成功"));
    EXPECT_EQ(loginSuccess, 1);
    EXPECT_EQ(dissLock, 1);
    ASSERT_TRUE(waitFor([&] {
        const auto& record = base::UserDefaults::standard().objectForKey("userInfo");
        return base::text(base::entry(record, "userIndex"), "userPhone") ==
               testsupport::TestService::kDemoPhone;
    }));

    // The login screen leaves after a second; the My page then asks for a gesture pattern, once.
    ASSERT_TRUE(waitForLockPrompt());
    EXPECT_EQ(LLLockViewController::presentedLock()->nLockViewType, LockViewTypeCreate);
    EXPECT_EQ(defaultsText(testsupport::TestService::kDemoPhone), "1");
    EXPECT_TRUE(driver.hasText("跳过>"));
    ASSERT_TRUE(driver.tapText("跳过>"));
    driver.advance(1.0);
    EXPECT_FALSE(LLLockViewController::presentedLock());
}

TEST_F(AppTest, ActivationShowsTheLockInTheRightModeAndNeverTwoAtOnce) {
    struct Case {
        const char* gesture;
        bool storePattern;
        int expectedType; // -1: no lock screen
    };
    for (Case c : {Case{"", false, -1}, Case{"0", true, -1}, Case{"yes", true, -1},
                   Case{"1", false, LockViewTypeCreate}, Case{"1", true, LockViewTypeCheck}}) {
        SCOPED_TRACE(std::string("gesture=") + c.gesture + (c.storePattern ? " with pattern" : ""));
        TearDown();
        SetUp();
        if (*c.gesture) base::UserDefaults::standard().setObject("gesture", c.gesture);
        if (c.storePattern) LLLockPassword::saveLockPassword(std::string("12369"));
        launch();
        ui::Application::shared().becomeActive();
        driver.advance(0.5);
        auto lock = LLLockViewController::presentedLock();
        if (c.expectedType < 0) {
            EXPECT_FALSE(lock);
            continue;
        }
        ASSERT_TRUE(lock);
        EXPECT_EQ(lock->nLockViewType, c.expectedType);
        // Another activation while it shows adds no second lock screen.
        ui::Application::shared().resignActive();
        ui::Application::shared().becomeActive();
        driver.advance(0.5);
        EXPECT_EQ(LLLockViewController::presentedLock(), lock);
        EXPECT_EQ(driver.findAllText(c.storePattern ? " 忘记手势？" : "跳过>").size(), 1u);
    }
}

TEST_F(AppTest, ALockOnActivationGoesAboveAnOpenLoginScreen) {
    launch();
    ASSERT_TRUE(driver.tapText("我的"));
    driver.advance(0.5);
    ASSERT_TRUE(driver.tapText("登录"));
    ASSERT_TRUE(advanceUntil(1.0, [&] { return top<LoginVC>(topScreen()) != nullptr; }));
    base::UserDefaults::standard().setObject("gesture", "1");
    ui::Application::shared().resignActive();
    ui::Application::shared().becomeActive();
    driver.advance(0.5);
    EXPECT_TRUE(LLLockViewController::presentedLock());
    EXPECT_TRUE(top<LLLockViewController>(topScreen()));
}

TEST_F(AppTest, ALockOnActivationDuringTheLoginScreensExitStaysOnScreen) {
    launch();
    // The number has had its first-visit prompt, so only the activation shows a lock.
    base::UserDefaults::standard().setObject(testsupport::TestService::kDemoPhone, "1");
    loginAsDemoUser();
    base::UserDefaults::standard().setObject("gesture", "1");
    LLLockPassword::saveLockPassword(std::string("12369"));
    auto loginStack = topScreen()->navigationController();
    ASSERT_TRUE(loginStack);

    // The login screen leaves one second after the login; while it slides away the app becomes
    // active again.
    ASSERT_TRUE(advanceUntil(1.1, [&] { return loginStack->isBeingDismissed(); }));
    ui::Application::shared().resignActive();
    ui::Application::shared().becomeActive();
    driver.advance(1.0);
    auto lock = LLLockViewController::presentedLock();
    ASSERT_TRUE(lock);
    EXPECT_EQ(topScreen(), lock);
    EXPECT_EQ(lock->presentingViewController(), tabs());
    EXPECT_EQ(driver.findAllText(" 忘记手势？").size(), 1u);

    // The next activation stacks no second lock.
    ui::Application::shared().resignActive();
    ui::Application::shared().becomeActive();
    driver.advance(0.5);
    EXPECT_EQ(LLLockViewController::presentedLock(), lock);
    EXPECT_EQ(driver.findAllText(" 忘记手势？").size(), 1u);
}

TEST_F(AppTest, EveryButtonOfTheAppIsExclusiveTouch) {
    launch();
    ASSERT_TRUE(driver.tapText("我的"));
    driver.advance(0.5);
    ASSERT_TRUE(driver.tapText("登录"));
    ASSERT_TRUE(advanceUntil(1.0, [&] { return top<LoginVC>(topScreen()) != nullptr; }));
    auto buttons = driver.findAll<ui::Button>();
    ASSERT_FALSE(buttons.empty());
    for (const auto& button : buttons)
        EXPECT_TRUE(button->exclusiveTouch) << testsupport::UiDriver::textOf(*button);

    // While one finger holds "快速注册", a second finger on "忘记密码？" reaches nothing.
    auto registerButton = driver.findText("快速注册");
    auto forgotButton = driver.findText("忘记密码？");
    ASSERT_TRUE(registerButton && forgotButton);
    int first = driver.touchDown(driver.centerOf(*registerButton));
    ASSERT_GE(first, 0);
    EXPECT_LT(driver.touchDown(driver.centerOf(*forgotButton)), 0);
    driver.touchUp(first, driver.centerOf(*registerButton));
}

TEST_F(AppTest, AScreenObservesTheGestureGiveUpOnceHoweverOftenItDisappears) {
    launch();
    ASSERT_TRUE(driver.tapText("更多"));
    driver.advance(0.5);
    auto& center = base::NotificationCenter::defaultCenter();
    size_t before = center.observerCount(kNotificationGestureSet);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(driver.tapText("关于我们"));
        driver.advance(1.0);
        ASSERT_TRUE(top<CommonWebVC>(topScreen()));
        selectedStack()->popViewController(false);
        driver.advance(1.0);
    }
    // The More page disappeared five times and the web screens once each: the More page holds one
    // observation, each web screen (gone now) held one.
    EXPECT_EQ(center.observerCount(kNotificationGestureSet), before + 1);
}

TEST_F(AppTest, A401OnAVisibleScreenOpensTheLoginScreenOnce) {
    launch();
    ASSERT_TRUE(driver.tapText("更多"));
    driver.advance(0.5);
    ASSERT_TRUE(waitFor([&] { return !defaultsText("tel").empty() || driver.hasText("提示"); }));
    driver.advance(2.0);
    service->setFault("/appUserCorrelation/showPhone.app", service::Fault::withStatus(401));
    auto more = top<MoreVC>(topScreen());
    ASSERT_TRUE(more);
    more->requestServerPhoneNumData();
    ASSERT_TRUE(advanceUntil(0.1, [&] { return top<LoginVC>(topScreen()) != nullptr; }));
    driver.advance(1.0);
    auto login = topScreen();
    // A second 401 while the login screen is on top presents nothing more.
    more->requestServerPhoneNumData();
    // The late answer lands; it changes nothing.
    ASSERT_TRUE(landAnswers());
    driver.advance(1.0);
    EXPECT_EQ(topScreen(), login);
    EXPECT_EQ(driver.findAll<LoginVC>().size(), 0u);
}

TEST_F(AppTest, LogoutFromTheSettingsClearsTheSessionAndReturnsToTheMyPage) {
    launch();
    loginSkippingGesturePrompt();
    ASSERT_TRUE(topAs<MyVC>());
    ASSERT_TRUE(driver.tap(topAs<MyVC>()->btnLeft));
    driver.advance(1.0);
    ASSERT_TRUE(top<SetVC>(topScreen()));
    EXPECT_TRUE(driver.findTextContaining("M"));
    shot("settings");

    int modified = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        kNotificationModifySuccess, [&](const base::Notification&) { ++modified; });
    ASSERT_TRUE(driver.tapText("退出登录"));
    ASSERT_TRUE(waitFor([&] { return defaultsText("JSESSIONID").empty(); }));
    EXPECT_TRUE(defaultsText("UserToken").empty());
    EXPECT_EQ(defaultsText("userInfo"), "");
    EXPECT_EQ(defaultsText("gesture"), "0");
    EXPECT_EQ(modified, 1);
    EXPECT_FALSE(service->requests("/appUserCorrelation/exit.app").empty());
    EXPECT_TRUE(driver.hasText("退出成功"));
    // The My page reloads its account data; without a session the service answers 401, so the
    // login screen comes up. The settings stay on their stack with their toast, and two seconds
    // after the logout they have left it.
    auto myStack = selectedStack();
    ASSERT_TRUE(myStack);
    driver.advance(1.0);
    EXPECT_TRUE(top<SetVC>(myStack->topViewController())) << "the settings left before their two seconds";
    driver.advance(1.5);
    EXPECT_EQ(myStack->viewControllers().size(), 1u);
    if (auto login = top<LoginVC>(topScreen())) {
        login->dismissVC();
        driver.advance(1.0);
    }
    EXPECT_TRUE(driver.hasText("点击登录"));
}

// The account answer may carry the mobile number as a number. It is still the same user: the
// first-visit gesture prompt comes once, is remembered under the number's digits, and the My page's
// later loads of the record never ask again.
// A mobile number sent as a number is a field of another type: it reads as missing, as every field
// of the account record does, so it keys no first-visit prompt (neither under its digits nor under
// ""), and no prompt comes on any load.
TEST_F(AppTest, AMobileNumberSentAsANumberKeysNoGesturePrompt) {
    const std::string accountPath = "/appUserAccount/accountIndex.app";
    const std::string phone = testsupport::TestService::kDemoPhone;
    base::Value account;
    service->service().withApi([&](service::Api& api) {
        service::Call call;
        call.path = accountPath;
        call.user = api.store.user(phone);
        account = api.endpoints.at(accountPath).handle(call).body;
    });
    ASSERT_EQ(base::text(account["result"]["userIndex"], "userPhone"), phone);
    account["result"]["userIndex"]["userPhone"] = std::stoll(phone);
    service->setFault(accountPath, service::Fault::withBody(account.dump()));

    launch();
    loginAsDemoUser();
    ASSERT_TRUE(advanceUntil(3.0, [&] {
        auto my = topAs<MyVC>();
        return my && !my->refreshHeader->isRefreshing();
    }));
    driver.advance(1.5);
    EXPECT_FALSE(LLLockViewController::presentedLock());
    EXPECT_EQ(defaultsText(phone), "");
    EXPECT_TRUE(base::UserDefaults::standard().objectForKey("").is_null());

    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(advanceUntil(2.0, [&] { return !topAs<MyVC>()->refreshHeader->isRefreshing(); }));
        driver.advance(1.0);
        service->clearRequests();
        auto my = topAs<MyVC>();
        ASSERT_TRUE(my);
        driver.pull(*my->tbvMy, 120);
        ASSERT_TRUE(advanceUntil(1.0, [&] {
            return !service->requests(accountPath).empty() && !my->refreshHeader->isRefreshing();
        }));
        driver.advance(1.5);
        EXPECT_FALSE(LLLockViewController::presentedLock());
        EXPECT_FALSE(driver.hasText("跳过>"));
        EXPECT_TRUE(topAs<MyVC>());
    }
}
