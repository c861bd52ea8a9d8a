#pragma once
// Process-wide texts shared by the request layer and the screens.

// Posted by the request layer after a request ended with HTTP status 401 (no object, no user info).
inline constexpr const char* kNotificationNeedLogin = "NotificationNeedLogin";
// Posted by the request layer when the session's epoch has ended (BaseRequest::sessionEnded): a
// login, a logout, the lock screen's lock-out, or a 401 that refused the session.
inline constexpr const char* kNotificationSessionEnded = "sessionEnded";
// Failure message for a transfer that succeeded with a status other than 200.
inline constexpr const char* kUnknownErrorMessage = "未知错误";
// The envelope code of an accepted request.
inline constexpr const char* kSuccessCode = "0";
// The method name every form-posting wrapper sends with.
inline constexpr const char* kHttpMethodPost = "post";
