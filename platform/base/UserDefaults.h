#pragma once
// The standard user defaults: a dictionary of Values kept in defaults.json in the data folder.
#include <filesystem>
#include <optional>
#include <string>

#include "Value.h"

namespace base {

class UserDefaults {
public:
    static UserDefaults& standard();

    // Null when missing (a stored "" is not missing).
    const Value& objectForKey(const std::string& key) const;
    bool has(const std::string& key) const;
    // The stored text, or "" when missing or not text.
    std::string stringForKey(const std::string& key) const;
    // Each change is written at once (synchronize()); false when the write failed. Removing a key
    // that is not there writes nothing.
    bool setObject(const std::string& key, const Value& value);
    bool removeObject(const std::string& key);
    // Writes defaults.json atomically (mode 0600, folder 0700). False on I/O failure.
    bool synchronize();
    // Reads the file again from `dataDir` (the data folder when empty). A damaged file is moved
    // aside as defaults.json.damaged-<time> with a console line, and the defaults start empty.
    void reload(const std::filesystem::path& dataDir = {});
    const Value& all() const { return values_; }

private:
    UserDefaults();
    std::filesystem::path file_;
    Value values_ = Value::object();
};

} // namespace base
