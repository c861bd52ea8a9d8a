#pragma once
// Keeps clients that are slow, idle or hostile off the service's workers. The HTTP server hands
// every accepted socket here at once. One thread (the gate) runs the TLS handshakes and reads each
// request's head — its request line and header fields — and, when it is short, its body, all
// without blocking, for every connection at once; only a request that has arrived is given to one
// of the workers, which then answers it. So a connection that sends nothing, or a handshake or a
// head a byte at a time, holds no worker at all, however many there are.
//
// Budgets, each counted from what the peer sent:
// - a deadline from accept: the first request must have arrived (its head, and a body the gate
//   reads) within `requestSeconds`; a kept-alive connection's next request within
//   `keepAliveSeconds + requestSeconds` of the previous answer. Past it the connection is closed.
//   A worker reading a longer body keeps to the same deadline.
// - the head: at most `maxHeadBytes` and `maxHeaderFields` fields; past either the request is
//   answered 431 and the connection closed, after reading no more than the bound (plus one TLS
//   record).
// - a request's bytes in all: at most `maxRequestBytes` (the body's own bound and its framing);
//   past it the worker's read fails and the connection is closed.
// - connections waiting (in their handshake, or for their request): at most `maxWaiting`; a new
//   one past that closes the one that has waited longest.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <openssl/ssl.h>

namespace httplib {
class Stream;
}

namespace service {

struct GateLimits {
    double requestSeconds = 10;
    double keepAliveSeconds = 5;
    size_t maxHeadBytes = 32u << 10;
    size_t maxHeaderFields = 100;
    // Bodies announced at most this long are read by the gate with the head; longer, chunked or
    // unannounced ones by the worker.
    size_t maxGateBody = 64u << 10;
    size_t maxRequestBytes = (8u << 20) + (1u << 20);
    size_t maxWaiting = 256;
    size_t workers = 32;
    // Requests one connection may carry (1: every answer closes its connection).
    size_t maxRequestsPerConnection = 5;
};

// How far the bytes a client has sent make up a request's head (read as the HTTP server reads it:
// lines end with "\n", the head with an empty line "\r\n").
struct RequestHead {
    enum class State { Incomplete, Complete, TooLarge };
    State state = State::Incomplete;
    size_t headBytes = 0;   // through the empty line (Complete)
    size_t fields = 0;      // header fields seen so far
    size_t bodyBytes = 0;   // the body the gate waits for (an announced length up to maxGateBody)
    bool bodyLater = false; // a body the worker reads (chunked, longer, unannounced, or after 100-continue)
};
RequestHead scanRequestHead(std::string_view bytes, const GateLimits& limits);

class ConnectionGate {
public:
    using Clock = std::chrono::steady_clock;
    // Answers one request that has arrived: reads it from `stream` (whose first bytes are those the
    // gate read) and writes the answer. `last`: the connection closes after it. Returns whether the
    // connection may carry another request.
    using Serve = std::function<bool(httplib::Stream& stream, bool last)>;

    // What the gate has done, for tests and for the log.
    struct Stats {
        size_t accepted = 0;
        size_t handshakes = 0; // completed
        size_t requests = 0;   // handed to a worker
        size_t cutAtDeadline = 0;
        size_t headsRefused = 0;       // answered 431
        size_t evicted = 0;            // closed for a newer connection past maxWaiting
        size_t waiting = 0;            // now
        size_t serving = 0;            // now: connections a worker holds
        size_t mostServing = 0;        // the most at once
        size_t largestRefusedHead = 0; // bytes read of a connection whose head was refused
    };

    // `context`: the TLS server context (not owned; outlives the gate).
    ConnectionGate(SSL_CTX* context, GateLimits limits, Serve serve);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    void start();
    // Closes every connection (reads and writes in progress fail at once) and ends the threads.
    void stop();
    // A socket the server accepted (any thread); the gate owns it from now on.
    void accepted(int fd);

    Stats stats() const;

    struct Connection;

private:
    void gateLoop();
    void workerLoop();
    void admit(int fd, Clock::time_point now);
    void advance(std::unique_ptr<Connection>& c);
    void dispatch(uint64_t id);
    void close(uint64_t id, bool cut);
    void watch(Connection& c, unsigned events);
    void wake();

    SSL_CTX* context_;
    const GateLimits limits_;
    Serve serve_;
    int epoll_{-1};
    int wakeFd_{-1};
    int stopFd_{-1}; // readable once stop() began: reads and writes of the workers end
    std::atomic<bool> stopping_{false};
    std::thread gate_;
    std::vector<std::thread> workers_;

    // Handed over from other threads to the gate.
    std::mutex inboxMutex_;
    std::vector<int> acceptedFds_;
    std::vector<std::unique_ptr<Connection>> returned_;

    // The gate thread's own.
    std::map<uint64_t, std::unique_ptr<Connection>> waiting_;
    uint64_t nextId_{1};

    // Requests that arrived, for the workers.
    std::mutex readyMutex_;
    std::condition_variable readyCv_;
    std::deque<std::unique_ptr<Connection>> ready_;

    mutable std::mutex statsMutex_;
    Stats stats_;
};

} // namespace service
