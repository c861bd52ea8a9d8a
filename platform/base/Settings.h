#pragma once
// Settings: resources/settings.default.json, then $XDG_CONFIG_HOME/brevanto/settings.json, then
// BREVANTO_<KEY> environment variables (key upper-cased, camelCase split by '_'), then flags
// (--key=value or --key value, set through setOverride).
#include <string>
#include <vector>

#include "Value.h"

namespace base {

class Settings {
public:
    static Settings& shared();

    // Reads the files and the environment again (drops overrides).
    void load();
    // Why the built-in settings file (resources/settings.default.json) could not be read, or ""
    // when it was. The credentials and the cipher key live only there, so the hosts refuse to
    // start without it.
    const std::string& loadError() const { return loadError_; }
    std::string string(const std::string& key, const std::string& fallback = "") const;
    int64_t integer(const std::string& key, int64_t fallback = 0) const;
    double number(const std::string& key, double fallback = 0) const;
    bool boolean(const std::string& key, bool fallback = false) const;
    bool has(const std::string& key) const;
    // The keys the settings files define, with those only the environment or a flag sets, sorted.
    std::vector<std::string> keys() const;
    // The value the files and the environment give `key` (overrides aside); null when none.
    Value fileValue(const std::string& key) const;
    // Highest precedence (flags, tests).
    void setOverride(const std::string& key, const Value& value);
    void clearOverrides();
    // The environment variable name of a key: "serviceHost" -> "BREVANTO_SERVICE_HOST".
    static std::string envName(const std::string& key);

private:
    Settings();
    const Value* find(const std::string& key) const;
    Value merged_ = Value::object();
    Value overrides_ = Value::object();
    std::string loadError_;
};

} // namespace base
