#include "AccountRecord.h"

#include "UserManager.h"
#include "base/UserDefaults.h"

namespace AccountRecord {

namespace {
std::string textOnly(const base::Value& v, const std::string& key) {
    const base::Value& field = base::entry(v, key);
    return field.is_string() ? field.get<std::string>() : std::string();
}
} // namespace

base::Value stored() {
    const base::Value& record = base::UserDefaults::standard().objectForKey(kDefaultsUserInfo);
    return base::isDictionary(record) ? record : base::Value::object();
}

void store(const base::Value& result) {
    base::UserDefaults::standard().setObject(kDefaultsUserInfo, result);
}

std::string userField(const std::string& key) {
    const base::Value& record = base::UserDefaults::standard().objectForKey(kDefaultsUserInfo);
    return textOnly(base::entry(record, "userIndex"), key);
}

std::string topField(const std::string& key) {
    return textOnly(base::UserDefaults::standard().objectForKey(kDefaultsUserInfo), key);
}

std::string phone() {
    return userField("userPhone");
}

bool isCertified() {
    return userField("nameStatus") == "2";
}

bool hasBankCard() {
    return topField("userBank") == "1";
}

bool hasPayPassword() {
    return userField("payPassword") == "1";
}

bool gesturePromptDue(const std::string& phone) {
    return base::UserDefaults::standard().stringForKey(phone).empty();
}

void markGesturePrompted(const std::string& phone) {
    base::UserDefaults::standard().setObject(phone, "1");
}

} // namespace AccountRecord
