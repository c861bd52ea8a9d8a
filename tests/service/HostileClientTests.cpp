// The stand-in against clients that try to hold it up or fill it: connections that connect and say
// nothing, handshakes or heads sent a few bytes and then left, a deadline counted from accept, heads
// of thousands of header fields or megabytes, and a body whose framing never ends. Each case asserts
// what the service did (connections cut, workers held, bytes read, the answer given), never how long
// it took.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include "ConnectionGate.h"
#include "Eventually.h"
#include "HttpsClient.h"
#include "ServiceProcess.h"
#include "base/Sanitizers.h"
#include "service/TestService.h"
#include "tls/TestCertificates.h"

using service::ConnectionGate;
using service::GateLimits;
using service::RequestHead;
using servicetest::eventually;
using servicetest::HttpsClient;
using testsupport::TestService;

namespace {

using Clock = std::chrono::steady_clock;

// A connection to the service from `from` (a loopback address: each one a client of its own).
int tcpConnect(int port, const char* from = "127.0.0.1") {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A client connection: plain TCP, optionally taken through the TLS handshake; what it sends and
// when is the test's.
class RawClient {
public:
    explicit RawClient(int port, const char* from = "127.0.0.1") : fd_{tcpConnect(port, from)} {}
    ~RawClient() {
        if (ssl_) SSL_free(ssl_);
        if (ctx_) SSL_CTX_free(ctx_);
        if (fd_ >= 0) ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool handshake() {
        ctx_ = SSL_CTX_new(TLS_client_method());
        ssl_ = SSL_new(ctx_);
        SSL_set_fd(ssl_, fd_);
        return SSL_connect(ssl_) == 1;
    }
    // Sent as plain bytes (before any handshake) or inside TLS.
    bool send(const std::string& bytes) {
        if (!ssl_) return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
        return SSL_write(ssl_, bytes.data(), int(bytes.size())) == int(bytes.size());
    }
    // What the service answers, up to its closing the connection (at most `seconds` of waiting).
    std::string answer(double seconds = 30) {
        std::string out;
        char buffer[4096];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (SSL_pending(ssl_) == 0 && ::poll(&p, 1, int(seconds * 1000)) <= 0) return out;
            const int n = SSL_read(ssl_, buffer, sizeof buffer);
            if (n <= 0) return out;
            out.append(buffer, size_t(n));
        }
    }
    // Whether the service has closed the connection (waiting at most `seconds`); what it sent
    // before (a TLS session ticket) is read and dropped.
    bool closedByService(double seconds = 30) {
        char buffer[4096];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if ((!ssl_ || SSL_pending(ssl_) == 0) && ::poll(&p, 1, int(seconds * 1000)) <= 0) return false;
            const int n =
                ssl_ ? SSL_read(ssl_, buffer, sizeof buffer) : int(::recv(fd_, buffer, sizeof buffer, 0));
            if (n <= 0) {
                if (ssl_ && SSL_get_error(ssl_, n) == SSL_ERROR_WANT_READ) continue;
                return true;
            }
        }
    }

private:
    int fd_{-1};
    SSL_CTX* ctx_{nullptr};
    SSL* ssl_{nullptr};
};

// As many descriptors as the process may have: a thousand idle connections take a thousand.
void allowManyDescriptors() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

std::string requestWithFields(size_t fields, size_t fieldBytes = 8) {
    std::string head = "POST /appIndex/getBanner.app HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n";
    for (size_t i = 2; i < fields; ++i)
        head += "X-" + std::to_string(i) + ": " + std::string(fieldBytes, 'v') + "\r\n";
    return head + "\r\n";
}

std::string statusLine(const std::string& answer) {
    return answer.substr(0, answer.find("\r\n"));
}

} // namespace

// The head of a request as the gate reads it: complete at the empty line (lines may end in a bare
// "\n", as the server reads them), a body the gate waits for only when it is announced and short,
// and refused past its bytes or fields.
TEST(HostileClients, TheGateReadsARequestsHeadAsTheServerDoes) {
    GateLimits limits;
    limits.maxHeadBytes = 256;
    limits.maxHeaderFields = 4;
    limits.maxGateBody = 100;
    using State = RequestHead::State;
    struct Case {
        const char* name;
        std::string bytes;
        State state;
        size_t headBytes = 0;
        size_t bodyBytes = 0;
        bool bodyLater = false;
    };
    const std::string get = "GET /a HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::vector<Case> cases = {
        {"nothing yet", "", State::Incomplete},
        {"half a head", "GET /a HTTP/1.1\r\nHost: x\r\n", State::Incomplete},
        {"a GET", get + "next", State::Complete, get.size()},
        {"bare line ends", "GET /a HTTP/1.1\nHost: x\n\r\n", State::Complete, 26},
        {"a short form", "POST /a HTTP/1.1\r\ncontent-LENGTH: 7\r\n\r\na=1&b=2", State::Complete, 39, 7},
        {"a long body", "POST /a HTTP/1.1\r\nContent-Length: 101\r\n\r\n", State::Complete, 41, 0, true},
        {"a chunked body", "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", State::Complete, 48, 0,
         true},
        {"after 100-continue", "POST /a HTTP/1.1\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n",
         State::Complete, 61, 0, true},
        {"a POST without a length", "POST /a HTTP/1.1\r\n\r\n", State::Complete, 20, 0, true},
        {"a length past any number", "POST /a HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n",
         State::Complete, 61, 0, true},
        {"four fields", "GET / HTTP/1.1\r\na: 1\r\nb: 2\r\nc: 3\r\nd: 4\r\n\r\n", State::Complete, 42},
        {"five fields", "GET / HTTP/1.1\r\na: 1\r\nb: 2\r\nc: 3\r\nd: 4\r\ne: 5\r\n", State::TooLarge},
        {"a line past the bytes", "GET / HTTP/1.1\r\na: " + std::string(300, 'x'), State::TooLarge},
        {"a head a byte past the bytes", "GET / HTTP/1.1\r\na: " + std::string(234, 'x') + "\r\n\r\n",
         State::TooLarge},
        {"a head of all the bytes", "GET / HTTP/1.1\r\na: " + std::string(233, 'x') + "\r\n\r\n",
         State::Complete, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RequestHead head = service::scanRequestHead(c.bytes, limits);
        EXPECT_EQ(head.state, c.state);
        if (c.state != State::Complete) continue;
        EXPECT_EQ(head.headBytes, c.headBytes);
        EXPECT_EQ(head.bodyBytes, c.bodyBytes);
        EXPECT_EQ(head.bodyLater, c.bodyLater);
    }
}

// A hundred connections that said nothing made every request wait 13-15 s (each held a worker for
// the TLS library's read time-out), and a thousand stopped the service. Handshakes and heads sent
// a few bytes and then left did the same. Now none of them holds a worker: the one real request is
// the only one a worker served, and past the bound of waiting connections the oldest are closed.
TEST(HostileClients, ConnectionsThatWaitHoldNoWorker) {
    std::signal(SIGPIPE, SIG_IGN);
    allowManyDescriptors();
    struct Case {
        const char* name;
        int connections;
        bool tls;         // taken through the handshake
        std::string sent; // then sends this and waits
    };
    // The first bytes of a ClientHello: a handshake record that never ends.
    const std::string helloStart("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11);
    const std::vector<Case> cases = {
        {"idle TCP connections", 100, false, ""},
        {"a thousand idle TCP connections", 1000, false, ""},
        {"handshakes left after their first bytes", 100, false, helloStart},
        {"TLS connections that send nothing", 100, true, ""},
        {"heads left after a line", 100, true, "POST /appIndex/getBanner.app HTTP/1.1\r\n"},
        {"short bodies left after a byte", 100, true,
         "POST /appUserCorrelation/login.app HTTP/1.1\r\nContent-Length: 200\r\n\r\na"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No deadline passes while the case runs, however busy the machine.
        TestService svc([](service::Options& o) { o.requestTimeoutSeconds = 600; });
        std::vector<std::unique_ptr<RawClient>> clients;
        for (int i = 0; i < c.connections; ++i) {
            auto client = std::make_unique<RawClient>(svc.port());
            ASSERT_TRUE(client->connected()) << i;
            if (c.tls) ASSERT_TRUE(client->handshake()) << i;
            if (!c.sent.empty()) ASSERT_TRUE(client->send(c.sent)) << i;
            clients.push_back(std::move(client));
        }
        ASSERT_TRUE(
            eventually([&] { return svc.service().connectionStats().accepted == size_t(c.connections); }));
        HttpsClient real(svc.port());
        EXPECT_EQ(real.post("/appIndex/getBanner.app").code(), "0");
        const auto stats = svc.service().connectionStats();
        EXPECT_EQ(stats.requests, 1u);
        EXPECT_EQ(stats.mostServing, 1u);
        EXPECT_EQ(stats.cutAtDeadline, 0u);
        const size_t bound = GateLimits{}.maxWaiting;
        EXPECT_LE(stats.waiting, bound);
        EXPECT_EQ(stats.evicted, c.connections + 1 > int(bound) ? size_t(c.connections) + 1 - bound : 0u);
    }
}

// Past the bound of waiting connections, the one that has waited longest is closed for the newcomer:
// of 257 idle connections the first goes, and the last stays, shakes hands and is answered.
TEST(HostileClients, PastTheBoundOfWaitingTheOldestConnectionGoes) {
    std::signal(SIGPIPE, SIG_IGN);
    allowManyDescriptors();
    // No deadline passes while the case runs, however busy the machine: the first goes for the
    // newcomer, not for its time.
    TestService svc([](service::Options& o) { o.requestTimeoutSeconds = 600; });
    const int connections = 257;
    ASSERT_EQ(GateLimits{}.maxWaiting + 1, size_t(connections));
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < connections; ++i) {
        clients.push_back(std::make_unique<RawClient>(svc.port()));
        ASSERT_TRUE(clients.back()->connected()) << i;
        // One at a time, so that the order they wait in is the order they connected in.
        ASSERT_TRUE(eventually([&] { return svc.service().connectionStats().accepted == size_t(i) + 1; }));
    }
    EXPECT_EQ(svc.service().connectionStats().evicted, 1u);
    EXPECT_TRUE(clients.front()->closedByService());
    RawClient& last = *clients.back();
    ASSERT_TRUE(last.handshake());
    ASSERT_TRUE(last.send("POST /appIndex/getBanner.app HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n"
                          "Connection: close\r\n\r\n"));
    EXPECT_EQ(statusLine(last.answer()), "HTTP/1.1 200 OK");
    EXPECT_EQ(svc.service().connectionStats().evicted, 1u);
}

// Each client address has its share of the waiting connections: past the bound, a flood of idle
// connections from one address closes its own, oldest first, and never the connection of another
// address, which connected amid the flood and is answered once it sends.
TEST(HostileClients, AnIdleFloodFromOneAddressClosesOnlyItsOwn) {
    std::signal(SIGPIPE, SIG_IGN);
    allowManyDescriptors();
    TestService svc([](service::Options& o) { o.requestTimeoutSeconds = 600; });
    const size_t bound = GateLimits{}.maxWaiting;
    std::vector<std::unique_ptr<RawClient>> flood;
    auto floodWith = [&](size_t count, size_t others) {
        for (size_t i = 0; i < count; ++i) {
            flood.push_back(std::make_unique<RawClient>(svc.port(), "127.0.0.2"));
            ASSERT_TRUE(flood.back()->connected()) << i;
        }
        const size_t all = flood.size() + others;
        ASSERT_TRUE(eventually([&] { return svc.service().connectionStats().accepted == all; }));
    };
    floodWith(bound - 1, 0);
    RawClient honest(svc.port(), "127.0.0.1");
    ASSERT_TRUE(honest.connected());
    ASSERT_TRUE(honest.handshake());
    // As many again after it: with the oldest closed first, whatever its address, it would go
    // after the flood's first ones.
    floodWith(bound + 20, 1);
    EXPECT_EQ(svc.service().connectionStats().evicted, bound + 20);
    EXPECT_TRUE(flood.front()->closedByService());
    ASSERT_TRUE(honest.send("POST /appIndex/getBanner.app HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                            "0\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(statusLine(honest.answer()), "HTTP/1.1 200 OK");
    EXPECT_LE(svc.service().connectionStats().waiting, bound);
}

// The service listens with the system's largest backlog, not the HTTP library's five: a burst of a
// thousand connections (clients at once, or a flood of idle ones) waits in it for accept rather
// than being dropped and retried by the kernel a second or more later. Read back from the listening
// socket itself (a listener's TCP_INFO gives its backlog as tcpi_sacked).
TEST(HostileClients, TheListenBacklogHoldsABurstOfAThousand) {
    TestService svc;
    int listener = -1;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(entry.path().filename().c_str());
        int listening = 0;
        socklen_t size = sizeof listening;
        sockaddr_in address{};
        socklen_t addressSize = sizeof address;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &addressSize) == 0 &&
            address.sin_family == AF_INET && ntohs(address.sin_port) == svc.port())
            listener = fd;
    }
    ASSERT_GE(listener, 0);
    tcp_info info{};
    socklen_t size = sizeof info;
    ASSERT_EQ(::getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &size), 0);
    ASSERT_EQ(info.tcpi_state, TCP_LISTEN);
    // The kernel holds a backlog to net.core.somaxconn (4096 on current kernels).
    size_t most = 1000;
    std::ifstream("/proc/sys/net/core/somaxconn") >> most;
    EXPECT_GE(info.tcpi_sacked, std::min<size_t>(1000, most));
}

// The deadline ran from the start of the TLS handshake, so a connection could wait as long as it
// liked before starting one. It runs from accept now: a handshake begun after it finds the
// connection closed, as does a request sent after it by a connection that shook hands at once.
TEST(HostileClients, TheDeadlineRunsFromAccept) {
    std::signal(SIGPIPE, SIG_IGN);
    // Long enough for a handshake begun at once to end in time on a busy machine.
    TestService svc([](service::Options& o) { o.requestTimeoutSeconds = 3; });
    RawClient late(svc.port());
    ASSERT_TRUE(late.connected());
    RawClient silent(svc.port());
    ASSERT_TRUE(silent.connected());
    ASSERT_TRUE(silent.handshake());
    ASSERT_TRUE(eventually([&] { return svc.service().connectionStats().cutAtDeadline == 2; }));
    EXPECT_FALSE(late.handshake());
    EXPECT_TRUE(silent.closedByService());
    const auto stats = svc.service().connectionStats();
    EXPECT_EQ(stats.accepted, 2u);
    EXPECT_EQ(stats.handshakes, 1u);
    EXPECT_EQ(stats.requests, 0u);
    // A request that arrives in time is answered.
    HttpsClient real(svc.port());
    EXPECT_EQ(real.post("/appIndex/getBanner.app").code(), "0");
}

// One connection took 134 MB of header fields, and the service kept its grown size. A head is
// bounded in fields and in bytes: past either the request is answered 431 after reading no more
// than the bound and one TLS record, and nothing reaches an endpoint.
TEST(HostileClients, HeaderFieldsAreBoundedInCountAndBytes) {
    std::signal(SIGPIPE, SIG_IGN);
    const GateLimits limits;
    struct Case {
        const char* name;
        std::string head;
        size_t floodBytes; // header lines sent after the head's start until the service closes
        const char* status;
    };
    const std::string start = "POST /appIndex/getBanner.app HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const std::vector<Case> cases = {
        {"as many fields as allowed", requestWithFields(limits.maxHeaderFields), 0, "HTTP/1.1 200 OK"},
        {"one field more", requestWithFields(limits.maxHeaderFields + 1), 0,
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"a field of 40 KB", start + "X-Long: " + std::string(40u << 10, 'v') + "\r\n\r\n", 0,
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"64 MB of fields", start, 64u << 20, nullptr},
    };
    TestService svc;
    size_t refused = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(svc.port());
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.handshake());
        if (c.floodBytes == 0) {
            ASSERT_TRUE(client.send(c.head));
            EXPECT_EQ(statusLine(client.answer()), c.status);
        } else {
            ASSERT_TRUE(client.send(c.head));
            const std::string lines = [] {
                std::string s;
                for (int i = 0; i < 4096; ++i)
                    s += "X-F" + std::to_string(i) + ": v\r\n";
                return s;
            }();
            size_t sent = 0;
            while (sent < c.floodBytes && client.send(lines))
                sent += lines.size();
            EXPECT_LT(sent, c.floodBytes);
        }
        if (c.status && std::string(c.status).find("200") != std::string::npos) continue;
        ++refused;
        const auto stats = svc.service().connectionStats();
        EXPECT_EQ(stats.headsRefused, refused);
        EXPECT_LE(stats.largestRefusedHead, limits.maxHeadBytes + (16u << 10));
    }
    EXPECT_EQ(svc.requests("/appIndex/getBanner.app").size(), 1u);
}

// A chunked body whose chunk size never ends was read for as long as it came (the server reads a
// line into a buffer that grows). A request is bounded in bytes as the worker reads it.
TEST(HostileClients, ABodyWhoseFramingNeverEndsIsCutAtTheRequestsBound) {
    std::signal(SIGPIPE, SIG_IGN);
    TestService svc([](service::Options& o) { o.requestTimeoutSeconds = 120; });
    RawClient client(svc.port());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.handshake());
    ASSERT_TRUE(client.send("POST /appIndex/getBanner.app HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Transfer-Encoding: chunked\r\n\r\n"));
    const std::string digits(64u << 10, '1');
    size_t sent = 0;
    constexpr size_t kGiveUp = 256u << 20;
    while (sent < kGiveUp && client.send(digits))
        sent += digits.size();
    // The bound of a request, plus what the sockets' buffers held.
    EXPECT_LT(sent, (9u << 20) + (32u << 20));
    EXPECT_TRUE(svc.requests("/appIndex/getBanner.app").empty());
    HttpsClient real(svc.port());
    EXPECT_EQ(real.post("/appIndex/getBanner.app").code(), "0");
}

// Floods of header fields from many clients at once grew the service by hundreds of megabytes and
// it kept them. Each flood is refused at the head's bound, so the service stays near its size.
TEST(HostileClients, HeaderFloodsLeaveTheServiceItsSize) {
#if BREVANTO_ASAN
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine on purpose";
#else
    std::signal(SIGPIPE, SIG_IGN);
    testsupport::ServiceProcess process;
    ASSERT_GT(process.port(), 0);
    HttpsClient c(process.port());
    ASSERT_EQ(c.post("/appIndex/getBanner.app").code(), "0");
    const long idle = process.residentKb();
    ASSERT_GT(idle, 0);
    std::string lines;
    for (int i = 0; i < 4096; ++i)
        lines += "X-F" + std::to_string(i) + ": v\r\n";
    std::vector<std::thread> floods;
    std::atomic<size_t> cut{0};
    for (int i = 0; i < 16; ++i) {
        floods.emplace_back([&] {
            RawClient flood(process.port());
            if (!flood.connected() || !flood.handshake()) return;
            flood.send("POST /appIndex/getBanner.app HTTP/1.1\r\n");
            size_t sent = 0;
            while (sent < (16u << 20) && flood.send(lines))
                sent += lines.size();
            if (sent < (16u << 20)) ++cut;
        });
    }
    for (auto& t : floods)
        t.join();
    EXPECT_EQ(cut.load(), 16u);
    ASSERT_EQ(c.post("/appIndex/getBanner.app").code(), "0");
    const long after = process.residentKb();
    EXPECT_LT(after - idle, 16 * 1024) << "idle " << idle << " kB, after the floods " << after << " kB";
#endif
}
