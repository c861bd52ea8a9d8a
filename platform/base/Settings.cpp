#include "Settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "Log.h"
#include "Paths.h"

namespace fs = std::filesystem;

namespace base {

Settings& Settings::shared() {
    static Settings* s = new Settings();
    return *s;
}

Settings::Settings() {
    load();
}

std::string Settings::envName(const std::string& key) {
    std::string out = "BREVANTO_";
    for (size_t i = 0; i < key.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        if (std::isupper(c) && i > 0) out += '_';
        out += static_cast<char>(std::toupper(c));
    }
    return out;
}

namespace {
// Keys no settings file needs to hold: the environment or a flag sets them.
constexpr const char* kUnfiledKeys[] = {"resourcesDir", "dataDir"};

// Merges a settings file; "" when it was merged, else why not.
std::string mergeFile(Value& into, const fs::path& file) {
    std::string text;
    // The user's settings file may be a link (kept with their other settings elsewhere); it is
    // still read only when it leads to a regular file within the bound.
    if (Paths::read(file, text, Paths::kMaxFileBytes, true) != Paths::Read::Ok)
        return "cannot read " + file.string();
    Value v;
    if (!parseJson(text, v, false) || !v.is_object()) return file.string() + " is not a JSON object";
    for (auto it = v.begin(); it != v.end(); ++it)
        into[it.key()] = it.value();
    return "";
}
} // namespace

void Settings::load() {
    merged_ = Value::object();
    overrides_ = Value::object();
    // Built-in location: the settings file cannot name its own resources folder.
#ifdef BREVANTO_RESOURCES_DIR
    fs::path resources = BREVANTO_RESOURCES_DIR;
#else
    fs::path resources = "resources";
#endif
    if (const char* env = std::getenv("BREVANTO_RESOURCES_DIR"); env && *env) resources = env;
    loadError_ = mergeFile(merged_, resources / "settings.default.json");
    if (!loadError_.empty()) Log::line("settings: " + loadError_);
    fs::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = fs::path(xdg) / "brevanto";
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = fs::path(home) / ".config/brevanto";
    // The user's own file is optional; a damaged one is ignored with a console line.
    if (!config.empty() && fs::exists(config / "settings.json")) {
        std::string why = mergeFile(merged_, config / "settings.json");
        if (!why.empty()) Log::line("settings: ignoring the user settings: " + why);
    }
    // Environment variables override files for every key the files know, plus a few that only the
    // environment sets.
    std::vector<std::string> keys;
    for (auto it = merged_.begin(); it != merged_.end(); ++it)
        keys.push_back(it.key());
    for (const char* extra : kUnfiledKeys)
        keys.emplace_back(extra);
    for (const auto& key : keys) {
        if (const char* env = std::getenv(envName(key).c_str())) {
            const Value& existing = merged_.contains(key) ? merged_[key] : Value();
            Value parsed;
            if (existing.is_number() || existing.is_boolean()) {
                if (parseJson(env, parsed, true) && (parsed.is_number() || parsed.is_boolean()))
                    merged_[key] = parsed;
                else
                    Log::line("settings: ignoring " + envName(key) + " (not a number)");
            } else {
                merged_[key] = std::string(env);
            }
        }
    }
}

const Value* Settings::find(const std::string& key) const {
    if (auto it = overrides_.find(key); it != overrides_.end()) return &*it;
    if (auto it = merged_.find(key); it != merged_.end()) return &*it;
    return nullptr;
}

bool Settings::has(const std::string& key) const {
    return find(key) != nullptr;
}

std::vector<std::string> Settings::keys() const {
    std::vector<std::string> out;
    for (auto it = merged_.begin(); it != merged_.end(); ++it)
        out.push_back(it.key());
    for (const char* extra : kUnfiledKeys)
        out.emplace_back(extra);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

Value Settings::fileValue(const std::string& key) const {
    auto it = merged_.find(key);
    return it == merged_.end() ? Value() : *it;
}

std::string Settings::string(const std::string& key, const std::string& fallback) const {
    const Value* v = find(key);
    return v && !v->is_null() ? text(*v) : fallback;
}

int64_t Settings::integer(const std::string& key, int64_t fallback) const {
    const Value* v = find(key);
    return v && !v->is_null() ? integerValue(*v) : fallback;
}

double Settings::number(const std::string& key, double fallback) const {
    const Value* v = find(key);
    return v && !v->is_null() ? doubleValue(*v) : fallback;
}

bool Settings::boolean(const std::string& key, bool fallback) const {
    const Value* v = find(key);
    return v && !v->is_null() ? boolValue(*v) : fallback;
}

void Settings::setOverride(const std::string& key, const Value& value) {
    overrides_[key] = value;
}
void Settings::clearOverrides() {
    overrides_ = Value::object();
}

} // namespace base
