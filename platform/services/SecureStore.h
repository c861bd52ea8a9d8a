#pragma once
// Keeps small secret objects under a service and an account name. The Linux store is one file per
// item in <data folder>/Keychain (folder 0700, files 0600), named by a hash of the two names; its
// contents are never logged. shared() is that store unless a test installs a fake.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "base/Value.h"

namespace services {

class SecureStore {
public:
    virtual ~SecureStore() = default;

    static std::shared_ptr<SecureStore> shared();
    static void setShared(std::shared_ptr<SecureStore> store);

    // Replaces what was stored under the two names. False when it could not be written.
    virtual bool save(const std::string& service, const std::string& account, const base::Value& object) = 0;
    // What was stored, or null when nothing (or nothing readable) is stored.
    virtual base::Value load(const std::string& service, const std::string& account) const = 0;
    virtual void remove(const std::string& service, const std::string& account) = 0;
};

class FileSecureStore : public SecureStore {
public:
    bool save(const std::string& service, const std::string& account, const base::Value& object) override;
    base::Value load(const std::string& service, const std::string& account) const override;
    void remove(const std::string& service, const std::string& account) override;
};

// Test fake: in memory.
class FakeSecureStore : public SecureStore {
public:
    bool save(const std::string& service, const std::string& account, const base::Value& object) override {
        items[{service, account}] = object;
        return true;
    }
    base::Value load(const std::string& service, const std::string& account) const override {
        auto it = items.find({service, account});
        return it == items.end() ? base::Value() : it->second;
    }
    void remove(const std::string& service, const std::string& account) override {
        items.erase({service, account});
    }
    std::map<std::pair<std::string, std::string>, base::Value> items;
};

} // namespace services
