/*
 * Implements secure-store selection and the file-backed store. Each (service, account) pair maps
 * through itemFile to one JSON file. save writes it atomically with owner-only permissions, load
 * turns a missing or unparsable file into a null value, and remove ignores a file that is not
 * there.
 */
#include "SecureStore.h"

#include <filesystem>
#include <system_error>

#include "base/Crypto.h"
#include "base/Paths.h"

namespace services {

namespace fs = std::filesystem;

namespace {
std::shared_ptr<SecureStore>& installedSecureStore() {
    // Created on first use. setShared replaces it through the returned reference.
    static std::shared_ptr<SecureStore> store = std::make_shared<FileSecureStore>();
    return store;
}

fs::path itemFile(const std::string& service, const std::string& account) {
    // The names may hold anything; the hash keeps them out of the path.
    std::string key = service;
    // The NUL separator keeps ("ab","c") and ("a","bc") from hashing to the same file.
    key += '\0';
    key += account;
    return base::Paths::dataDir() / "Keychain" / (base::crypto::sha256Hex(key) + ".json");
}
} // namespace

std::shared_ptr<SecureStore> SecureStore::shared() {
    return installedSecureStore();
}
void SecureStore::setShared(std::shared_ptr<SecureStore> store) {
    installedSecureStore() = store ? std::move(store) : std::make_shared<FileSecureStore>();
}

bool FileSecureStore::save(const std::string& service, const std::string& account,
                           const base::Value& object) {
    fs::path file = itemFile(service, account);
    // The Keychain folder may not exist yet on the first save.
    base::Paths::ensureDir(file.parent_path());
    // Compact output, with invalid UTF-8 replaced instead of making the dump fail.
    return base::Paths::writeFileAtomically(
        file, object.dump(-1, ' ', false, base::Value::error_handler_t::replace), 0600);
}

base::Value FileSecureStore::load(const std::string& service, const std::string& account) const {
    std::string text;
    base::Value value;
    // A missing or unreadable file yields an empty (null) value.
    if (!base::Paths::readFile(itemFile(service, account), text)) return value;
    // Text that does not parse also yields null, never a partial value.
    if (!base::parseJson(text, value, true)) return base::Value();
    return value;
}

void FileSecureStore::remove(const std::string& service, const std::string& account) {
    std::error_code ec;
    // The error code swallows failures, so removing an item that was never saved is a no-op.
    fs::remove(itemFile(service, account), ec);
}

} // namespace services
