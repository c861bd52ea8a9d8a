// The form client: header fields, form encoding, the success rule, each failure kind, TLS trust.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "NetFixture.h"
#include "net/HttpClient.h"

using namespace std::chrono_literals;
using net::ErrorKind;
using net::HttpClient;
using net::Method;

namespace {

// What one request ended with.
struct Outcome {
    bool done{false};
    bool success{false};
    int64_t status{-1};
    base::Value answer;
    net::Error error;
};

// Sends and waits on the main loop for the answer.
Outcome sendAndWait(HttpClient& client, Method method, const std::string& url, const net::Fields& params = {},
                    const net::Fields& headers = {}) {
    // Each callback overwrites the whole Outcome, so `done` turns true together with the fields it
    // reports; a status of -1 means neither callback has run.
    Outcome out;
    client.send(
        method, url, params, headers,
        [&](int64_t status, const base::Value& answer) {
            out = {true, true, status, answer, {}};
        },
        [&](int64_t status, const net::Error& error) {
            out = {true, false, status, {}, error};
        });
    // Runs the main loop until one of the callbacks has set `done`; if runUntil gives up first,
    // the EXPECT fails and the Outcome still has its default values.
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return out.done; }, 10));
    return out;
}

// A one-request plain HTTP server that keeps the request exactly as it arrived (field order
// included, which a parsing server loses).
class RawServer {
public:
    // The address is zeroed, so its port is 0 and the system picks a free one; getsockname then
    // reads that port back. Listening starts before the thread, so a client can connect before
    // accept is reached.
    RawServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 1);
        thread_ = std::thread([this] { serve(); });
    }
    // The shutdown comes before join, so an accept still waiting with no client fails. serve()
    // then returns on the negative descriptor, and join does not hang in a case that sent nothing.
    ~RawServer() {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The request: head lines (without the request line) and body.
    std::vector<std::string> lines;
    std::string body;

private:
    // Reads one request until its head and Content-Length bytes of body are in, records them, and
    // answers with a fixed 200 holding the JSON "{}" before closing.
    void serve() {
        int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        std::string raw;
        char buf[4096];
        size_t headEnd = std::string::npos;
        size_t need = 0;
        for (;;) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            // Zero or a negative count means the peer closed or the read failed, and whatever has
            // arrived so far is kept.
            if (n <= 0) break;
            raw.append(buf, static_cast<size_t>(n));
            // The head is parsed only once, in the pass where the blank line first shows up; later
            // passes skip the search.
            if (headEnd == std::string::npos && (headEnd = raw.find("\r\n\r\n")) != std::string::npos) {
                std::string head = raw.substr(0, headEnd);
                // The search starts at the end of the request line, so that line is never stored.
                // For the head "POST /x HTTP/1.1\r\nHost: h\r\nA: 1" the lines come out as "Host:
                // h" and "A: 1"; the last line runs to the end of the head.
                size_t p = head.find("\r\n");
                while (p != std::string::npos) {
                    size_t next = head.find("\r\n", p + 2);
                    lines.push_back(
                        head.substr(p + 2, next == std::string::npos ? std::string::npos : next - p - 2));
                    p = next;
                }
                for (auto& l : lines)
                    if (l.rfind("Content-Length:", 0) == 0) need = std::stoul(l.substr(15));
            }
            // The loop stops once the head, its four separator bytes and `need` body bytes are in.
            // For example, with headEnd 100 and need 5 it stops at 109 bytes.
            if (headEnd != std::string::npos && raw.size() >= headEnd + 4 + need) break;
        }
        if (headEnd != std::string::npos) body = raw.substr(headEnd + 4);
        // The reply has a two-byte JSON object body, so the client counts it as a success.
        // "Connection: close" tells the client the socket ends here.
        std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                            "Connection: close\r\n\r\n{}";
        ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(c);
    }
    int fd_{-1};
    int port_{0};
    std::thread thread_;
};

// Every route is registered before start(), and each case talks to this server through the
// fixture's url().
class HttpClientTest : public nettest::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            base::Value params = base::Value::object();
            // The echo puts httplib's params, meaning the query and a form-encoded body alike,
            // into one JSON object, together with the method, the raw body and the Cookie header.
            for (const auto& [k, v] : req.params)
                params[k] = v;
            base::Value out = {{"method", req.method},
                               {"body", req.body},
                               {"params", params},
                               {"cookie", req.get_header_value("Cookie")}};
            res.set_content(out.dump(), "application/json");
        };
        server().Get("/echo", echo);
        server().Post("/echo", echo);
        // The route lambda captures by value because it outlives this helper's arguments.
        auto fixed = [this](const std::string& path, int status, const std::string& body,
                            const std::string& type) {
            server().Get(path, [=](const httplib::Request&, httplib::Response& res) {
                res.status = status;
                res.set_content(body, type);
            });
        };
        fixed("/string", 200, "\"hello\"", "application/json");
        // These content types are not application/json, yet SuccessRule expects both answers to be
        // accepted.
        fixed("/number", 200, "42", "text/javascript; charset=utf-8");
        fixed("/object", 200, "{\"code\":\"0\"}", "text/json");
        fixed("/empty", 200, "", "application/json");
        fixed("/blank", 200, " ", "application/json");
        // Both bodies hold "body-text", so the failure case can check that the body never leaks
        // into an error description.
        fixed("/401", 401, "{\"secret\":\"body-text\"}", "application/json");
        fixed("/500", 500, "{\"secret\":\"body-text\"}", "application/json");
        fixed("/html", 200, "<html>body-text</html>", "text/html");
        fixed("/broken", 200, "{\"secret\": body-text", "application/json");
        // The answer is held for 1.5 s, longer than the 0.3 timeout the timeout cases set.
        server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(1500ms);
            res.set_content("{}", "application/json");
        });
        start();
    }
};

// "TOKEN" replaces the earlier "token" at the earlier one's place and under its spelling, so no
// "TOKEN:" line goes out. The empty value is sent as "empty:" with no space after the colon.
TEST_F(HttpClientTest, HeaderFieldsGoOutInOrderWithLaterReplacingEarlierAndEmptyValuesKept) {
    RawServer raw;
    Outcome out = sendAndWait(HttpClient::shared(), Method::Post, raw.url("/x"), {},
                              {{"first", "1"},
                               {"token", "old"},
                               {"deviceId", "D-1"},
                               {"TOKEN", "new"},
                               {"empty", ""},
                               {"Request-From", "iOSApp"}});
    ASSERT_TRUE(out.success);
    // Only the case's own names are kept, so headers the client adds by itself, such as Host, do
    // not affect the comparison.
    std::vector<std::string> ours;
    for (const auto& l : raw.lines)
        for (const char* name : {"first:", "token:", "TOKEN:", "deviceId:", "empty:", "Request-From:"})
            if (l.rfind(name, 0) == 0) ours.push_back(l);
    EXPECT_EQ(ours, (std::vector<std::string>{"first: 1", "token: new", "deviceId: D-1",
                                              "empty:", "Request-From: iOSApp"}));
    // No parameters: an empty body, never anything read from stdin.
    EXPECT_EQ(raw.body, "");
    EXPECT_NE(std::find(raw.lines.begin(), raw.lines.end(), "Content-Length: 0"), raw.lines.end());
}

// The values hold '+', '/', '=', '&', '%', a space and non-ASCII text, and each must survive both
// a form body (POST) and a query string (GET).
TEST_F(HttpClientTest, FormAndQueryValuesArriveIntact) {
    net::Fields params = {{"password", "q+8/vX2=="}, {"name", "张三 & co=1"}, {"pct", "100%"}};
    for (Method m : {Method::Post, Method::Get}) {
        Outcome out = sendAndWait(HttpClient::shared(), m, url("/echo"), params);
        ASSERT_TRUE(out.success) << out.error.description;
        EXPECT_EQ(base::text(out.answer["params"], "password"), "q+8/vX2==");
        EXPECT_EQ(base::text(out.answer["params"], "name"), "张三 & co=1");
        EXPECT_EQ(base::text(out.answer["params"], "pct"), "100%");
    }
    // Each UTF-8 byte is percent-encoded, so "张" becomes %E5%BC%A0. A space becomes %20 rather
    // than '+', and the pairs keep their given order.
    EXPECT_EQ(HttpClient::formEncode(params),
              "password=q%2B8%2FvX2%3D%3D&name=%E5%BC%A0%E4%B8%89%20%26%20co%3D1&pct=100%25");
}

TEST_F(HttpClientTest, SuccessRule) {
    struct Case {
        const char* path;
        bool fragments;
        base::Value answer;
    };
    // With `fragments` set, the shared client is used, and it accepts a bare string or number. The
    // transfer client is tested here only with an object and an empty body. An empty or blank body
    // succeeds with a null answer.
    const Case cases[] = {
        {"/string", true, "hello"},          {"/number", true, 42},     {"/object", true, {{"code", "0"}}},
        {"/object", false, {{"code", "0"}}}, {"/empty", true, nullptr}, {"/blank", true, nullptr},
        {"/empty", false, nullptr},
    };
    for (const auto& c : cases) {
        HttpClient& client = c.fragments ? HttpClient::shared() : HttpClient::transfer();
        Outcome out = sendAndWait(client, Method::Get, url(c.path));
        EXPECT_TRUE(out.success) << c.path;
        EXPECT_EQ(out.status, 200) << c.path;
        EXPECT_EQ(out.answer, c.answer) << c.path;
    }
}

TEST_F(HttpClientTest, FailuresCarryStatusAndFixedDescription) {
    struct Case {
        std::string url;
        bool fragments;
        int64_t status;
        ErrorKind kind;
    };
    // A port that refuses: bound and closed again.
    int closedPort = 0;
    {
        // A socket is bound to a free loopback port and closed without listening, so a connection
        // to that port is refused.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        closedPort = ntohs(addr.sin_port);
        ::close(fd);
    }
    // Failures that happen before any answer report status 0. Content-type and JSON failures keep
    // the 200 the server sent.
    const Case cases[] = {
        {url("/401"), true, 401, ErrorKind::BadStatus},
        {url("/500"), true, 500, ErrorKind::BadStatus},
        {url("/html"), true, 200, ErrorKind::UnacceptableContentType},
        {url("/broken"), true, 200, ErrorKind::NotJson},
        {url("/string"), false, 200, ErrorKind::NotJson}, // no fragments on the transfer client
        {"https://127.0.0.1:" + std::to_string(closedPort) + "/x", true, 0, ErrorKind::CannotConnect},
        {"ftp://127.0.0.1/x", true, 0, ErrorKind::BadAddress},
        {"https://no-such-host.invalid/x", true, 0, ErrorKind::HostNotFound},
    };
    for (const auto& c : cases) {
        Outcome out =
            sendAndWait(c.fragments ? HttpClient::shared() : HttpClient::transfer(), Method::Get, c.url);
        ASSERT_FALSE(out.success) << c.url;
        EXPECT_EQ(out.status, c.status) << c.url;
        EXPECT_EQ(out.error.kind, c.kind) << c.url;
        // The description is the fixed text for its kind, never taken from the answer's body.
        EXPECT_EQ(out.error.description, net::Error::describe(c.kind));
        EXPECT_FALSE(out.error.description.empty());
        EXPECT_EQ(out.error.description.find("body-text"), std::string::npos);
    }
}

TEST_F(HttpClientTest, TimeOutFailsWithStatusZero) {
    base::Settings::shared().setOverride("requestTimeout", 0.3);
    Outcome out = sendAndWait(HttpClient::shared(), Method::Get, url("/slow"));
    EXPECT_FALSE(out.success);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.error.kind, ErrorKind::TimedOut);
}

// Transfers move on the main loop's turns, and their time-out is real time: a test's manual clock
// neither holds it back nor brings it on.
TEST_F(HttpClientTest, TimeOutRunsOnRealTimeWhateverTheAppClock) {
    auto& loop = base::RunLoop::main();
    // The manual clock replaces the loop's clock for this case only and is reset at the end.
    loop.setClock(std::make_shared<base::ManualClock>());
    base::Settings::shared().setOverride("requestTimeout", 0.3);
    Outcome out;
    HttpClient::shared().send(
        Method::Get, url("/slow"), {}, {},
        [&](int64_t, const base::Value&) {
            out = {true, true, 200, {}, {}};
        },
        [&](int64_t status, const net::Error& error) {
            out = {true, false, status, {}, error};
        });
    // Moving the app clock by an hour does not fire the 0.3 timeout: the request is still open
    // afterwards and fails only after real time has passed.
    loop.advance(3600);
    EXPECT_FALSE(out.done);
    EXPECT_TRUE(loop.runUntil([&] { return out.done; }, 10));
    EXPECT_EQ(out.error.kind, ErrorKind::TimedOut);
    // The loop's own time stays where the manual clock was left, so waiting for the timeout did
    // not move it.
    EXPECT_EQ(loop.now(), 3600);
    loop.setClock(nullptr);
}

TEST_F(HttpClientTest, TlsIsRefusedWithoutTheCaSetting) {
    // With an empty caFile, the request to the fixture's server ends as a TlsFailure with status
    // 0, before any status line arrives.
    base::Settings::shared().setOverride("caFile", "");
    Outcome out = sendAndWait(HttpClient::shared(), Method::Get, url("/string"));
    EXPECT_FALSE(out.success);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.error.kind, ErrorKind::TlsFailure);
}

// Each entry of /proc/self/task is one thread of this process.
size_t threadCount() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// The main loop drives every transfer itself: no thread is started for them.
TEST_F(HttpClientTest, ManyRequestsInFlightEachGetTheirOwnAnswerOnTheMainThread) {
    constexpr int count = 24;
    // One request is sent first, so the server's worker threads already exist when the baseline
    // count is taken.
    ASSERT_TRUE(sendAndWait(HttpClient::shared(), Method::Get, url("/echo")).success); // server's pool up
    const size_t threads = threadCount();
    size_t mostThreads = threads;
    // An unset optional marks a request that was never answered, which an empty string could not
    // tell apart from an empty answer.
    std::vector<std::optional<std::string>> answers(count);
    int finished = 0;
    auto mainThread = std::this_thread::get_id();
    bool allOnMain = true;
    for (int i = 0; i < count; ++i) {
        HttpClient::shared().send(
            Method::Get, url("/echo"), {{"i", std::to_string(i)}}, {},
            [&, i](int64_t, const base::Value& answer) {
                allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                answers[i] = base::text(answer["params"], "i");
                ++finished;
            },
            [&](int64_t, const net::Error&) { ++finished; });
    }
    // The thread count is sampled at every poll, so `mostThreads` records the peak while transfers
    // are running.
    ASSERT_TRUE(waitFor([&] {
        mostThreads = std::max(mostThreads, threadCount());
        return finished == count;
    }));
    EXPECT_EQ(mostThreads, threads);
    EXPECT_TRUE(allOnMain);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(answers[i], std::to_string(i));
}

// A host that moves a manual clock lets answers land first: a request counts until its handler ran,
// whether it was refused at once, answered, or downloaded.
TEST_F(HttpClientTest, RequestsCountAsUnansweredUntilTheirHandlerRan) {
    EXPECT_EQ(HttpClient::unansweredRequests(), 0u);
    int done = 0;
    auto succeeded = [&](int64_t, const base::Value&) { ++done; };
    auto failed = [&](int64_t, const net::Error&) { ++done; };
    HttpClient::shared().send(Method::Get, url("/echo"), {}, {}, succeeded, failed);
    // A request refused at once, like this ftp one, still counts as unanswered until its failure
    // handler runs on a later loop turn.
    HttpClient::shared().send(Method::Get, "ftp://127.0.0.1/x", {}, {}, succeeded, failed);
    HttpClient::transfer().download(
        url("/echo"), dataDir_ / "downloads", nullptr, [&](const std::filesystem::path&) { ++done; }, failed);
    // Three requests count right after sending, before the loop has taken any turn.
    EXPECT_EQ(HttpClient::unansweredRequests(), 3u);
    ASSERT_TRUE(waitFor([&] { return done == 3; }));
    EXPECT_EQ(HttpClient::unansweredRequests(), 0u);
}

// Once every answer is in, the client leaves the loop nothing to watch, so a host may sleep on its
// own events (the desktop host turns the loop on sockets only while this holds).
TEST_F(HttpClientTest, AnIdleClientLeavesTheLoopNothingToWatch) {
    auto& loop = base::RunLoop::main();
    bool done = false;
    HttpClient::shared().send(
        Method::Get, url("/echo"), {}, {}, [&](int64_t, const base::Value&) { done = true; },
        [&](int64_t, const net::Error&) { done = true; });
    // While a request is open, the loop has something to watch.
    EXPECT_TRUE(loop.watchesIo());
    ASSERT_TRUE(waitFor([&] { return done; }));
    // Once the answer is in, the loop may need a few more turns before it stops watching, hence
    // the two-second wait rather than a direct check.
    EXPECT_TRUE(loop.runUntil([&] { return !loop.watchesIo(); }, 2));
}

} // namespace
