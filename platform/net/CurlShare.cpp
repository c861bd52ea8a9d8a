/*
 * Makes the process's one curl share on first call to curlShare(): the Share constructor starts
 * curl's global state, registers lock callbacks backed by a mutex per kind of data, then shares
 * cookies, DNS and TLS sessions; the destructor undoes this in reverse.
 */
#include "CurlShare.h"

#include <mutex>

namespace net::detail {

namespace {

class Share {
public:
    Share() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        share_ = curl_share_init();
        curl_share_setopt(
            share_, CURLSHOPT_LOCKFUNC, +[](CURL*, curl_lock_data data, curl_lock_access, void* user) {
                // `user` is the Share itself, registered as the share's user data below.
                static_cast<Share*>(user)->locks_[data].lock();
            });
        curl_share_setopt(
            share_, CURLSHOPT_UNLOCKFUNC, +[](CURL*, curl_lock_data data, void* user) {
                static_cast<Share*>(user)->locks_[data].unlock();
            });
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    ~Share() {
        // The share goes before curl's global state, the reverse of how they were made.
        curl_share_cleanup(share_);
        curl_global_cleanup();
    }
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    CURLSH* share() const { return share_; }

private:
    CURLSH* share_{nullptr};
    // One mutex per curl_lock_data value, so every index curl passes fits.
    std::mutex locks_[CURL_LOCK_DATA_LAST];
};

} // namespace

CURLSH* curlShare() {
    // Destroyed at exit after whatever made it first used it (static objects end in the reverse
    // order they were made in).
    static Share share;
    return share.share();
}

} // namespace net::detail
