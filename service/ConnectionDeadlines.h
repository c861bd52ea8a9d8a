#pragma once
// Cuts off clients that take too long to send a request. The HTTP server reads each connection on
// one of a fixed number of workers and only bounds the wait for each single read, so a client
// sending a header line every few seconds holds a worker for as long as it likes. Here every
// connection gets a deadline when its TLS handshake starts; the request must have arrived in full
// by then. While a request is answered the connection has no deadline; after the answer, a kept-
// alive connection gets a new one for its next request. A connection past its deadline is shut
// down, which ends the worker's read at once.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace service {

class ConnectionDeadlines {
public:
    using Clock = std::chrono::steady_clock;

    // `limit`: the time a request may take to arrive; `idle`: how long a kept-alive connection
    // may wait for its next request before the server itself closes it.
    ConnectionDeadlines(Clock::duration limit, Clock::duration idle);
    ~ConnectionDeadlines();
    ConnectionDeadlines(const ConnectionDeadlines&) = delete;
    ConnectionDeadlines& operator=(const ConnectionDeadlines&) = delete;

    void start();
    void stop();

    // The TLS handshake began on the accepted socket `fd`.
    void opened(int fd);
    // The request of the peer (address and port, as the server reports them) arrived in full.
    void arrived(const std::string& address, int port);
    // Its answer is about to be written.
    void answered(const std::string& address, int port);

    // The "address:port" of the peer of a socket ("" when it has none).
    static std::string peerOf(int fd);

private:
    struct Entry {
        std::string peer;
        Clock::time_point deadline;
        bool busy = false;
    };
    void run();
    void setBusy(const std::string& peer, bool busy);

    const Clock::duration limit_;
    const Clock::duration idle_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<int, Entry> entries_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace service
