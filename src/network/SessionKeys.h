#pragma once
// The defaults keys under which the session is stored: the login writes them (UserManager) and the
// request layer reads them as it sends (BaseRequest).

inline constexpr const char* kDefaultsSessionId = "JSESSIONID";
inline constexpr const char* kDefaultsUserToken = "UserToken";
