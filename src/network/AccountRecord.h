#pragma once
// The account record: the account index's result kept whole under "userInfo", the client's only
// copy of the user's state. Readers look it up afresh at the moment of use; a value that is not a
// dictionary (missing, or "" after logout) reads as an empty record. The record belongs to the
// session it was loaded under: once that session has ended (a logout, any login, the lock screen's
// lock-out, a 401 that ended it) it reads as empty until a load of the current session stores one,
// so nothing of an ended session (a phone, a name, a figure, a flag) is shown, sent or decides a
// gate. The stored value itself stays as it was until the next load or a logout. Every field is read one way,
// on every screen: a text as it is, a value of any other type (a number, a boolean, a list) as
// missing, "" (only "messageNotread" is read from a number as well, by the My page). Flags count
// only as the exact texts below. Main thread only.
//
// Also the first-visit gesture prompt entry (GesturePromptByPhone): a defaults entry keyed by the
// user's mobile number, "1" once the My page asked for a gesture pattern for that number.
#include <cstdint>
#include <string>

#include "base/NewestAsk.h"
#include "base/Value.h"

namespace AccountRecord {

// The defaults key that names the session the record was loaded under: a digest of its
// "JSESSIONID" (the identifier itself is not written twice). It goes whenever a session ends; a
// record stored without it (by an earlier version of the app) is no session's.
inline constexpr const char* kDefaultsRecordSession = "userInfoSession";

// Whether a record of the current session is stored.
bool isCurrent();
// The stored record of the current session, or an empty dictionary when it is not one.
base::Value stored();
// Replaces the record with an account-index result (a missing result removes the key), as the
// current session's.
void store(const base::Value& result);
// The current session has ended: the record is no longer its (the request layer calls this).
void sessionEnded();

// The account record as a source of data that several screens load (the login, the My page, the
// product detail, an unknown outcome): the newest ask wins. ask() is the ticket of a load about to
// go (for the request: `AccountRequest(AccountRecord::ask())`); storeAnswer() stores a result only
// while no later load was asked meanwhile, and returns whether it did. (An answer of an ended
// session never gets here: the request layer drops it.)
base::NewestAsk::Ticket ask();
bool storeAnswer(const base::NewestAsk::Ticket& ticket, const base::Value& result);
// Loads the record and stores it as above, showing nothing.
void reload();

// A field of "userIndex" as text, or "" when missing.
std::string userField(const std::string& key);
// A top-level field as text, or "" when missing.
std::string topField(const std::string& key);

// The entry `key` of `v` only when it is text, else "": how flags of the record (and of an
// account answer not yet stored) are read.
std::string exactText(const base::Value& v, const std::string& key);

// "userIndex"."userPhone", "" when missing.
std::string phone();
// "userIndex"."nameStatus" is "2".
bool isCertified();
// "userBank" is "1".
bool hasBankCard();
// "userIndex"."payPassword" is "1".
bool hasPayPassword();

// Whether the gesture prompt is due for `phone` (nothing or "" stored under it); never for an
// empty phone, which cannot key the prompt.
bool gesturePromptDue(const std::string& phone);
// Stores "1" under `phone`; nothing for an empty phone.
void markGesturePrompted(const std::string& phone);

} // namespace AccountRecord
