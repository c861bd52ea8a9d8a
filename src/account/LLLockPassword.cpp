/*
 * Stores the gesture pattern as a salted PBKDF2 record in the user defaults and checks drawings
 * against it. saveLockPassword builds the record with a fresh random salt. loadLockPassword
 * returns a record only when parse accepts its four '$'-separated fields. isLockPassword
 * re-derives a drawing's hash with the record's own salt and iteration count.
 */
#include "LLLockPassword.h"

#include <charconv>
#include <vector>

#include "base/Crypto.h"
#include "base/UserDefaults.h"

namespace {

// A stored record reads "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
constexpr const char* kScheme = "pbkdf2-sha256";
// Used only when writing a record; checking reads the count stored in the record itself.
constexpr int kIterations = 20000;
constexpr size_t kSaltBytes = 16;

struct Record {
    int iterations{0};
    std::string salt;
    std::string hash;
};

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        // Every separator yields a part, so "a$$b" gives "a", "", "b", and a trailing '$' gives a
        // final empty part that parse then rejects.
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

std::optional<Record> parse(const std::string& stored) {
    auto parts = split(stored, '$');
    if (parts.size() != 4 || parts[0] != kScheme || parts[2].empty() || parts[3].empty()) return std::nullopt;
    Record r;
    // The whole field must be digits: "20000x" or an empty field fails, as does any count outside
    // 1 to 10,000,000.
    auto [end, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), r.iterations);
    if (ec != std::errc() || end != parts[1].data() + parts[1].size() || r.iterations < 1 ||
        r.iterations > 10000000)
        return std::nullopt;
    r.salt = parts[2];
    r.hash = parts[3];
    return r;
}

} // namespace

std::optional<std::string> LLLockPassword::loadLockPassword() {
    const auto& value = base::UserDefaults::standard().objectForKey(kDefaultsLock);
    if (!value.is_string()) return std::nullopt;
    std::string stored = value.get<std::string>();
    if (stored.empty() || stored == "(null)") return std::nullopt;
    // Anything that is not one of our records cannot be checked against, so it counts as none.
    if (!parse(stored)) return std::nullopt;
    return stored;
}

void LLLockPassword::saveLockPassword(const std::optional<std::string>& pattern) {
    auto& defaults = base::UserDefaults::standard();
    // An empty drawing is no pattern: storing its hash would lock the user out.
    if (!pattern || pattern->empty()) {
        defaults.removeObject(kDefaultsLock);
    } else {
        // A new salt on each save, so saving the same pattern twice gives two different records.
        std::string salt = base::crypto::randomHex(kSaltBytes);
        std::string hash = base::crypto::pbkdf2Hex(*pattern, salt, kIterations);
        defaults.setObject(kDefaultsLock, std::string(kScheme) + "$" + std::to_string(kIterations) + "$" +
                                              salt + "$" + hash);
    }
    defaults.synchronize();
}

bool LLLockPassword::isLockPassword(const std::optional<std::string>& record, const std::string& drawing) {
    if (!record) return false;
    auto r = parse(*record);
    if (!r) return false;
    // The record's own iteration count is used, so a record written with another count still
    // checks.
    return base::crypto::equalConstantTime(base::crypto::pbkdf2Hex(drawing, r->salt, r->iterations), r->hash);
}

bool LLLockPassword::isAlreadyAskedCreateLockPassword() {
    // True until setAlreadyAskedCreateLockPassword has stored "YES", false after that.
    return base::UserDefaults::standard().stringForKey(kDefaultsAlreadyAsk) != "YES";
}

void LLLockPassword::setAlreadyAskedCreateLockPassword() {
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject(kDefaultsAlreadyAsk, "YES");
    defaults.synchronize();
}
