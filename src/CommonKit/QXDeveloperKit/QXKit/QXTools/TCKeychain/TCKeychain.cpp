/*
 * Stores JSON values in the shared secure store under one text key, which serves as both service
 * and account name.
 */
#include "QXTools/TCKeychain/TCKeychain.h"

#include "services/SecureStore.h"

base::Value TCKeychain::getKeychainQuery(const std::string& key) {
    // Only builds the attribute dictionary; the other methods here go straight to SecureStore.
    return base::Value{
        {"class", "genericPassword"}, {"service", key}, {"account", key}, {"accessible", "afterFirstUnlock"}};
}

void TCKeychain::setObject(const base::Value& object, const std::string& forKey) {
    auto store = services::SecureStore::shared();
    // Removing first makes the following save write into an empty slot, so only `object` is left
    // under the key.
    store->remove(forKey, forKey);
    store->save(forKey, forKey, object);
}

base::Value TCKeychain::getObjectForKey(const std::string& key) {
    return services::SecureStore::shared()->load(key, key);
}

void TCKeychain::removeObjectForKey(const std::string& key) {
    services::SecureStore::shared()->remove(key, key);
}
