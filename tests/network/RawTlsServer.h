#pragma once
// A one-connection-at-a-time HTTPS server that keeps each request's head exactly as it came
// (field order and empty values included), answering every request with one JSON envelope.
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <openssl/ssl.h>

class RawTlsServer {
public:
    RawTlsServer();
    ~RawTlsServer();
    std::string host() const { return "https://127.0.0.1:" + std::to_string(port_); }
    // The header lines of each request received, in order (request line left out).
    std::vector<std::vector<std::string>> headLines() const;

private:
    void serve();
    SSL_CTX* ctx_{nullptr};
    int listenFd_{-1};
    int port_{0};
    bool stopping_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::vector<std::string>> heads_;
};
