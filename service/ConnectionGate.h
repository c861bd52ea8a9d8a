#pragma once
// Keeps clients that are slow, idle or hostile off the service's workers. The HTTP server hands
// every accepted socket here at once. One thread (the gate) runs the TLS handshakes and reads each
// request whole — its request line and header fields, then its body, announced or in chunks — all
// without blocking, for every connection at once; only a request that has arrived whole is given
// to one of the workers, which answers it from what the gate read and never waits for the client.
// So a connection that sends nothing, or a handshake, a head or a body a byte at a time, holds no
// worker at all, however many there are.
//
// Budgets, each counted from what the peer sent:
// - a deadline from accept: the first request must have arrived whole within `requestSeconds`; a
//   kept-alive connection's next request within `keepAliveSeconds + requestSeconds` of the
//   previous answer. Past it the connection is closed.
// - bodies: each connection's up to `maxGateBody` is read at once; what bodies hold past that, of
//   all connections together, at most `maxGateBodies`: a body that needs more room closes the
//   connection whose body has waited longest (a connection that would pass it alone is not read
//   until others have gone to the workers; its deadline runs on). A body answered "100 Continue"
//   is asked for by the gate. A chunk-size line longer than a kilobyte, or a body past the request's
//   bytes, is refused (400, 413) and the connection closed.
// - the head: at most `maxHeadBytes` and `maxHeaderFields` fields; past either the request is
//   answered 431 and the connection closed, after reading no more than the bound (plus one TLS
//   record).
// - a request's bytes in all: at most `maxRequestBytes` (the body's own bound and its framing).
// - connections waiting (in their handshake, or for their request): at most `maxWaiting`; a new
//   one past that closes the one that has waited longest of the client address that holds the
//   most: an idle flood from one address closes its own connections, never another's.
//
// The gate works in rounds, new connections, handshakes and heads first: each round it takes every
// connection accepted since the last, every handshake and every head that can go on (with a short
// body that came along), then reads the bodies of at most `bodiesPerRound` connections, at most
// `bodySlice` bytes each, and begins the next round. So a flood of bodies, however fast it comes,
// keeps a new client waiting for at most one round of bodies: an honest request is answered within
// its time-out on a busy machine.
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

struct epoll_event;

namespace httplib {
class Stream;
}

namespace service {

struct GateLimits {
    double requestSeconds = 10;
    double keepAliveSeconds = 5;
    size_t maxHeadBytes = 32u << 10;
    size_t maxHeaderFields = 100;
    // Bodies announced at most this long are read with the head whatever else the gate holds;
    // longer or chunked ones too, as long as what the gate holds of such bodies stays within
    // `maxGateBodies`.
    size_t maxGateBody = 64u << 10;
    size_t maxGateBodies = 64u << 20;
    size_t maxRequestBytes = (8u << 20) + (1u << 20);
    size_t maxWaiting = 256;
    size_t workers = 32;
    // Requests one connection may carry (1: every answer closes its connection).
    size_t maxRequestsPerConnection = 5;
    // Work on bodies in one round: bytes of a body read from one connection (at least a TLS
    // record), and connections whose bodies are read.
    size_t bodySlice = 64u << 10;
    size_t bodiesPerRound = 64;
};

// How far the bytes a client has sent make up a request's head (read as the HTTP server reads it:
// lines end with "\n", the head with an empty line "\r\n").
struct RequestHead {
    enum class State { Incomplete, Complete, TooLarge };
    State state = State::Incomplete;
    size_t headBytes = 0;   // through the empty line (Complete)
    size_t fields = 0;      // header fields seen so far
    size_t bodyBytes = 0;   // a short body read with the head (an announced length up to maxGateBody)
    bool bodyLater = false; // a body read under the budget of bodies (chunked, longer, unannounced, or
                            // after 100-continue)
    // What the head says of its body: its announced length (UINT64_MAX past any number), chunks,
    // and the "Expect: 100-continue" line (offset and bytes in the head; 0 bytes: none).
    bool hasLength = false;
    uint64_t length = 0;
    bool chunked = false;
    size_t expectAt = 0;
    size_t expectBytes = 0;
};
RequestHead scanRequestHead(std::string_view bytes, const GateLimits& limits);

// How far the bytes after a head make up a chunked body (read as the HTTP server reads it): from
// `from` (where the previous scan stopped, 0 at first) on. Complete with the body's bytes through the
// empty line after its last chunk and trailers; Malformed for a size that is not hexadecimal or a
// line past a kilobyte.
struct ChunkedBody {
    enum class State { Incomplete, Complete, Malformed };
    State state = State::Incomplete;
    size_t bytes = 0; // Complete: the body's framed length; else where to scan from next time
};
ChunkedBody scanChunkedBody(std::string_view body, size_t from);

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
        size_t bodiesRefused = 0;      // answered 400 or 413
        size_t bodiesRead = 0;         // longer or chunked bodies the gate read whole
        size_t mostBodyBytes = 0;      // the most the gate held of such bodies at once
        size_t bodiesEvicted = 0;      // closed to make room for a newer body
        size_t evicted = 0;            // closed for a newer connection past maxWaiting
        size_t waiting = 0;            // now
        size_t serving = 0;            // now: connections a worker holds
        size_t mostServing = 0;        // the most at once
        size_t largestRefusedHead = 0; // bytes read of a connection whose head was refused
        // Turns of bodies in which a body was read; the most bytes of a body read from one
        // connection in one, and of all bodies in one (between two turns at the new connections,
        // handshakes and heads). Short bodies read with their heads are not counted.
        size_t rounds = 0;
        size_t mostBodyReadAtOnce = 0;
        size_t mostBodyReadInARound = 0;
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
    // New connections, those handed back by the workers, handshakes and heads; then bodies, a
    // slice each.
    void frontTurn(int timeoutMs);
    void bodyTurn();
    void workerLoop();
    void admit(int fd, Clock::time_point now);
    void advance(std::unique_ptr<Connection>& c);
    void dispatch(uint64_t id);
    void close(uint64_t id, bool cut);
    // Answers `status` and closes the connection, after draining what the client sent meanwhile.
    void refuse(Connection& c, const char* answer);
    // What the connection holds of a body past its own share, counted against maxGateBodies.
    void holdBodyBytes(Connection& c, size_t bytes);
    // Reads the connections that waited for room among the bodies (in the next round of bodies),
    // as far as the room that some left allows.
    void resumeWaitingForRoom();
    void queueForNextRound(Connection& c);
    // Waits for `events` on the connection: among the bodies once its head has arrived, else
    // among the new connections, handshakes and heads.
    void watch(Connection& c, unsigned events);
    void unwatch(Connection& c);
    void wake();

    SSL_CTX* context_;
    const GateLimits limits_;
    Serve serve_;
    // Ready handshakes and heads (with the wake-up and, as one entry, the set of bodies), and
    // ready bodies.
    int epoll_{-1};
    int bodyEpoll_{-1};
    std::vector<epoll_event> frontEvents_;
    std::vector<epoll_event> bodyEvents_;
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
    // Bytes of bodies past their connection's own share, and the connections not read for want of
    // room among them, oldest first.
    size_t bodyBytes_{0};
    std::deque<uint64_t> waitingForRoom_;
    // Connections whose body is read in the next round of bodies whatever their socket says: their
    // slice ran out with bytes left in the TLS buffers, or room came for them. Rounds counted, so
    // that a connection gets one slice a round; bytes of bodies read since the last front turn.
    std::deque<uint64_t> nextRound_;
    uint64_t round_{0};
    size_t bodyReadThisRound_{0};
    // Handshakes and heads are being read: a body longer than a short one waits for the turn of
    // bodies.
    bool inFrontTurn_{false};

    // Requests that arrived, for the workers.
    std::mutex readyMutex_;
    std::condition_variable readyCv_;
    std::deque<std::unique_ptr<Connection>> ready_;

    mutable std::mutex statsMutex_;
    Stats stats_;
};

} // namespace service
