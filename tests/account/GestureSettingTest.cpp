// The gesture password from the security settings, end to end: creating it (which turns the lock on
// at the next activation), a mismatching confirmation, changing it, four wrong old patterns,
// clearing it, the skip button by mode, and a login while a setting screen is open.
#include "AccountAppTest.h"

#include "LLLockPassword.h"
#include "MyGestureManageVC.h"
#include "MyVC.h"
#include "SetGesturePwdVC.h"
#include "UserManager.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

namespace accountapp {
namespace {

class GestureSettingTest : public AccountAppTest {
protected:
    // Logged in as the demo user, the security settings on top.
    void toSecuritySettings() {
        launch();
        loginSkippingGesturePrompt(TestService::kDemoPhone);
        ASSERT_TRUE(openSecuritySettings());
    }
    // "手势密码" → "去创建": the setting screen in create mode.
    std::shared_ptr<SetGesturePwdVC> openCreate() {
        EXPECT_TRUE(driver.tapText("手势密码"));
        driver.advance(0.5);
        auto alert = ui::AlertView::current();
        EXPECT_TRUE(alert);
        if (!alert) return nullptr;
        EXPECT_EQ(alert->message, "还没有创建手势密码，是否立即创建？");
        return tapAndWaitFor<SetGesturePwdVC>("去创建");
    }
    // A pattern created through the setting screen, back on the security settings.
    void createPattern(const std::string& pattern) {
        auto screen = openCreate();
        ASSERT_TRUE(screen);
        drawPattern(screen->lockview, pattern);
        drawPattern(screen->lockview, pattern);
        ASSERT_TRUE(advanceUntil(1.5, [&] { return topAs<MySecuritySettingVC>() != nullptr; }));
        driver.advance(2.0);
    }
    std::shared_ptr<SetGesturePwdVC> openManaged(const std::string& row) {
        EXPECT_TRUE(tapAndWaitFor<MyGestureManageVC>("手势密码"));
        return tapAndWaitFor<SetGesturePwdVC>(row);
    }
    static std::string tip(const std::shared_ptr<SetGesturePwdVC>& s) { return s->tipLable->text; }
    static bool tipIsRed(const std::shared_ptr<SetGesturePwdVC>& s) {
        return s->tipLable->textColor == gfx::Color::red();
    }
    bool skipShown() const { return driver.hasText("跳过>"); }
    static bool stored(const std::string& pattern) {
        return LLLockPassword::isLockPassword(LLLockPassword::loadLockPassword(), pattern);
    }
};

TEST_F(GestureSettingTest, CreatingAPatternTurnsTheLockOnForTheNextActivation) {
    toSecuritySettings();
    // "取消" leaves everything as it was.
    ASSERT_TRUE(driver.tapText("手势密码"));
    driver.advance(0.5);
    ASSERT_TRUE(ui::AlertView::current());
    shot("security-gesture-offer");
    ASSERT_TRUE(driver.tapText("取消"));
    driver.advance(0.5);
    EXPECT_TRUE(topAs<MySecuritySettingVC>());

    auto screen = openCreate();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "手势密码");
    EXPECT_EQ(tip(screen), "请设置手势密码");
    EXPECT_TRUE(skipShown());
    EXPECT_TRUE(screen->interactivePopDisabled);
    shot("gesture-create");

    drawPattern(screen->lockview, "123");
    EXPECT_EQ(tip(screen), "请连接至少4个点");
    EXPECT_TRUE(tipIsRed(screen));
    drawPattern(screen->lockview, "1236");
    EXPECT_EQ(tip(screen), "请再次绘制解锁密码");
    EXPECT_EQ(screen->title(), "确认手势密码");
    EXPECT_TRUE(skipShown()); // throughout a creation
    EXPECT_FALSE(defaults().has("lock"));

    // A different confirmation: the error, and the first drawing still waits for its confirmation.
    drawPattern(screen->lockview, "1239");
    EXPECT_EQ(tip(screen), "与上一次绘制不一致，请重新绘制");
    EXPECT_TRUE(tipIsRed(screen));
    EXPECT_EQ(screen->title(), "确认手势密码");
    EXPECT_FALSE(defaults().has("lock"));
    driver.advance(0.85); // the tip has faded in; the error look still shows
    shot("gesture-create-mismatch");
    driver.advance(0.2);

    drawPattern(screen->lockview, "1236");
    EXPECT_TRUE(driver.hasText("解锁密码创建成功"));
    EXPECT_TRUE(stored("1236"));
    EXPECT_EQ(defaultsText("create"), "1");
    EXPECT_EQ(defaultsText("gesture"), "1");
    // The hash is stored, never the digits.
    EXPECT_EQ(defaultsText("lock").find("1236"), std::string::npos);
    driver.advance(0.9);
    EXPECT_EQ(topScreen(), screen);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return topAs<MySecuritySettingVC>() != nullptr; }));
    EXPECT_TRUE(stored("1236"));

    // The next activation asks for the new pattern.
    ui::Application::shared().resignActive();
    ui::Application::shared().becomeActive();
    driver.advance(0.5);
    auto lock = LLLockViewController::presentedLock();
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->nLockViewType, LockViewTypeCheck);
    drawPattern(lock->lockview, "1239");
    EXPECT_EQ(lock->tipLable->text, "密码错误，还可以再输入4次");
    driver.advance(1.0);
    drawPattern(lock->lockview, "1236");
    driver.advance(0.6);
    EXPECT_FALSE(LLLockViewController::presentedLock());
    EXPECT_TRUE(topAs<MySecuritySettingVC>());
    EXPECT_NE(defaultsText("JSESSIONID"), "");
    expectConsoleFreeOf({"1236", "1239"});
}

TEST_F(GestureSettingTest, ChangingAndClearingThePattern) {
    toSecuritySettings();
    createPattern("1236");

    // ---- change ----
    ASSERT_TRUE(tapAndWaitFor<MyGestureManageVC>("手势密码"));
    EXPECT_TRUE(driver.hasText("修改手势密码"));
    EXPECT_TRUE(driver.hasText("清除手势密码"));
    shot("gesture-manage");
    auto modify = tapAndWaitFor<SetGesturePwdVC>("修改手势密码");
    ASSERT_TRUE(modify);
    EXPECT_EQ(modify->title(), "修改手势密码");
    EXPECT_EQ(tip(modify), "请输入原来的密码");
    EXPECT_TRUE(skipShown());
    shot("gesture-modify");
    drawPattern(modify->lockview, "1478");
    EXPECT_EQ(tip(modify), "密码错误，还可以再输入3次");
    driver.advance(1.0);
    drawPattern(modify->lockview, "1236");
    EXPECT_EQ(tip(modify), "请输入新的密码");
    EXPECT_FALSE(skipShown()); // hidden once the old pattern is accepted
    drawPattern(modify->lockview, "14789");
    EXPECT_EQ(tip(modify), "请再次输入密码");
    EXPECT_EQ(modify->title(), "确认手势密码");
    driver.advance(0.9);
    shot("gesture-modify-new");
    drawPattern(modify->lockview, "14789");
    EXPECT_TRUE(driver.hasText("密码修改成功"));
    EXPECT_TRUE(stored("14789"));
    EXPECT_EQ(defaultsText("gesture"), "1");
    ASSERT_TRUE(advanceUntil(1.5, [&] { return topAs<MyGestureManageVC>() != nullptr; }));
    EXPECT_TRUE(stored("14789"));
    driver.advance(2.0);

    // ---- clear ----
    auto clearing = tapAndWaitFor<SetGesturePwdVC>("清除手势密码");
    ASSERT_TRUE(clearing);
    EXPECT_EQ(clearing->title(), "清除手势密码");
    EXPECT_EQ(tip(clearing), "请输入密码以清除密码");
    EXPECT_FALSE(skipShown()); // never while clearing
    shot("gesture-clear");
    drawPattern(clearing->lockview, "14789");
    EXPECT_TRUE(driver.hasText("清除密码成功"));
    EXPECT_FALSE(defaults().has("lock"));
    EXPECT_FALSE(defaults().has("create"));
    EXPECT_EQ(defaultsText("gesture"), "0");
    EXPECT_FALSE(skipShown());
    // Back on the security settings (index 1), where "手势密码" offers a creation again.
    ASSERT_TRUE(advanceUntil(1.5, [&] { return topAs<MySecuritySettingVC>() != nullptr; }));
    driver.advance(2.0);
    ASSERT_TRUE(driver.tapText("手势密码"));
    driver.advance(0.5);
    ASSERT_TRUE(ui::AlertView::current());
    ASSERT_TRUE(driver.tapText("取消"));
    driver.advance(0.5);

    // Any stored "create" value, even "0", counts as a created pattern.
    defaults().setObject("create", "0");
    EXPECT_TRUE(tapAndWaitFor<MyGestureManageVC>("手势密码"));
    EXPECT_FALSE(ui::AlertView::current());
}

TEST_F(GestureSettingTest, FourWrongOldPatternsLogOutAndLeadBackToTheMyPage) {
    toSecuritySettings();
    createPattern("1236");
    auto modify = openManaged("修改手势密码");
    ASSERT_TRUE(modify);
    for (const char* expected :
         {"密码错误，还可以再输入3次", "密码错误，还可以再输入2次", "密码错误,还有1次机会"}) {
        drawPattern(modify->lockview, "1478");
        EXPECT_EQ(tip(modify), expected);
        EXPECT_TRUE(tipIsRed(modify));
        driver.advance(1.0);
    }
    EXPECT_NE(defaultsText("JSESSIONID"), "");
    drawPattern(modify->lockview, "1478");
    auto alert = ui::AlertView::current();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "超过最大次数，请重新登录来设定手势密码");
    EXPECT_EQ(defaultsText("JSESSIONID"), "");
    EXPECT_EQ(defaultsText("UserToken"), "");
    EXPECT_FALSE(defaults().has("lock"));
    EXPECT_FALSE(defaults().has("create"));
    EXPECT_EQ(defaultsText("gesture"), "0");
    driver.advance(0.5);
    shot("gesture-lockout");
    ASSERT_TRUE(driver.tapText("确定"));
    // Back on the My page, which asks for a login.
    ASSERT_TRUE(advanceUntil(1.0, [&] {
        return std::dynamic_pointer_cast<MyVC>(selectedStack()->topViewController()) != nullptr;
    }));
    EXPECT_EQ(selectedStack()->viewControllers().size(), 1u);
}

TEST_F(GestureSettingTest, SkipPopsWithoutStoringAndALoginMidCreationStoresNothing) {
    toSecuritySettings();
    // Skip in create mode after a first drawing: back, nothing stored.
    auto screen = openCreate();
    ASSERT_TRUE(screen);
    drawPattern(screen->lockview, "1236");
    ASSERT_TRUE(driver.tapText("跳过>"));
    ASSERT_TRUE(advanceUntil(1.0, [&] { return topAs<MySecuritySettingVC>() != nullptr; }));
    EXPECT_FALSE(defaults().has("lock"));
    EXPECT_FALSE(defaults().has("create"));
    driver.advance(1.0);

    // A login while the screen is open (after a first drawing): nothing stored, the screen blank.
    screen = openCreate();
    ASSERT_TRUE(screen);
    // However often it appears, one observation each.
    auto tabBar = tabs();
    tabBar->setSelectedIndex(0);
    driver.advance(0.5);
    tabBar->setSelectedIndex(2);
    driver.advance(0.5);
    EXPECT_EQ(base::NotificationCenter::defaultCenter().observerCount(SetGesturePwdVC::kNotificationPopRoot),
              1u);
    drawPattern(screen->lockview, "1236");
    base::NotificationCenter::defaultCenter().post(kNotificationDissLock);
    driver.advance(0.5);
    EXPECT_FALSE(defaults().has("lock"));
    EXPECT_FALSE(defaults().has("create"));
    EXPECT_FALSE(driver.hasText("请再次绘制解锁密码"));
    EXPECT_EQ(topScreen(), screen);
    shot("gesture-blank-after-login");

    // A swipe from the left edge does not take the screen away.
    screen->popVC();
    ASSERT_TRUE(advanceUntil(1.0, [&] { return topAs<MySecuritySettingVC>() != nullptr; }));
    driver.advance(1.0);
    screen = openCreate();
    ASSERT_TRUE(screen);
    driver.swipe({2, 600}, {300, 600});
    driver.advance(1.0);
    EXPECT_EQ(topScreen(), screen);
}

} // namespace
} // namespace accountapp
