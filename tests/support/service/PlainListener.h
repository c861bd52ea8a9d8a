#pragma once
// A plain TCP listener on 127.0.0.1 at a free port that accepts connections, reads what arrives
// and closes them without an answer. Tests point a redirect at "http://127.0.0.1:PORT/..." and
// check that nothing was sent there: not a connection, not a byte.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class PlainListener {
public:
    PlainListener();
    ~PlainListener();
    PlainListener(const PlainListener&) = delete;
    PlainListener& operator=(const PlainListener&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string baseUrl() const;
    int connections() const { return connections_.load(); }
    // Everything received, all connections together.
    std::string received() const;

private:
    void run();
    int socket_{-1};
    int wake_[2]{-1, -1};
    int port_{0};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

} // namespace testsupport
