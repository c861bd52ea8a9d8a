#pragma once
// Internal to platform/net: the network thread behind HttpClient and ImageLoader. It owns one curl
// multi handle and the curl share that holds the process's cookies, DNS cache and TLS sessions.
// Transfers are prepared on the main thread (Transfer), handed over with start(), run on the
// network thread, and end with Transfer::onDone on that thread, which posts the results on.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <curl/curl.h>

namespace net::detail {

struct Transfer {
    Transfer();
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* easy{nullptr};
    curl_slist* headers{nullptr};
    curl_mime* mime{nullptr};

    // Response, filled on the network thread.
    long status{0};
    std::string contentType; // lower case, without parameters
    std::string disposition; // the raw Content-Disposition value
    std::string body;        // unless `file` is set
    FILE* file{nullptr};     // downloads write here
    bool fileFailed{false};

    // Progress of the upload or the download side, reported from the network thread whenever the
    // fraction moved by at least 1 % (and at 1.0).
    enum class Side { None, Upload, Download };
    Side progressSide{Side::None};
    double lastFraction{-1};
    std::function<void(double)> onProgress;
    // Called once on the network thread when the transfer ended (not when the engine stops).
    std::function<void(Transfer&, CURLcode)> onDone;
};

class TransferEngine {
public:
    static TransferEngine& shared();

    // A new easy handle with the engine's common options: the shared cookie store, TLS
    // verification on with setting "caFile", time-out from "requestTimeout", http/https only.
    // Call on the main thread (settings are read here).
    CURL* makeEasy(const std::string& url);
    // Hands the transfer to the network thread. False when the engine has stopped.
    bool start(std::unique_ptr<Transfer> transfer);
    // The share holding the cookies (CookieStore works on it through handles of its own).
    CURLSH* share() const { return share_; }
    // Ends the network thread; transfers in flight are dropped without their onDone.
    void stop();

    ~TransferEngine();

private:
    TransferEngine();
    struct State;
    void run();
    CURLSH* share_{nullptr};
    std::unique_ptr<State> state_;
};

} // namespace net::detail
