#include "AccountRecord.h"

#include "AccountRequest.h"
#include "UserManager.h"
#include "base/UserDefaults.h"

namespace AccountRecord {

std::string exactText(const base::Value& v, const std::string& key) {
    const base::Value& field = base::entry(v, key);
    return field.is_string() ? field.get<std::string>() : std::string();
}

namespace {
const base::Value& record() {
    return base::UserDefaults::standard().objectForKey(kDefaultsUserInfo);
}
} // namespace

base::Value stored() {
    return base::isDictionary(record()) ? record() : base::Value::object();
}

void store(const base::Value& result) {
    base::UserDefaults::standard().setObject(kDefaultsUserInfo, result);
}

namespace {
// The ticket of the newest load asked; main thread only.
uint64_t newestAsk = 0;
} // namespace

uint64_t ask() {
    return ++newestAsk;
}

bool storeAnswer(uint64_t ticket, const base::Value& result) {
    if (ticket != newestAsk) return false;
    store(result);
    return true;
}

void reload() {
    const uint64_t ticket = ask();
    AccountRequest().getAccountDataWithDict(
        base::Value::object(), [ticket](const base::Value& result) { storeAnswer(ticket, result); },
        [](int64_t, const std::string&) {});
}

std::string userField(const std::string& key) {
    return exactText(base::entry(record(), "userIndex"), key);
}

std::string topField(const std::string& key) {
    return exactText(record(), key);
}

std::string phone() {
    return userField("userPhone");
}

bool isCertified() {
    return exactText(base::entry(record(), "userIndex"), "nameStatus") == "2";
}

bool hasBankCard() {
    return exactText(record(), "userBank") == "1";
}

bool hasPayPassword() {
    return exactText(base::entry(record(), "userIndex"), "payPassword") == "1";
}

bool gesturePromptDue(const std::string& phone) {
    return !phone.empty() && base::UserDefaults::standard().stringForKey(phone).empty();
}

void markGesturePrompted(const std::string& phone) {
    if (!phone.empty()) base::UserDefaults::standard().setObject(phone, "1");
}

} // namespace AccountRecord
