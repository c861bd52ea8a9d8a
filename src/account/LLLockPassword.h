#pragma once
// The one stored gesture pattern, under the defaults key "lock". The pattern is never kept as its
// digits: it is stored as a salted PBKDF2-SHA256 hash, and only its equality with a new drawing
// can be asked. A missing key, "" and "(null)" all mean that no pattern is stored.
#include <optional>
#include <string>

inline constexpr const char* kDefaultsLock = "lock";
inline constexpr const char* kDefaultsAlreadyAsk = "AlreadyAsk";

class LLLockPassword {
public:
    // The stored record (opaque: a salted hash), or nullopt when no pattern is stored.
    static std::optional<std::string> loadLockPassword();
    // Stores the hash of `pattern` (nullopt or "" removes the key), then writes the defaults out.
    static void saveLockPassword(const std::optional<std::string>& pattern);
    // Whether `drawing` is the pattern behind a stored record (false for no record).
    static bool isLockPassword(const std::optional<std::string>& record, const std::string& drawing);

    // NO once setAlreadyAskedCreateLockPassword ran, YES otherwise (nothing in the app uses them).
    static bool isAlreadyAskedCreateLockPassword();
    static void setAlreadyAskedCreateLockPassword();
};
