#include "UserDefaults.h"

#include <chrono>

#include "Log.h"
#include "Paths.h"

namespace fs = std::filesystem;

namespace base {

UserDefaults& UserDefaults::standard() {
    static UserDefaults* d = new UserDefaults();
    return *d;
}

UserDefaults::UserDefaults() {
    reload();
}

void UserDefaults::reload(const fs::path& dataDir) {
    values_ = Value::object();
    fs::path dir = dataDir.empty() ? Paths::dataDir() : dataDir;
    Paths::ensureDir(dir);
    file_ = dir / "defaults.json";
    std::string text;
    Value parsed;
    const Paths::Read read = Paths::read(file_, text);
    if (read == Paths::Read::Missing) return;
    if (read == Paths::Read::Ok && parseJson(text, parsed, false) && parsed.is_object()) {
        values_ = std::move(parsed);
        return;
    }
    // Keep the damaged file (or whatever stands in its place: a link, a FIFO, a file past the
    // bound) for inspection and start empty; the next write makes a fresh file.
    const char* why = read == Paths::Read::NotRegular ? "is not a regular file"
                      : read == Paths::Read::TooLarge ? "is too large"
                      : read == Paths::Read::Failed   ? "cannot be read"
                                                      : "is damaged";
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    fs::path aside = dir / ("defaults.json.damaged-" + std::to_string(stamp));
    std::error_code ec;
    fs::rename(file_, aside, ec);
    Log::line("defaults: " + file_.string() + " " + why + "; moved aside to " + aside.string() +
              (ec ? " (failed: " + ec.message() + ")" : "") + " and starting with empty defaults");
}

const Value& UserDefaults::objectForKey(const std::string& key) const {
    return entry(values_, key);
}

bool UserDefaults::has(const std::string& key) const {
    return values_.contains(key);
}

std::string UserDefaults::stringForKey(const std::string& key) const {
    const Value& v = objectForKey(key);
    return v.is_string() ? v.get<std::string>() : "";
}

bool UserDefaults::setObject(const std::string& key, const Value& value) {
    if (value.is_null()) return removeObject(key);
    values_[key] = value;
    return synchronize();
}

bool UserDefaults::removeObject(const std::string& key) {
    return values_.erase(key) == 0 || synchronize();
}

bool UserDefaults::synchronize() {
    // Written after every change, so a crash or kill loses nothing that was set. Compact: indenting
    // makes the file grow with the square of the nesting depth.
    bool ok = Paths::writeFileAtomically(file_, values_.dump(-1, ' ', false, Value::error_handler_t::replace),
                                         0600);
    if (!ok) Log::line("defaults: could not write " + file_.string());
    return ok;
}

} // namespace base
