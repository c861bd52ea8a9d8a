// The session object: the login test and presentation, logout, and its helpers.
#include "AccountTestSupport.h"

#include "LLLockPassword.h"
#include "QXTools/QXDesOperation/QXDesOperation.h"
#include "UserInfo.h"

namespace accounttest {
namespace {

using SessionTest = AccountTest;

TEST_F(SessionTest, CheckLoginPresentsTheLoginScreenOnceWhileNoSessionIsStored) {
    auto& manager = UserManager::sharedUserManager();
    // Both an absent key and a key holding an empty string must read as no session, so each form
    // is checked before the login screen is requested.
    for (const base::Value& session : {base::Value(), base::Value("")}) {
        if (session.is_null())
            defaults().removeObject("JSESSIONID");
        else
            defaults().setObject("JSESSIONID", session);
        EXPECT_FALSE(manager.isLogin());
    }
    // With no session, checkLogin returns false and presents the login screen. The one-second
    // advance lets the presentation finish before the stack is inspected.
    EXPECT_FALSE(manager.checkLogin(root));
    advance(1.0);
    auto login = topAs<LoginVC>();
    ASSERT_TRUE(login);
    auto navigation = login->navigationController();
    ASSERT_TRUE(navigation);
    // The login screen arrives inside its own navigation stack, and the root is what presents that
    // stack.
    EXPECT_EQ(root->presentedViewController(), navigation);
    // Asked again while it is on top: nothing more is presented.
    EXPECT_FALSE(manager.checkLogin(root));
    // Calling showLoginPage while the login screen is already on top also stacks nothing. The top
    // stays the same screen and it presents no other.
    manager.showLoginPage(login);
    advance(1.0);
    EXPECT_EQ(top(), login);
    EXPECT_FALSE(login->presentedViewController());

    // Any non-empty session id counts as logged in. checkLogin then returns true and leaves the
    // screens as they are.
    defaults().setObject("JSESSIONID", "S-1");
    EXPECT_TRUE(manager.isLogin());
    EXPECT_TRUE(manager.checkLogin(login));
    advance(1.0);
    EXPECT_EQ(top(), login);
}

TEST_F(SessionTest, LogoutEmptiesTheSessionAndTheGestureLock) {
    defaults().setObject("JSESSIONID", "S-1");
    defaults().setObject("UserToken", "T-1");
    defaults().setObject("userInfo", base::Value{{"userBank", "1"}});
    defaults().setObject("user_manager", base::Value{{"userPhone", "13800138000"}});
    defaults().setObject("gesture", "1");
    defaults().setObject("create", "1");
    defaults().setObject("13800138000", "1");
    LLLockPassword::saveLockPassword("1236");
    net::CookieStore::shared().setCookie(service_->baseUrl() + "/", "JSESSIONID=S-1; Path=/; Secure");

    // Logout stores empty strings under the session keys rather than removing them. It resets the
    // user record to an empty object, turns the gesture flag to "0" and drops the "create" and
    // "lock" keys. It also clears the cookie store, while the per-phone first-visit flag survives.
    UserManager::sharedUserManager().logout();

    EXPECT_EQ(defaults().objectForKey("JSESSIONID"), base::Value(""));
    EXPECT_EQ(defaults().objectForKey("UserToken"), base::Value(""));
    EXPECT_EQ(defaults().objectForKey("userInfo"), base::Value(""));
    EXPECT_EQ(defaults().objectForKey("user_manager"), base::Value::object());
    EXPECT_EQ(stored("gesture"), "0");
    EXPECT_FALSE(defaults().has("create"));
    EXPECT_FALSE(defaults().has("lock"));
    EXPECT_EQ(stored("13800138000"), "1"); // the first-visit prompt stays done
    EXPECT_TRUE(net::CookieStore::shared().allCookies().empty());
    EXPECT_FALSE(UserManager::sharedUserManager().isLogin());

    // Written out: a restart reads the same.
    base::UserDefaults::standard().reload();
    // These values are read again after reload, so they hold on disk and not only in memory.
    EXPECT_EQ(stored("gesture"), "0");
    EXPECT_EQ(defaults().objectForKey("JSESSIONID"), base::Value(""));
}

TEST_F(SessionTest, MaskedNameAndPhone) {
    auto& manager = UserManager::sharedUserManager();
    // The manager is a shared singleton, so its record is saved here and put back at the end of
    // the test.
    auto saved = manager.userInfo;
    manager.userInfo = std::make_shared<UserInfo>();
    struct NameCase {
        std::optional<std::string> name;
        std::string masked;
    } names[] = {{std::nullopt, "*"}, {"", "*"},          {"李", "*李"},
                 {"王五", "*五"},     {"张三丰", "**丰"}, {"Alice", "**e"}};
    for (const auto& c : names) {
        manager.userInfo->userRealname = c.name;
        EXPECT_EQ(manager.userNameWithComma(), c.masked);
    }
    struct PhoneCase {
        std::string phone, masked;
    } phones[] = {{"13800138000", "138****8000"}, {"1380013", "138****"}, {"13", "13****"}, {"", "****"}};
    for (const auto& c : phones) {
        manager.userInfo->userPhone = c.phone;
        EXPECT_EQ(manager.phoneNumberWithComma(), c.masked) << c.phone;
    }
    manager.userInfo = saved;
}

TEST_F(SessionTest, DesEncodeTrimsEnciphersAndReplacesPlusSigns) {
    EXPECT_EQ(UserManager::desEncode(""), "");
    // Find a text whose cipher holds a "+", so the replacement shows.
    for (int i = 0; i < 200; ++i) {
        // DES output varies by input, so up to 200 plaintexts are tried until one cipher contains
        // a "+".
        std::string plain = "pw" + std::to_string(i);
        auto cipher = QXDesOperation::encryptUseDES(plain, QXDesOperation::appKey(), true);
        ASSERT_TRUE(cipher);
        if (cipher->find('+') == std::string::npos) continue;
        std::string expected;
        for (char c : *cipher)
            expected += c == '+' ? std::string("我") : std::string(1, c);
        // desEncode trims the surrounding whitespace before enciphering and then writes "我" in
        // place of each "+".
        EXPECT_EQ(UserManager::desEncode("  " + plain + "\n"), expected);
        return;
    }
    FAIL() << "no cipher with a plus sign found";
}

TEST_F(SessionTest, RealNameIsStoredUnderTheSessionModel) {
    auto& manager = UserManager::sharedUserManager();
    auto saved = manager.userInfo;
    // An unknown key in the update is ignored, while known keys such as userPhone fill the record.
    manager.updateUserInfo(base::Value{{"userPhone", "13800138000"}, {"unknownKey", "x"}});
    EXPECT_EQ(manager.userInfo->userPhone, "13800138000");
    // realNameSuccess writes the name into the stored "user_manager" record and keeps the phone
    // number already there.
    manager.realNameSuccess("张三");
    const auto& stored = defaults().objectForKey("user_manager");
    EXPECT_EQ(base::text(stored, "userRealname"), "张三");
    EXPECT_EQ(base::text(stored, "userPhone"), "13800138000");
    // Identity data stays out of the console.
    for (const auto& line : log)
        EXPECT_EQ(line.find("13800138000"), std::string::npos) << line;
    manager.userInfo = saved;
}

} // namespace
} // namespace accounttest
