#pragma once
// A screen's copy of what it loaded for the user of the moment (an account answer, a recharge's
// limits): it belongs to the session it was loaded under and reads as empty once that session has
// ended (a logout, any login, the lock screen's lock-out, a 401 that ended it) or when no session
// is stored, so a screen that outlives a session shows and sends nothing of it. The stored account
// record follows the same rule (AccountRecord). Main thread only.
#include <cstdint>

#include "BaseRequest.h"
#include "SessionKeys.h"
#include "base/Value.h"

class SessionBound {
public:
    // Keeps `value` (a dictionary; anything else is kept as an empty one) as the current session's.
    void set(const base::Value& value) {
        value_ = base::isDictionary(value) ? value : base::Value::object();
        epoch_ = BaseRequest::sessionEpoch();
        held_ = true;
    }
    // Whether a value of the current session is held.
    bool isCurrent() const { return held_ && epoch_ == BaseRequest::sessionEpoch() && sessionStored(); }
    // The value while it is the current session's; an empty dictionary otherwise.
    const base::Value& get() const {
        static const base::Value empty = base::Value::object();
        return isCurrent() ? value_ : empty;
    }

private:
    base::Value value_ = base::Value::object();
    uint64_t epoch_{0};
    bool held_{false};
};
