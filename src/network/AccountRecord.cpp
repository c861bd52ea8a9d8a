/*
 * Keeps the account index's result in user defaults next to a SHA-256 digest of the session
 * identifier it was stored under, and hands it out only while that digest equals the current
 * session's. Removing just the digest hides the record without deleting it. Every reader calls
 * record() afresh, so a session change shows on the next read. All loads share one NewestAsk, so
 * only the newest ask's answer is stored.
 */
#include "AccountRecord.h"

#include "AccountRequest.h"
#include "UserManager.h"
#include "base/Crypto.h"
#include "base/NewestAsk.h"
#include "base/UserDefaults.h"

namespace AccountRecord {

std::string exactText(const base::Value& v, const std::string& key) {
    const base::Value& field = base::entry(v, key);
    // A number or boolean under the key reads as "", so a flag sent as 1 rather than "1" counts as
    // unset.
    return field.is_string() ? field.get<std::string>() : std::string();
}

namespace {

std::string sessionDigest() {
    const std::string id = base::UserDefaults::standard().stringForKey(kDefaultsSessionId);
    // With no identifier stored this gives "", which record() treats as no session, so a record
    // stored at that time is never shown.
    return id.empty() ? std::string() : base::crypto::sha256Hex(id);
}

// The stored record while it belongs to the current session; null otherwise.
const base::Value& record() {
    // It is static because it is returned by reference and must outlive the call.
    static const base::Value none;
    auto& defaults = base::UserDefaults::standard();
    const std::string digest = sessionDigest();
    if (digest.empty() || defaults.stringForKey(kDefaultsRecordSession) != digest) return none;
    return defaults.objectForKey(kDefaultsUserInfo);
}

} // namespace

bool isCurrent() {
    return base::isDictionary(record());
}

base::Value stored() {
    return base::isDictionary(record()) ? record() : base::Value::object();
}

void store(const base::Value& result) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject(kDefaultsUserInfo, result);
    defaults.setObject(kDefaultsRecordSession, sessionDigest());
}

void sessionEnded() {
    base::UserDefaults::standard().removeObject(kDefaultsRecordSession);
}

namespace {
// The record's loads; main thread only.
base::NewestAsk& loads() {
    // Never destroyed, so it stays usable while the program exits.
    static auto* asks = new base::NewestAsk();
    return *asks;
}
} // namespace

base::NewestAsk::Ticket ask() {
    return loads().ask();
}

bool storeAnswer(const base::NewestAsk::Ticket& ticket, const base::Value& result) {
    if (!ticket.isNewest()) return false;
    store(result);
    return true;
}

void reload() {
    // The ticket travels with the request, and the request layer drops the answer if a newer ask
    // was made, so store() need not check it. Failures are ignored.
    AccountRequest(ask()).getAccountDataWithDict(
        base::Value::object(), [](const base::Value& result) { store(result); },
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
