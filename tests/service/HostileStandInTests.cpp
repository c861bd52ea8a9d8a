// Hostile-cost rows of the stand-in, this round: clients that send large bodies slowly, and a client
// that asks for codes and guesses them for as long as it likes. Each row asserts what the service
// did (connections a worker held, requests served, bytes of bodies held, codes sent and guesses
// weighed), never how long it took. (The transfer rows of the same round are in
// tests/hostile/HostileTransferTest.cpp.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include "ConnectionGate.h"
#include "Eventually.h"
#include "HttpsClient.h"
#include "ServiceWithClock.h"
#include "service/TestService.h"

using servicetest::Answer;
using servicetest::eventually;
using servicetest::HttpsClient;
using testsupport::TestService;

namespace {

using Clock = std::chrono::steady_clock;

// A TLS connection whose bytes and their pace are the test's.
class PacedTlsClient {
public:
    explicit PacedTlsClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
        ctx_ = SSL_CTX_new(TLS_client_method());
        ssl_ = SSL_new(ctx_);
        SSL_set_fd(ssl_, fd_);
        ready_ = SSL_connect(ssl_) == 1;
    }
    ~PacedTlsClient() {
        if (ssl_) SSL_free(ssl_);
        if (ctx_) SSL_CTX_free(ctx_);
        if (fd_ >= 0) ::close(fd_);
    }
    bool ready() const { return ready_; }
    // Ends the connection under a thread blocked writing to it.
    void shutDown() { ::shutdown(fd_, SHUT_RDWR); }
    bool send(const std::string& bytes) {
        return SSL_write(ssl_, bytes.data(), int(bytes.size())) == int(bytes.size());
    }
    // What arrives within `seconds`, up to `until` in it or the connection's end.
    std::string read(double seconds, const std::string& until) {
        std::string out;
        char buffer[4096];
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (out.find(until) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || (SSL_pending(ssl_) == 0 && ::poll(&p, 1, int(left)) <= 0)) break;
            const int n = SSL_read(ssl_, buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, size_t(n));
        }
        return out;
    }

private:
    int fd_{-1};
    SSL_CTX* ctx_{nullptr};
    SSL* ssl_{nullptr};
    bool ready_{false};
};

// Joins the threads it was given when it goes, also when an assertion ends the test early.
struct Joined {
    std::vector<std::thread> threads;
    std::function<void()> beforeJoin;
    ~Joined() {
        if (beforeJoin) beforeJoin();
        for (auto& t : threads)
            if (t.joinable()) t.join();
    }
};

std::string head(size_t length, const std::string& extra = "") {
    // Not a form: the server reads forms of a few kilobytes only, and these bodies are larger.
    return "POST /appUserCorrelation/login.app HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
           "application/octet-stream\r\nContent-Length: " +
           std::to_string(length) + "\r\n" + extra + "\r\n";
}

} // namespace

// Case 10. Thirty-two connections each sending a large body slowly held every worker for the
// request's ten seconds (the worker read a body past 64 KiB itself), and honest clients waited.
// The gate reads bodies now, as it reads heads: while 32 bodies of a megabyte arrive a kilobyte at
// a time, honest requests are answered one by one, each the only one a worker holds; bodies sent
// fast by many clients at once are held within the gate's budget, read a slice a round after the
// handshakes and heads, so honest requests are answered within their time-outs on a busy machine
// too; and a body that arrives whole, in pieces, in chunks or after "100 Continue", is served.
TEST(HostileStandIn, Case10_SlowBodiesHoldNoWorker) {
    std::signal(SIGPIPE, SIG_IGN);
    TestService svc([](service::Options& o) { o.requestTimeoutSeconds = 60; });
    std::vector<std::unique_ptr<PacedTlsClient>> slow;
    for (int i = 0; i < 32; ++i) {
        auto c = std::make_unique<PacedTlsClient>(svc.port());
        ASSERT_TRUE(c->ready()) << i;
        ASSERT_TRUE(c->send(head(1u << 20) + "userAccount="));
        slow.push_back(std::move(c));
    }
    std::atomic<bool> stop{false};
    {
        // A kilobyte at a time, never the whole body, however long the honest requests take.
        Joined dribble;
        dribble.beforeJoin = [&] { stop = true; };
        dribble.threads.emplace_back([&] {
            const std::string piece(1024, 'a');
            for (int sent = 0; !stop && sent < 1000; ++sent) {
                for (auto& c : slow)
                    c->send(piece);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        HttpsClient honest(svc.port());
        int answered = 0;
        for (int i = 0; i < 20; ++i)
            answered += honest.post("/appIndex/getBanner.app").code() == "0";
        EXPECT_EQ(answered, 20);
    }
    auto stats = svc.service().connectionStats();
    EXPECT_EQ(stats.mostServing, 1u) << "a slow body held a worker";
    EXPECT_EQ(stats.requests, 20u);
    slow.clear();

    // Eighty clients sending 8 MB bodies as fast as they can: what the gate holds of them stays
    // within its budget (plus a piece each), it reads them a slice a round, more of them than a
    // round takes, and honest requests, each on a new connection, are still answered.
    const service::GateLimits limits;
    ASSERT_GT(80u, limits.bodiesPerRound);
    std::vector<std::unique_ptr<PacedTlsClient>> fast;
    for (int i = 0; i < 80; ++i) {
        fast.push_back(std::make_unique<PacedTlsClient>(svc.port()));
        ASSERT_TRUE(fast.back()->ready());
    }
    {
        Joined senders;
        // The senders' writes fail once their connections are gone.
        senders.beforeJoin = [&] {
            for (auto& c : fast)
                c->shutDown();
        };
        for (auto& c : fast)
            senders.threads.emplace_back([&c] {
                if (!c->send(head(8u << 20))) return;
                const std::string piece(64u << 10, 'b');
                for (int i = 0; i < 64 && c->send(piece); ++i) {
                }
            });
        EXPECT_EQ(HttpsClient(svc.port()).post("/appIndex/getBanner.app").code(), "0");
        ASSERT_TRUE(eventually(
            [&] { return svc.service().connectionStats().mostBodyBytes >= limits.maxGateBodies / 2; }));
        EXPECT_EQ(HttpsClient(svc.port()).post("/appIndex/getBanner.app").code(), "0");
    }
    fast.clear();
    stats = svc.service().connectionStats();
    EXPECT_LE(stats.mostBodyBytes, limits.maxGateBodies + (16u << 10) * 80);
    EXPECT_GT(stats.rounds, 0u);
    EXPECT_LE(stats.mostBodyReadAtOnce, limits.bodySlice);
    EXPECT_LE(stats.mostBodyReadInARound, limits.bodiesPerRound * limits.bodySlice);

    // Bodies that arrive whole are served: in pieces past the short bound, in chunks, and after the
    // gate asked for one with "100 Continue" (asked once).
    const std::string form = "userAccount=x&userPassword=" + std::string(200u << 10, 'p');
    struct Case {
        const char* name;
        std::string request;
        bool continues;
    };
    std::string chunked = "POST /appUserCorrelation/login.app HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                          "application/octet-stream\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (size_t at = 0; at < form.size(); at += 50000) {
        const std::string part = form.substr(at, 50000);
        char size[16];
        std::snprintf(size, sizeof size, "%zx", part.size());
        chunked += std::string(size) + ";ext=1\r\n" + part + "\r\n";
    }
    chunked += "0\r\n\r\n";
    const std::vector<Case> cases = {
        {"in pieces", head(form.size()) + form, false},
        {"in chunks", chunked, false},
        {"after 100 Continue", head(form.size(), "Expect: 100-continue\r\n"), true},
    };
    const size_t readBefore = svc.service().connectionStats().bodiesRead;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PacedTlsClient client(svc.port());
        ASSERT_TRUE(client.ready());
        for (size_t at = 0; at < c.request.size(); at += 30000) {
            ASSERT_TRUE(client.send(c.request.substr(at, 30000)));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::string answer;
        if (c.continues) {
            answer = client.read(120, "\r\n\r\n");
            ASSERT_EQ(answer.rfind("HTTP/1.1 100 Continue\r\n\r\n", 0), 0u) << answer;
            ASSERT_TRUE(client.send(form));
            answer = answer.substr(answer.find("\r\n\r\n") + 4);
        }
        answer += client.read(120, "}");
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);
        EXPECT_NE(answer.find("\"code\":\"1\""), std::string::npos) << answer.substr(0, 300);
        EXPECT_EQ(answer.find("100 Continue"), std::string::npos);
    }
    EXPECT_EQ(svc.service().connectionStats().bodiesRead, readBefore + cases.size());
    EXPECT_EQ(svc.requests("/appUserCorrelation/login.app").size(), cases.size());
}

namespace {

// A road that asks for a code and one that uses it.
struct AskAndUse {
    const char* name;
    std::function<Answer(HttpsClient&)> ask;
    std::function<Answer(HttpsClient&, const std::string& code)> use;
};

std::vector<AskAndUse> askAndUseRoads() {
    const std::string phone = TestService::kDemoPhone;
    const std::string password = TestService::des("new12345");
    const std::string pay = TestService::des(TestService::kDemoTradePassword);
    auto resetCode = [phone](HttpsClient& c) {
        return c.post("/appUserCorrelation/getSMSVerifyCodeForReset.app", {{"userPhone", phone}});
    };
    // The recharge's order comes with its code.
    auto order = std::make_shared<std::pair<std::string, std::string>>();
    return {
        {"password reset", resetCode,
         [phone, password](HttpsClient& c, const std::string& code) {
             return c.post("/appUserCorrelation/resetPassWord.app", {{"userPhone", phone},
                                                                     {"userPassword", password},
                                                                     {"userPassword2", password},
                                                                     {"phoneCode", code}});
         }},
        {"registration",
         [](HttpsClient& c) {
             return c.post("/appUserCorrelation /getSMSVerifyCodeOfMobile.app",
                           {{"mobile", "13700137000"}, {"contentType", "sms注册"}});
         },
         [password](HttpsClient& c, const std::string& code) {
             return c.post("/appUserCorrelation/register.app", {{"mobile", "13700137000"},
                                                                {"password", password},
                                                                {"enterPassword", password},
                                                                {"verify", code}});
         }},
        {"phone step before a new password",
         [phone](HttpsClient& c) {
             return c.post("/appUserCorrelation /getSMSVerifyCodeOfMobile.app", {{"mobile", phone}});
         },
         [phone](HttpsClient& c, const std::string& code) {
             return c.post("/appUserAccount/updatePassword.app", {{"mobile", phone}, {"verify", code}});
         }},
        {"e-mail binding",
         [](HttpsClient& c) {
             return c.post("/appUserAccount/verifyEmail.app", {{"email", "zw@example.com"}});
         },
         [](HttpsClient& c, const std::string& code) {
             return c.post("/appUserAccount/getcheckEmail.app",
                           {{"email", "zw@example.com"}, {"rand", code}});
         }},
        {"recharge",
         [order](HttpsClient& c) {
             Answer a = c.post("/appUserAccount/fyApiRechargesendSms.app",
                               {{"rechargeMoney", "1000"}, {"rechargeFee", "2.00"}});
             const auto& o = base::entry(a.result(), "result");
             if (a.code() == "0") *order = {base::text(o, "orderId"), base::text(o, "signpay")};
             return a;
         },
         [order](HttpsClient& c, const std::string& code) {
             return c.post(
                 "/appUserAccount/fyApiRecharge.app",
                 {{"smsCode", code}, {"signpay", order->second}, {"rechargeSerialNo", order->first}});
         }},
        {"withdrawal", resetCode,
         [phone, pay](HttpsClient& c, const std::string& code) {
             return c.post(
                 "/appUserAccount/applyWithDraw.app",
                 {{"cashTotal", "1000"}, {"payPassword", pay}, {"verify", code}, {"mobile", phone}});
         }},
    };
}

const char* kAskedTooOften = "验证码获取过于频繁，请60分钟后再试";
const char* kGuessedTooOften = "验证码错误次数过多，请60分钟后再试";

} // namespace

// Case 11. A code could be asked for without limit, five guesses each: a random reset code was
// found after 1.68 million requests and the account taken over ("密码重置成功"). Codes are limited
// per account and hour now, on every road that uses one: five sent, ten wrong tries of them
// together; past either the service refuses, the right code included, and says how long to wait.
// An attacker asking and guessing all day has 240 guesses weighed of a million codes.
TEST(HostileStandIn, Case11_CodesAreLimitedPerAccountAndHourOnEveryRoad) {
    for (const auto& road : askAndUseRoads()) {
        SCOPED_TRACE(road.name);
        ServiceWithClock s;
        HttpsClient c(s.svc.port());
        ASSERT_TRUE(c.login(TestService::kDemoPhone, TestService::kDemoPassword));
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(road.ask(c).code(), "0") << i;
        Answer refused = road.ask(c);
        EXPECT_EQ(refused.code(), "1");
        EXPECT_EQ(refused.message(), kAskedTooOften);
        // An hour on: ten wrong tries across two codes, and the eleventh try, the right code of a
        // third, is refused.
        s.advanceSeconds(61 * 60);
        ASSERT_TRUE(c.login(TestService::kDemoPhone, TestService::kDemoPassword)); // the session aged out
        for (int code = 0; code < 2; ++code) {
            ASSERT_EQ(road.ask(c).code(), "0");
            for (int i = 0; i < 5; ++i)
                EXPECT_NE(road.use(c, "11111" + std::to_string(i)).code(), "0");
        }
        ASSERT_EQ(road.ask(c).code(), "0");
        Answer right = road.use(c, TestService::kCode);
        EXPECT_EQ(right.message(), kGuessedTooOften);
        // An hour on, the owner's code works.
        s.advanceSeconds(61 * 60);
        ASSERT_TRUE(c.login(TestService::kDemoPhone, TestService::kDemoPassword));
        ASSERT_EQ(road.ask(c).code(), "0");
        Answer owner = road.use(c, TestService::kCode);
        EXPECT_EQ(owner.code(), "0") << owner.message();
    }

    // A day of asking and guessing as fast as the service answers, ten rounds an hour.
    ServiceWithClock s;
    HttpsClient attacker(s.svc.port());
    size_t sent = 0, weighed = 0;
    for (int hour = 0; hour < 24; ++hour) {
        for (int round = 0; round < 10; ++round) {
            sent += attacker
                        .post("/appUserCorrelation/getSMSVerifyCodeForReset.app",
                              {{"userPhone", TestService::kDemoPhone}})
                        .code() == "0";
            for (int guess = 0; guess < 5; ++guess) {
                const std::string password = TestService::des("taken123");
                Answer a = attacker.post(
                    "/appUserCorrelation/resetPassWord.app",
                    {{"userPhone", TestService::kDemoPhone},
                     {"userPassword", password},
                     {"userPassword2", password},
                     {"phoneCode", "1" + std::to_string(100000 + hour * 100 + round * 5 + guess)}});
                ASSERT_NE(a.code(), "0");
                weighed += a.message().find("次数过多") == std::string::npos;
            }
            s.advanceSeconds(6 * 60);
        }
    }
    EXPECT_LE(sent, 24u * 5);
    EXPECT_LE(weighed, 24u * 10);
    // The owner still logs in with the password the account had.
    HttpsClient owner(s.svc.port());
    EXPECT_TRUE(owner.login(TestService::kDemoPhone, TestService::kDemoPassword));
}
