// What the client keeps of a session reads as that session's only: the account record's readers and
// a screen's own copy (SessionBound), whoever stored them, read as empty once the session they were
// stored under is not the one stored now.
#include <functional>

#include "AccountRecord.h"
#include "NetworkTestSupport.h"
#include "SessionBound.h"
#include "UserManager.h"

namespace {

// A certified user with a card and a pay password.
base::Value demoRecord() {
    return base::Value{{"userBank", "1"},
                       {"userIndex",
                        {{"userPhone", "13800138000"},
                         {"nameStatus", "2"},
                         {"payPassword", "1"},
                         {"userRealname", "张伟"}}}};
}

struct SessionCase {
    const char* name;
    // What happens after the record was stored under the session "S-first".
    std::function<void()> then;
    // The record still reads as stored.
    bool readsAsStored;
};

const SessionCase kCases[] = {
    {"the same session", [] {}, true},
    {"another user's login", [] { UserManager::sharedUserManager().storeSession("S-second", "T-second"); },
     false},
    {"a logout", [] { UserManager::sharedUserManager().logout(); }, false},
    {"the lock screen's lock-out", [] { UserManager::sharedUserManager().storeSession("", ""); }, false},
    {"a 401 that refused the session", [] { BaseRequest::sessionEnded(); }, false},
};

using SessionDataTest = NetworkTest;

TEST_F(SessionDataTest, TheAccountRecordReadsAsItsSessionsOnly) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        UserManager::sharedUserManager().storeSession("S-first", "T-first");
        AccountRecord::store(demoRecord());
        c.then();
        EXPECT_EQ(AccountRecord::isCurrent(), c.readsAsStored);
        EXPECT_EQ(AccountRecord::isCertified(), c.readsAsStored);
        EXPECT_EQ(AccountRecord::hasBankCard(), c.readsAsStored);
        EXPECT_EQ(AccountRecord::hasPayPassword(), c.readsAsStored);
        EXPECT_EQ(AccountRecord::phone(), c.readsAsStored ? "13800138000" : "");
        EXPECT_EQ(AccountRecord::userField("userRealname"), c.readsAsStored ? "张伟" : "");
        EXPECT_EQ(AccountRecord::topField("userBank"), c.readsAsStored ? "1" : "");
        EXPECT_EQ(AccountRecord::stored(), c.readsAsStored ? demoRecord() : base::Value::object());
    }
}

// A record an earlier version of the app stored has no session digest: it is nobody's, not read as
// the session's (the roads that need it load it afresh).
TEST_F(SessionDataTest, ARecordStoredWithoutItsSessionIsNobodys) {
    UserManager::sharedUserManager().storeSession("S-first", "T-first");
    base::UserDefaults::standard().setObject(kDefaultsUserInfo, demoRecord());
    EXPECT_FALSE(AccountRecord::isCurrent());
    EXPECT_FALSE(AccountRecord::isCertified());
    EXPECT_EQ(AccountRecord::phone(), "");
    AccountRecord::store(demoRecord());
    EXPECT_TRUE(AccountRecord::isCurrent());
}

TEST_F(SessionDataTest, AScreensCopyReadsAsItsSessionsOnly) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        UserManager::sharedUserManager().storeSession("S-first", "T-first");
        SessionBound copy;
        copy.set(demoRecord());
        c.then();
        EXPECT_EQ(copy.isCurrent(), c.readsAsStored);
        EXPECT_EQ(copy.get(), c.readsAsStored ? demoRecord() : base::Value::object());
    }
    // Kept while nobody is logged in (an answer sent without a session), it is nobody's either.
    UserManager::sharedUserManager().storeSession("", "");
    SessionBound copy;
    copy.set(demoRecord());
    EXPECT_FALSE(copy.isCurrent());
    EXPECT_EQ(copy.get(), base::Value::object());
}

} // namespace
