#pragma once
// The defaults keys under which the session is stored: the login writes them (UserManager) and the
// request layer reads them as it sends (BaseRequest).
#include "base/UserDefaults.h"

inline constexpr const char* kDefaultsSessionId = "JSESSIONID";
inline constexpr const char* kDefaultsUserToken = "UserToken";

// Whether a session is stored (a user counts as logged in): a request sent now goes with it, and
// its answer belongs to that session. The login stores both keys and the logout empties both.
inline bool sessionStored() {
    return !base::UserDefaults::standard().stringForKey(kDefaultsSessionId).empty();
}
