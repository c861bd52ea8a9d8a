#pragma once
// Keeps objects in the platform's secure store under a text key (service and account both the
// key). The objects are stored as JSON; no stored value is ever written to the console. Failures
// are swallowed: a failed write leaves nothing stored and the next read gives null.
#include <string>

#include "base/Value.h"

class TCKeychain {
public:
    TCKeychain() = delete;

    // The attributes of the item kept under `key`: class, service, account and accessibility.
    static base::Value getKeychainQuery(const std::string& key);
    // Replaces whatever was stored under `key` by `object`.
    static void setObject(const base::Value& object, const std::string& forKey);
    // What is stored under `key`, or null when nothing (or nothing readable) is.
    static base::Value getObjectForKey(const std::string& key);
    static void removeObjectForKey(const std::string& key);
};
