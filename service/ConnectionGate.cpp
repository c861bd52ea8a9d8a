#include "ConnectionGate.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/Memory.h"

namespace service {

namespace {

// How long a worker waits for a client to take more of an answer before giving up on it.
constexpr auto kWriteStall = std::chrono::seconds(5);
// What one read of the gate takes (a TLS record holds at most 16 KiB).
constexpr size_t kReadPiece = 16u << 10;
// Bytes of requests the workers read before the freed memory is handed back to the system.
constexpr size_t kTrimAfterBytes = 64u << 20;

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Waits until `fd` is ready for `events` or `deadline` passes; false also once `stopFd` (when
// given) is readable.
bool waitFor(int fd, short events, ConnectionGate::Clock::time_point deadline, int stopFd) {
    for (;;) {
        const auto left = deadline - ConnectionGate::Clock::now();
        if (left <= ConnectionGate::Clock::duration::zero()) return false;
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
        const int n = ::poll(fds, stopFd >= 0 ? 2 : 1, int(std::min<long long>(ms, INT_MAX)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (stopFd >= 0 && (fds[1].revents & POLLIN)) return false;
        return fds[0].revents != 0;
    }
}

void addressOf(const sockaddr_storage& addr, std::string& ip, int& port) {
    char host[NI_MAXHOST] = "";
    char service[NI_MAXSERV] = "";
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&addr), sizeof addr, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

} // namespace

RequestHead scanRequestHead(std::string_view bytes, const GateLimits& limits) {
    RequestHead head;
    // Line by line: the request line, then fields, up to the empty line.
    size_t lineStart = 0;
    size_t lines = 0;
    bool expectsContinue = false, chunked = false, hasLength = false, hasBody = false;
    uint64_t length = 0;
    std::string_view method;
    for (;;) {
        const size_t end = bytes.find('\n', lineStart);
        const size_t limit = std::min(bytes.size(), limits.maxHeadBytes);
        if (end == std::string_view::npos || end >= limit) {
            head.state = bytes.size() >= limits.maxHeadBytes ? RequestHead::State::TooLarge
                                                             : RequestHead::State::Incomplete;
            return head;
        }
        const std::string_view line = bytes.substr(lineStart, end + 1 - lineStart);
        lineStart = end + 1;
        if (lines++ == 0) {
            method = line.substr(0, line.find(' '));
            continue;
        }
        if (line == "\r\n") break;
        if (++head.fields > limits.maxHeaderFields) {
            head.state = RequestHead::State::TooLarge;
            return head;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (equalsNoCase(name, "content-length")) {
            hasLength = true;
            head.hasLength = true;
            length = 0;
            for (char c : value) {
                if (c < '0' || c > '9' || length > (UINT64_MAX - 9) / 10) {
                    length = UINT64_MAX;
                    break;
                }
                length = length * 10 + uint64_t(c - '0');
            }
        } else if (equalsNoCase(name, "transfer-encoding")) {
            chunked = true;
        } else if (equalsNoCase(name, "expect")) {
            expectsContinue = true;
            if (head.expectBytes == 0) {
                head.expectAt = size_t(line.data() - bytes.data());
                head.expectBytes = line.size();
            }
        }
    }
    head.length = length;
    head.chunked = chunked;
    head.state = RequestHead::State::Complete;
    head.headBytes = lineStart;
    hasBody = chunked || (hasLength && length > 0) ||
              (!hasLength && (method == "POST" || method == "PUT" || method == "PATCH" ||
                              method == "DELETE" || method == "PRI"));
    if (!hasBody) return head;
    if (chunked || !hasLength || expectsContinue || length > limits.maxGateBody)
        head.bodyLater = true;
    else
        head.bodyBytes = size_t(length);
    return head;
}

ChunkedBody scanChunkedBody(std::string_view body, size_t from) {
    constexpr size_t kLongestLine = 1024;
    ChunkedBody scan;
    size_t at = from;
    for (;;) {
        // A chunk's size line: hexadecimal digits, then extensions after ";" (ignored).
        const size_t end = body.find('\n', at);
        if (end == std::string_view::npos) {
            scan.state = body.size() - at > kLongestLine ? ChunkedBody::State::Malformed
                                                         : ChunkedBody::State::Incomplete;
            scan.bytes = at;
            return scan;
        }
        if (end - at > kLongestLine) {
            scan.state = ChunkedBody::State::Malformed;
            return scan;
        }
        std::string_view line = trimmed(body.substr(at, end - at));
        line = trimmed(line.substr(0, line.find(';')));
        uint64_t size = 0;
        if (line.empty() || line.size() > 15) {
            scan.state = ChunkedBody::State::Malformed;
            return scan;
        }
        for (char c : line) {
            const char l = lowerAscii(c);
            const int digit = l >= '0' && l <= '9' ? l - '0' : l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
            if (digit < 0) {
                scan.state = ChunkedBody::State::Malformed;
                return scan;
            }
            size = size * 16 + uint64_t(digit);
        }
        if (size == 0) {
            // The last chunk: trailer lines up to an empty one.
            size_t line = end + 1;
            for (;;) {
                const size_t next = body.find('\n', line);
                if (next == std::string_view::npos) {
                    scan.state = body.size() - line > kLongestLine ? ChunkedBody::State::Malformed
                                                                   : ChunkedBody::State::Incomplete;
                    scan.bytes = at;
                    return scan;
                }
                if (trimmed(body.substr(line, next - line)).empty()) {
                    scan.state = ChunkedBody::State::Complete;
                    scan.bytes = next + 1;
                    return scan;
                }
                line = next + 1;
            }
        }
        // The chunk's data and its line end.
        const uint64_t after = uint64_t(end + 1) + size;
        if (after + 2 > body.size()) {
            scan.bytes = at;
            return scan;
        }
        size_t next = size_t(after);
        if (body[next] == '\r') ++next;
        if (body[next] != '\n') {
            scan.state = ChunkedBody::State::Malformed;
            return scan;
        }
        at = next + 1;
    }
}

struct ConnectionGate::Connection {
    uint64_t id = 0;
    int fd = -1;
    // The client's address (without its port).
    std::string peer;
    SSL* ssl = nullptr;
    bool handshaken = false;
    Clock::time_point since;
    Clock::time_point deadline;
    // Bytes read from the client; those from `consumed` on are not yet given to the server.
    std::string buffered;
    size_t consumed = 0;
    size_t served = 0;
    // Bytes of the current request the server has read.
    size_t requestBytes = 0;
    // The current request's bytes from the start of `buffered` (set when it has arrived whole).
    size_t requestEnd = 0;
    // Where the scan of a chunked body goes on from; whether "100 Continue" was sent.
    size_t chunkScan = 0;
    bool continued = false;
    // Bytes of `buffered` counted against the gate's budget of bodies; whether the connection is
    // not read for want of room in it.
    size_t heldBody = 0;
    bool waitingForRoom = false;
    // Whether its head has arrived (its body is read a slice a round); the round of its last
    // slice, and whether it is queued for the next.
    bool inBodies = false;
    uint64_t round = 0;
    bool queued = false;
    // The set it is watched in (-1: none), and for what.
    int watchedIn = -1;
    unsigned watching = 0;

    ~Connection() {
        if (ssl) {
            SSL_set_quiet_shutdown(ssl, 1);
            SSL_free(ssl);
        }
        if (fd >= 0) ::close(fd);
    }
};

namespace {

// A connection as the server reads and writes it on a worker: the request the gate read whole, and
// then no more (the worker never waits for the client to send), and the connection itself for the
// answer, each wait bounded by a stall of kWriteStall.
class GateStream : public httplib::Stream {
public:
    explicit GateStream(ConnectionGate::Connection& c) : c_{c} {}

    bool is_readable() const override { return c_.consumed < c_.requestEnd; }
    bool is_writable() const override {
        return waitFor(c_.fd, POLLOUT, ConnectionGate::Clock::now() + kWriteStall, -1);
    }
    ssize_t read(char* ptr, size_t size) override {
        const size_t n = std::min(size, c_.requestEnd - std::min(c_.requestEnd, c_.consumed));
        if (n == 0) return 0;
        std::memcpy(ptr, c_.buffered.data() + c_.consumed, n);
        c_.consumed += n;
        c_.requestBytes += n;
        return ssize_t(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        size_t done = 0;
        while (done < size) {
            const int piece = int(std::min<size_t>(size - done, 1u << 20));
            const int r = SSL_write(c_.ssl, ptr + done, piece);
            if (r > 0) {
                done += size_t(r);
                continue;
            }
            const int error = SSL_get_error(c_.ssl, r);
            const auto until = ConnectionGate::Clock::now() + kWriteStall;
            if (error == SSL_ERROR_WANT_WRITE) {
                if (!waitFor(c_.fd, POLLOUT, until, -1)) return -1;
            } else if (error == SSL_ERROR_WANT_READ) {
                if (!waitFor(c_.fd, POLLIN, until, -1)) return -1;
            } else {
                return -1;
            }
        }
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t length = sizeof addr;
        if (getpeername(c_.fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) addressOf(addr, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t length = sizeof addr;
        if (getsockname(c_.fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) addressOf(addr, ip, port);
    }
    socket_t socket() const override { return c_.fd; }

private:
    ConnectionGate::Connection& c_;
};

const uint64_t kWakeId = 0;
// The set of bodies, as one entry among the handshakes and heads (connection ids start at 1).
const uint64_t kBodiesId = UINT64_MAX;

} // namespace

ConnectionGate::ConnectionGate(SSL_CTX* context, GateLimits limits, Serve serve)
    : context_{context}, limits_{limits}, serve_{std::move(serve)} {}

ConnectionGate::~ConnectionGate() {
    stop();
}

void ConnectionGate::start() {
    if (gate_.joinable()) return;
    // A client that goes away while its answer is written must not end the process: OpenSSL
    // writes to the socket without MSG_NOSIGNAL.
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
    stopping_ = false;
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    bodyEpoll_ = epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    stopFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u64 = kWakeId;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeFd_, &e);
    // A body ready wakes the gate as a handshake would; it is read in the round's turn of bodies.
    e.data.u64 = kBodiesId;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, bodyEpoll_, &e);
    gate_ = std::thread([this] { gateLoop(); });
    for (size_t i = 0; i < limits_.workers; ++i)
        workers_.emplace_back([this] { workerLoop(); });
}

void ConnectionGate::stop() {
    if (!gate_.joinable()) return;
    stopping_ = true;
    const uint64_t one = 1;
    (void)!::write(stopFd_, &one, sizeof one);
    wake();
    gate_.join();
    readyCv_.notify_all();
    for (auto& w : workers_)
        w.join();
    workers_.clear();
    {
        std::lock_guard lock(inboxMutex_);
        for (int fd : acceptedFds_)
            ::close(fd);
        acceptedFds_.clear();
        returned_.clear();
    }
    waiting_.clear();
    waitingForRoom_.clear();
    nextRound_.clear();
    ::close(epoll_);
    ::close(bodyEpoll_);
    ::close(wakeFd_);
    ::close(stopFd_);
    epoll_ = bodyEpoll_ = wakeFd_ = stopFd_ = -1;
}

void ConnectionGate::accepted(int fd) {
    {
        std::lock_guard lock(inboxMutex_);
        if (!stopping_) {
            acceptedFds_.push_back(fd);
            fd = -1;
        }
    }
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    wake();
}

ConnectionGate::Stats ConnectionGate::stats() const {
    std::lock_guard lock(statsMutex_);
    return stats_;
}

void ConnectionGate::wake() {
    const uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
}

void ConnectionGate::watch(Connection& c, unsigned events) {
    const int set = c.inBodies ? bodyEpoll_ : epoll_;
    if (c.watchedIn == set && c.watching == events) return;
    if (c.watchedIn != set) unwatch(c);
    epoll_event e{};
    e.events = events;
    e.data.u64 = c.id;
    epoll_ctl(set, c.watchedIn == set ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, &e);
    c.watchedIn = set;
    c.watching = events;
}

void ConnectionGate::unwatch(Connection& c) {
    if (c.watchedIn >= 0) epoll_ctl(c.watchedIn, EPOLL_CTL_DEL, c.fd, nullptr);
    c.watchedIn = -1;
}

void ConnectionGate::admit(int fd, Clock::time_point now) {
    std::string peer;
    {
        sockaddr_storage addr{};
        socklen_t length = sizeof addr;
        int port = 0;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) addressOf(addr, peer, port);
    }
    // Past the bound of waiting connections, one goes for the newcomer: the one that has waited
    // longest of the client address that holds the most of them (the newcomer's counted). A flood
    // from one address so makes room out of its own connections, never out of another address's
    // share, however long that one has waited.
    while (waiting_.size() >= limits_.maxWaiting) {
        std::map<std::string_view, size_t> held{{peer, 1}};
        for (const auto& [id, w] : waiting_)
            ++held[w->peer];
        size_t most = 0;
        for (const auto& [address, count] : held)
            most = std::max(most, count);
        auto oldest = waiting_.end();
        for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
            if (held[it->second->peer] == most &&
                (oldest == waiting_.end() || it->second->since < oldest->second->since))
                oldest = it;
        if (oldest == waiting_.end()) break; // a bound of none
        {
            std::lock_guard lock(statsMutex_);
            ++stats_.evicted;
        }
        close(oldest->first, false);
    }
    auto c = std::make_unique<Connection>();
    c->id = nextId_++;
    c->fd = fd;
    c->peer = std::move(peer);
    c->since = now;
    c->deadline = now + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(limits_.requestSeconds));
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    c->ssl = SSL_new(context_);
    if (!c->ssl) return;
    SSL_set_fd(c->ssl, fd);
    SSL_set_accept_state(c->ssl);
    SSL_set_mode(c->ssl, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    {
        std::lock_guard lock(statsMutex_);
        ++stats_.accepted;
        stats_.waiting = waiting_.size() + 1;
    }
    const uint64_t id = c->id;
    auto& slot = waiting_[id];
    slot = std::move(c);
    advance(slot);
}

void ConnectionGate::advance(std::unique_ptr<Connection>& slot) {
    Connection& c = *slot;
    if (Clock::now() >= c.deadline) return close(c.id, true);
    c.buffered.erase(0, c.consumed);
    c.consumed = 0;
    if (!c.handshaken) {
        const int r = SSL_accept(c.ssl);
        if (r != 1) {
            const int error = SSL_get_error(c.ssl, r);
            if (error == SSL_ERROR_WANT_READ) return watch(c, EPOLLIN);
            if (error == SSL_ERROR_WANT_WRITE) return watch(c, EPOLLOUT);
            return close(c.id, false);
        }
        c.handshaken = true;
        std::lock_guard lock(statsMutex_);
        ++stats_.handshakes;
    }
    char piece[kReadPiece];
    // A connection may hold a head and a short body whatever the others hold; past that its body
    // counts against the room of bodies in all.
    const size_t ownShare = limits_.maxHeadBytes + limits_.maxGateBody;
    // What is read of a body at once: a slice, of at least one read.
    const size_t slice = std::max(limits_.bodySlice, kReadPiece);
    size_t bodyRead = 0;
    for (;;) {
        const RequestHead head = scanRequestHead(c.buffered, limits_);
        if (head.state == RequestHead::State::TooLarge) {
            {
                std::lock_guard lock(statsMutex_);
                ++stats_.headsRefused;
                stats_.largestRefusedHead = std::max(stats_.largestRefusedHead, c.buffered.size());
            }
            return refuse(c, "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\n"
                             "Connection: close\r\n\r\n");
        }
        if (head.state == RequestHead::State::Complete) {
            if (head.expectBytes > 0 && !c.continued) {
                // The client waits to be asked for its body: the gate asks, and the server, which
                // gets the request without the field, does not ask again.
                static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
                if (SSL_write(c.ssl, kContinue, int(sizeof kContinue - 1)) <= 0) return close(c.id, false);
                c.continued = true;
                c.buffered.erase(head.expectAt, head.expectBytes);
                continue;
            }
            static const char kTooLarge[] =
                "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            const size_t bodyRoom =
                limits_.maxRequestBytes - std::min(limits_.maxRequestBytes, head.headBytes);
            size_t end = head.headBytes; // without a length or chunks a request has no body
            bool whole = true;
            if (head.chunked) {
                const ChunkedBody body =
                    scanChunkedBody(std::string_view(c.buffered).substr(head.headBytes), c.chunkScan);
                if (body.state == ChunkedBody::State::Malformed) {
                    {
                        std::lock_guard lock(statsMutex_);
                        ++stats_.bodiesRefused;
                    }
                    return refuse(
                        c, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                }
                whole = body.state == ChunkedBody::State::Complete;
                if (whole)
                    end += body.bytes;
                else
                    c.chunkScan = body.bytes;
                if ((whole ? body.bytes : c.buffered.size() - head.headBytes) > bodyRoom) {
                    {
                        std::lock_guard lock(statsMutex_);
                        ++stats_.bodiesRefused;
                    }
                    return refuse(c, kTooLarge);
                }
            } else if (head.hasLength) {
                if (head.length > bodyRoom) {
                    {
                        std::lock_guard lock(statsMutex_);
                        ++stats_.bodiesRefused;
                    }
                    return refuse(c, kTooLarge);
                }
                end += size_t(head.length);
                whole = c.buffered.size() >= end;
            }
            if (whole) {
                c.requestEnd = end;
                if (head.bodyLater) {
                    std::lock_guard lock(statsMutex_);
                    ++stats_.bodiesRead;
                }
                return dispatch(c.id);
            }
        }
        // Room for one more piece: within the connection's own share, or among the bodies. Without
        // room, the connection with a body that has waited longest goes for it, as a connection
        // does past the bound of those waiting: bodies that come whole keep moving.
        auto noRoom = [&] {
            return c.buffered.size() + kReadPiece > ownShare &&
                   bodyBytes_ - c.heldBody + (c.buffered.size() + kReadPiece - ownShare) >
                       limits_.maxGateBodies;
        };
        while (noRoom()) {
            const Connection* oldest = nullptr;
            for (const auto& [id, other] : waiting_)
                if (other.get() != &c && other->heldBody > 0 && (!oldest || other->since < oldest->since))
                    oldest = other.get();
            if (!oldest) break;
            {
                std::lock_guard lock(statsMutex_);
                ++stats_.bodiesEvicted;
            }
            close(oldest->id, false);
        }
        if (noRoom()) {
            c.waitingForRoom = true;
            waitingForRoom_.push_back(c.id);
            unwatch(c);
            return;
        }
        // Once its head has arrived, the connection's body is read in the round's turn of bodies,
        // a slice a round (a short body comes with its head); what its slice left, in a later one.
        c.inBodies = head.state == RequestHead::State::Complete;
        if (c.inBodies &&
            (inFrontTurn_ ? c.buffered.size() + kReadPiece > ownShare : bodyRead + kReadPiece > slice)) {
            if (SSL_has_pending(c.ssl)) queueForNextRound(c);
            return watch(c, EPOLLIN);
        }
        const int r = SSL_read(c.ssl, piece, int(sizeof piece));
        if (r > 0) {
            c.buffered.append(piece, size_t(r));
            holdBodyBytes(c, c.buffered.size() > ownShare ? c.buffered.size() - ownShare : 0);
            if (c.inBodies && !inFrontTurn_) {
                bodyRead += size_t(r);
                bodyReadThisRound_ += size_t(r);
                std::lock_guard lock(statsMutex_);
                stats_.mostBodyReadAtOnce = std::max(stats_.mostBodyReadAtOnce, bodyRead);
                stats_.mostBodyReadInARound = std::max(stats_.mostBodyReadInARound, bodyReadThisRound_);
            }
            continue;
        }
        const int error = SSL_get_error(c.ssl, r);
        if (error == SSL_ERROR_WANT_READ) return watch(c, EPOLLIN);
        if (error == SSL_ERROR_WANT_WRITE) return watch(c, EPOLLOUT);
        return close(c.id, false);
    }
}

void ConnectionGate::refuse(Connection& c, const char* answer) {
    SSL_write(c.ssl, answer, int(std::strlen(answer)));
    // What the client sent meanwhile is read and dropped, so that closing does not reset the
    // connection before the client has read the refusal.
    char piece[kReadPiece];
    for (size_t drained = 0; drained < (256u << 10);) {
        const ssize_t n = ::recv(c.fd, piece, sizeof piece, MSG_DONTWAIT);
        if (n <= 0) break;
        drained += size_t(n);
    }
    ::shutdown(c.fd, SHUT_WR);
    close(c.id, false);
}

void ConnectionGate::holdBodyBytes(Connection& c, size_t bytes) {
    bodyBytes_ = bodyBytes_ - c.heldBody + bytes;
    c.heldBody = bytes;
    std::lock_guard lock(statsMutex_);
    stats_.mostBodyBytes = std::max(stats_.mostBodyBytes, bodyBytes_);
}

void ConnectionGate::resumeWaitingForRoom() {
    // Each connection let go may read a slice in the next round of bodies: as many go as the room
    // left holds slices.
    const size_t slice = std::max(limits_.bodySlice, kReadPiece);
    size_t promised = 0;
    while (!waitingForRoom_.empty() && bodyBytes_ + promised + kReadPiece <= limits_.maxGateBodies) {
        const uint64_t id = waitingForRoom_.front();
        waitingForRoom_.pop_front();
        auto it = waiting_.find(id);
        if (it == waiting_.end() || !it->second->waitingForRoom) continue;
        Connection& c = *it->second;
        c.waitingForRoom = false;
        watch(c, EPOLLIN);
        queueForNextRound(c);
        promised += slice;
    }
}

void ConnectionGate::queueForNextRound(Connection& c) {
    if (c.queued) return;
    c.queued = true;
    nextRound_.push_back(c.id);
}

void ConnectionGate::dispatch(uint64_t id) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    std::unique_ptr<Connection> c = std::move(it->second);
    waiting_.erase(it);
    unwatch(*c);
    // Its body is the worker's now; the next request starts afresh, among the heads.
    holdBodyBytes(*c, 0);
    c->chunkScan = 0;
    c->continued = false;
    c->inBodies = false;
    c->queued = false;
    {
        std::lock_guard lock(statsMutex_);
        ++stats_.requests;
        stats_.waiting = waiting_.size();
    }
    {
        std::lock_guard lock(readyMutex_);
        ready_.push_back(std::move(c));
    }
    readyCv_.notify_one();
    resumeWaitingForRoom();
}

void ConnectionGate::close(uint64_t id, bool cut) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    unwatch(*it->second);
    const bool heldBody = it->second->heldBody > 0;
    holdBodyBytes(*it->second, 0);
    waiting_.erase(it);
    {
        std::lock_guard lock(statsMutex_);
        if (cut) ++stats_.cutAtDeadline;
        stats_.waiting = waiting_.size();
    }
    if (heldBody) resumeWaitingForRoom();
}

void ConnectionGate::frontTurn(int timeoutMs) {
    // As many events as connections may wait, so that every handshake and head that can go on
    // does so this turn.
    std::vector<epoll_event>& events = frontEvents_;
    events.resize(limits_.maxWaiting + 2);
    const int n = epoll_wait(epoll_, events.data(), int(events.size()), timeoutMs);
    if (stopping_) return;
    inFrontTurn_ = true;
    for (int i = 0; i < n; ++i) {
        const uint64_t id = events[size_t(i)].data.u64;
        if (id == kBodiesId) continue;
        if (id == kWakeId) {
            uint64_t count = 0;
            (void)!::read(wakeFd_, &count, sizeof count);
            std::vector<int> fds;
            std::vector<std::unique_ptr<Connection>> back;
            {
                std::lock_guard lock(inboxMutex_);
                fds.swap(acceptedFds_);
                back.swap(returned_);
            }
            const auto now = Clock::now();
            for (int fd : fds)
                admit(fd, now);
            for (auto& c : back) {
                const uint64_t key = c->id;
                auto& slot = waiting_[key];
                slot = std::move(c);
                {
                    std::lock_guard lock(statsMutex_);
                    stats_.waiting = waiting_.size();
                }
                advance(slot);
            }
            continue;
        }
        auto it = waiting_.find(id);
        if (it != waiting_.end()) advance(it->second);
    }
    inFrontTurn_ = false;
}

void ConnectionGate::bodyTurn() {
    ++round_;
    bodyReadThisRound_ = 0;
    const size_t most = std::max<size_t>(limits_.bodiesPerRound, 1);
    size_t read = 0;
    auto take = [&](uint64_t id) {
        auto it = waiting_.find(id);
        if (it == waiting_.end() || it->second->round == round_ || it->second->waitingForRoom) return;
        it->second->round = round_;
        ++read;
        advance(it->second);
    };
    // Those queued first (their TLS buffers hold bytes no socket event tells of), then those whose
    // sockets have bytes: the set of bodies hands out ready connections in turn.
    while (read < most && !nextRound_.empty()) {
        const uint64_t id = nextRound_.front();
        nextRound_.pop_front();
        if (auto it = waiting_.find(id); it != waiting_.end()) it->second->queued = false;
        take(id);
    }
    if (read < most) {
        std::vector<epoll_event>& events = bodyEvents_;
        events.resize(most - read);
        const int n = epoll_wait(bodyEpoll_, events.data(), int(events.size()), 0);
        for (int i = 0; i < n; ++i)
            take(events[size_t(i)].data.u64);
    }
    if (read > 0) {
        std::lock_guard lock(statsMutex_);
        ++stats_.rounds;
    }
    resumeWaitingForRoom();
}

void ConnectionGate::gateLoop() {
    while (!stopping_) {
        auto now = Clock::now();
        auto next = now + std::chrono::seconds(1);
        for (const auto& [id, c] : waiting_)
            next = std::min(next, c->deadline);
        // Bodies left over from the last round go on at once.
        const auto ms =
            nextRound_.empty() ? std::chrono::ceil<std::chrono::milliseconds>(next - now).count() : 0;
        frontTurn(int(std::clamp<long long>(ms, 0, 1000)));
        if (stopping_) break;
        bodyTurn();
        now = Clock::now();
        std::vector<uint64_t> late;
        for (const auto& [id, c] : waiting_)
            if (c->deadline <= now) late.push_back(id);
        for (uint64_t id : late)
            close(id, true);
    }
    waiting_.clear();
}

void ConnectionGate::workerLoop() {
    size_t readSinceTrim = 0;
    for (;;) {
        std::unique_ptr<Connection> c;
        {
            std::unique_lock lock(readyMutex_);
            readyCv_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
            if (ready_.empty()) return;
            c = std::move(ready_.front());
            ready_.pop_front();
        }
        if (stopping_) continue;
        {
            std::lock_guard lock(statsMutex_);
            stats_.mostServing = std::max(stats_.mostServing, ++stats_.serving);
        }
        const bool last = c->served + 1 >= limits_.maxRequestsPerConnection;
        c->requestBytes = 0;
        GateStream stream(*c);
        const bool again = serve_(stream, last) && !last;
        // What the server left unread of the request is not taken for the next one.
        c->consumed = std::max(c->consumed, c->requestEnd);
        c->requestEnd = 0;
        readSinceTrim += c->requestBytes;
        {
            std::lock_guard lock(statsMutex_);
            --stats_.serving;
        }
        if (again && !stopping_) {
            ++c->served;
            c->since = Clock::now();
            c->deadline =
                c->since + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                               limits_.keepAliveSeconds + limits_.requestSeconds));
            {
                std::lock_guard lock(inboxMutex_);
                returned_.push_back(std::move(c));
            }
            wake();
        } else {
            if (again || c->handshaken) SSL_shutdown(c->ssl);
            c.reset();
        }
        // What large requests left in this worker's heap goes back to the system.
        if (readSinceTrim >= kTrimAfterBytes) {
            readSinceTrim = 0;
            base::giveFreedMemoryBack();
        }
    }
}

} // namespace service
