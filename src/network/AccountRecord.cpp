#include "AccountRecord.h"

#include "UserManager.h"
#include "base/UserDefaults.h"

namespace AccountRecord {

namespace {
// A flag counts only as the exact text; a number or a boolean in its place is no flag.
std::string flagText(const base::Value& v, const std::string& key) {
    const base::Value& field = base::entry(v, key);
    return field.is_string() ? field.get<std::string>() : std::string();
}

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

std::string userField(const std::string& key) {
    return base::text(base::entry(record(), "userIndex"), key);
}

std::string topField(const std::string& key) {
    return base::text(record(), key);
}

std::string phone() {
    return userField("userPhone");
}

bool isCertified() {
    return flagText(base::entry(record(), "userIndex"), "nameStatus") == "2";
}

bool hasBankCard() {
    return flagText(record(), "userBank") == "1";
}

bool hasPayPassword() {
    return flagText(base::entry(record(), "userIndex"), "payPassword") == "1";
}

bool gesturePromptDue(const std::string& phone) {
    return base::UserDefaults::standard().stringForKey(phone).empty();
}

void markGesturePrompted(const std::string& phone) {
    base::UserDefaults::standard().setObject(phone, "1");
}

} // namespace AccountRecord
