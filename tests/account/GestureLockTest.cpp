// The gesture lock screen presented over the app: creating a pattern, checking it with the retry
// limit, the forgotten gesture, a new login while a lock screen lives, and how it looks.
#include "AccountRecord.h"
#include "AccountTestSupport.h"

#include "LLLockPassword.h"
#include "UserManager.h"

namespace accounttest {
namespace {

class GestureLockTest : public AccountTest {
protected:
    std::shared_ptr<LLLockViewController> presentLock(int32_t type) {
        auto lock = std::make_shared<LLLockViewController>();
        lock->setNLockViewType(type);
        lock->modalTransitionStyle = ui::ModalTransitionStyle::CrossDissolve;
        root->presentViewController(lock, false);
        advance(0.1);
        EXPECT_EQ(top(), lock);
        EXPECT_EQ(LLLockViewController::presentedLock(), lock);
        return lock;
    }
    std::string tip(const std::shared_ptr<LLLockViewController>& lock) const { return lock->tipLable->text; }
    bool tipIsRed(const std::shared_ptr<LLLockViewController>& lock) const {
        return lock->tipLable->textColor == gfx::Color::red();
    }
    // A logged-in user with an account record and the service's cookie, as after a login.
    void loggedIn() {
        defaults().setObject("JSESSIONID", "S-9");
        defaults().setObject("UserToken", "T-9");
        AccountRecord::store(base::Value{{"userIndex", {{"userPhone", "13800138000"}}}});
        defaults().setObject("gesture", "1");
        defaults().setObject("create", "1");
        net::CookieStore::shared().setCookie(service_->baseUrl() + "/", "JSESSIONID=S-9; Path=/; Secure");
    }
};

TEST_F(GestureLockTest, CreateTwiceTheSamePatternStoresItAndLeaves) {
    defaults().setObject("gesture", "0");
    auto lock = presentLock(LockViewTypeCreate);
    EXPECT_EQ(tip(lock), "请设置手势密码");
    EXPECT_TRUE(onScreen("跳过>"));
    EXPECT_FALSE(onScreen(" 忘记手势？"));
    shot("account-lock-create");

    drawPattern(lock->lockview, "123");
    EXPECT_EQ(tip(lock), "请连接至少4个点");
    EXPECT_TRUE(tipIsRed(lock));

    drawPattern(lock->lockview, "1236");
    EXPECT_EQ(tip(lock), "请再次绘制手势密码");
    EXPECT_FALSE(tipIsRed(lock));

    drawPattern(lock->lockview, "1239");
    EXPECT_EQ(tip(lock), "与上一次绘制不一致，请重新绘制");
    EXPECT_TRUE(tipIsRed(lock));
    EXPECT_TRUE(lock->lockview->isWrongColor());
    shot("account-lock-create-mismatch");
    EXPECT_FALSE(LLLockPassword::loadLockPassword());

    // The first drawing stays; drawing it again confirms it.
    advance(1.0);
    drawPattern(lock->lockview, "1236");
    auto record = LLLockPassword::loadLockPassword();
    ASSERT_TRUE(record);
    EXPECT_TRUE(LLLockPassword::isLockPassword(record, "1236"));
    EXPECT_EQ(stored("create"), "1");
    EXPECT_EQ(stored("gesture"), "0");
    // The pattern never reaches the console.
    for (const auto& line : log)
        EXPECT_EQ(line.find("1236"), std::string::npos) << line;

    // The unlock animation runs for 0.5 s, then the screen is gone.
    advance(0.4);
    EXPECT_EQ(top(), lock);
    advance(0.2);
    EXPECT_EQ(top(), root);
    EXPECT_FALSE(LLLockViewController::presentedLock());
}

TEST_F(GestureLockTest, SkipLeavesWithoutStoringAnything) {
    auto lock = presentLock(LockViewTypeCreate);
    drawPattern(lock->lockview, "1236");
    tap("跳过>");
    advance(0.6);
    EXPECT_EQ(top(), root);
    EXPECT_FALSE(LLLockPassword::loadLockPassword());
    EXPECT_FALSE(defaults().has("create"));
}

TEST_F(GestureLockTest, CheckModeUnlocksWithTheStoredPattern) {
    loggedIn();
    LLLockPassword::saveLockPassword("14789");
    auto lock = presentLock(LockViewTypeCheck);
    EXPECT_EQ(tip(lock), "请输入解锁密码");
    EXPECT_TRUE(onScreen(" 忘记手势？"));
    EXPECT_FALSE(onScreen("跳过>"));
    shot("account-lock-check");

    drawPattern(lock->lockview, "14789");
    // While the unlock animation runs, its two pictures show and the screen's own views are hidden.
    for (const std::shared_ptr<ui::View>& own :
         std::vector<std::shared_ptr<ui::View>>{lock->lockview, lock->tipLable, lock->forgetButton,
                                                lock->changeUserAccountBtn, lock->userHeadImage})
        EXPECT_TRUE(own->isHidden());
    EXPECT_FALSE(lock->currentSnapImageView.lock()->isHidden());
    EXPECT_FALSE(lock->preSnapImageView.lock()->isHidden());
    advance(0.6);
    EXPECT_EQ(top(), root);
    EXPECT_EQ(stored("JSESSIONID"), "S-9");
    EXPECT_TRUE(LLLockPassword::isLockPassword(LLLockPassword::loadLockPassword(), "14789"));
    EXPECT_TRUE(notifications.empty());
}

TEST_F(GestureLockTest, FiveWrongPatternsEndTheSessionAndTheLock) {
    loggedIn();
    LLLockPassword::saveLockPassword("14789");
    const base::Value record = defaults().objectForKey("userInfo");
    ASSERT_EQ(AccountRecord::phone(), "13800138000");
    const uint64_t epoch = UserManager::sessionEpoch();
    auto lock = presentLock(LockViewTypeCheck);

    const char* tips[] = {"密码错误，还可以再输入4次", "密码错误，还可以再输入3次",
                          "密码错误，还可以再输入2次", "最后的机会咯-_-!"};
    for (const char* expected : tips) {
        drawPattern(lock->lockview, "1478"); // the first four circles of the pattern are not enough
        EXPECT_EQ(tip(lock), expected);
        EXPECT_TRUE(tipIsRed(lock));
        EXPECT_EQ(lock->lockview->selectedPattern(), "1478"); // shown in the error look
        if (std::string(expected) == tips[0]) shot("account-lock-check-wrong");
        advance(1.0);
        EXPECT_TRUE(lock->lockview->selectedButtonArray().empty());
    }
    EXPECT_EQ(stored("JSESSIONID"), "S-9");

    drawPattern(lock->lockview, "9632");
    auto alert = ui::AlertView::current();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, LLLockViewController::kLockoutMessage);
    EXPECT_FALSE(defaults().has("lock"));
    EXPECT_FALSE(defaults().has("create"));
    EXPECT_EQ(stored("gesture"), "0");
    EXPECT_EQ(stored("JSESSIONID"), "");
    EXPECT_EQ(stored("UserToken"), "");
    // The stored record stays as it was, but it belonged to the session that ended: nothing of it
    // reads any more (the owner's phone is not shown or sent to whoever holds the device), and the
    // late answers of that session are dropped.
    EXPECT_EQ(defaults().objectForKey("userInfo"), record);
    EXPECT_NE(UserManager::sessionEpoch(), epoch);
    EXPECT_EQ(AccountRecord::phone(), "");
    EXPECT_TRUE(AccountRecord::stored().empty());
    EXPECT_TRUE(notifications.empty());
    advance(0.5); // the alert has faded in
    shot("account-lock-lockout");

    tap("确定");
    EXPECT_EQ(notifications, std::vector<std::string>{"gestureset"});
    advance(1.0);
    EXPECT_EQ(top(), root);
}

TEST_F(GestureLockTest, ShortDrawingsAndMismatchesCostNoAttempt) {
    LLLockPassword::saveLockPassword("14789");
    auto lock = presentLock(LockViewTypeCheck);
    drawPattern(lock->lockview, "14");
    EXPECT_EQ(tip(lock), "请连接至少4个点");
    drawPattern(lock->lockview, "1236");
    EXPECT_EQ(tip(lock), "密码错误，还可以再输入4次");
}

TEST_F(GestureLockTest, AFreshLockScreenStartsWithFiveAttempts) {
    LLLockPassword::saveLockPassword("14789");
    auto first = presentLock(LockViewTypeCheck);
    drawPattern(first->lockview, "1236");
    drawPattern(first->lockview, "1236");
    EXPECT_EQ(tip(first), "密码错误，还可以再输入3次");
    first->dismissViewController(false);
    advance(0.5);

    auto second = presentLock(LockViewTypeCheck);
    drawPattern(second->lockview, "1236");
    EXPECT_EQ(tip(second), "密码错误，还可以再输入4次");
}

TEST_F(GestureLockTest, ForgottenGestureLogsOutAndClearsTheServiceCookies) {
    loggedIn();
    LLLockPassword::saveLockPassword("14789");
    net::CookieStore::shared().setCookie("https://other.example/", "k=v; Path=/");
    auto lock = presentLock(LockViewTypeCheck);
    tap(" 忘记手势？");
    EXPECT_EQ(notifications, std::vector<std::string>{"gestureset"});
    EXPECT_EQ(stored("JSESSIONID"), "");
    EXPECT_EQ(stored("UserToken"), "");
    EXPECT_EQ(defaults().objectForKey("userInfo"), base::Value(""));
    EXPECT_FALSE(defaults().has("lock"));
    EXPECT_FALSE(defaults().has("create"));
    EXPECT_EQ(stored("gesture"), "0");
    EXPECT_TRUE(net::CookieStore::shared().cookiesForUrl(service_->baseUrl() + "/").empty());
    EXPECT_EQ(net::CookieStore::shared().cookiesForUrl("https://other.example/").size(), 1u);
    advance(0.6);
    EXPECT_EQ(top(), root);
}

TEST_F(GestureLockTest, ALoginWhileALockScreenLivesTurnsTheLockOff) {
    defaults().setObject("gesture", "1");
    defaults().setObject("create", "1");
    LLLockPassword::saveLockPassword("14789");
    // The lock is up; a request answered 401 brings the login screen over it.
    auto lock = presentLock(LockViewTypeCheck);
    UserManager::sharedUserManager().showLoginPage(lock);
    advance(1.0);
    auto login = topAs<LoginVC>();
    ASSERT_TRUE(login);
    // Only one login screen, however often it is asked for.
    UserManager::sharedUserManager().showLoginPage(lock);
    EXPECT_FALSE(UserManager::sharedUserManager().checkLogin(lock));
    advance(1.0);
    EXPECT_EQ(top(), login);

    type(login->tfUserName.lock(), testsupport::TestService::kDemoPhone);
    type(login->tfPwd.lock(), testsupport::TestService::kDemoPassword);
    tap("登录");
    ASSERT_TRUE(waitUntil([&] { return !stored("JSESSIONID").empty(); }));
    EXPECT_FALSE(defaults().has("lock"));
    EXPECT_FALSE(defaults().has("create"));
    EXPECT_EQ(stored("gesture"), "0");
    advance(2.5);
    EXPECT_EQ(top(), root);
    EXPECT_FALSE(LLLockViewController::presentedLock());

    // A lock screen long gone from view still reacts to a later login while it lives.
    defaults().setObject("gesture", "1");
    LLLockPassword::saveLockPassword("14789");
    base::NotificationCenter::defaultCenter().post(kNotificationDissLock);
    EXPECT_EQ(stored("gesture"), "0");
    EXPECT_FALSE(defaults().has("lock"));
    advance(1.0);
    // Once the object is gone, nothing hears the notification.
    lock.reset();
    login.reset();
    defaults().setObject("gesture", "1");
    base::NotificationCenter::defaultCenter().post(kNotificationDissLock);
    EXPECT_EQ(stored("gesture"), "1");
}

TEST_F(GestureLockTest, AvatarComesFromTheAccountRecordOrStaysThePlaceholder) {
    auto lock = presentLock(LockViewTypeCreate);
    EXPECT_TRUE(lock->userHeadImage->image);
    EXPECT_EQ(lock->userHeadImage->imageURL(), "");
    lock->dismissViewController(false);
    advance(0.5);

    // The record of the session of the moment.
    loggedIn();
    AccountRecord::store(base::Value{{"userIndex", {{"avatarImg", "/upload/a.png"}}}});
    auto second = presentLock(LockViewTypeCreate);
    EXPECT_EQ(second->userHeadImage->imageURL(), service_->baseUrl() + "/upload/a.png");
    second->dismissViewController(false);
    advance(0.5);

    // A path that names another host loads nothing.
    AccountRecord::store(base::Value{{"userIndex", {{"avatarImg", "//other.example/a.png"}}}});
    auto third = presentLock(LockViewTypeCreate);
    EXPECT_EQ(third->userHeadImage->imageURL(), "");
    EXPECT_TRUE(third->userHeadImage->image);
}

TEST_F(GestureLockTest, AnEmptyDrawingIsNeverStoredAsAPattern) {
    LLLockPassword::saveLockPassword("14789");
    LLLockPassword::saveLockPassword(std::string());
    EXPECT_FALSE(defaults().has("lock"));
    EXPECT_FALSE(LLLockPassword::loadLockPassword());

    // Modify mode: the old pattern accepted, a first new drawing, then a login. The login removes the
    // pattern, and leaving stores neither the unconfirmed drawing nor an empty one.
    for (bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "after a first drawing" : "before any new drawing");
        LLLockPassword::saveLockPassword("14789");
        auto lock = presentLock(LockViewTypeModify);
        drawPattern(lock->lockview, "14789");
        EXPECT_EQ(tip(lock), "请输入新的密码");
        if (drawn) drawPattern(lock->lockview, "1236");
        base::NotificationCenter::defaultCenter().post(kNotificationDissLock);
        EXPECT_FALSE(defaults().has("lock"));
        EXPECT_FALSE(LLLockPassword::loadLockPassword());
        advance(1.0);
    }

    // A confirmed change is stored.
    LLLockPassword::saveLockPassword("14789");
    auto lock = presentLock(LockViewTypeModify);
    drawPattern(lock->lockview, "14789");
    drawPattern(lock->lockview, "1236");
    drawPattern(lock->lockview, "1236");
    EXPECT_TRUE(LLLockPassword::isLockPassword(LLLockPassword::loadLockPassword(), "1236"));
}

} // namespace
} // namespace accounttest
