// The stand-in under clients that misbehave: text that is not UTF-8, a flood of uploads, sessions
// left open, clients that send a header line now and then, and what it keeps of an identity
// number and of its certificate authority.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "HttpsClient.h"
#include "ServiceProcess.h"
#include "base/Crypto.h"
#include "base/Sanitizers.h"
#include "process/RunProgram.h"
#include "service/TestService.h"
#include "tls/TestCertificates.h"

using servicetest::Answer;
using servicetest::HttpsClient;
using servicetest::kJpeg;
using testsupport::TestService;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* kNotUtf8 = "提交的内容含有无法识别的字符，请修改后重试";

std::map<std::string, std::string> address(const std::string& nickname, const std::string& name) {
    return {{"recivename", name},   {"province", "北京市"},    {"city", "北京市"},
            {"area", "东城区"},     {"street", "东长安街1号"}, {"postnumber", "100010"},
            {"tel", "13900139000"}, {"nickname", nickname},    {"mainaddress", "0"}};
}

// A user name, an address and a real name that are not UTF-8 used to be stored and then broke
// every later answer for the user with a 500, for good. They are refused before any endpoint sees
// them, so nothing is stored: the same user can still set a proper name once.
TEST(BadClients, TextThatIsNotUtf8IsRefusedAtTheDoorAndNothingIsStored) {
    TestService svc;
    HttpsClient c(svc.port());
    ASSERT_TRUE(c.login(TestService::kNewUserPhone, TestService::kDemoPassword));
    struct Case {
        const char* name;
        std::string path;
        std::map<std::string, std::string> form;
    };
    const std::vector<Case> cases = {
        {"invalid bytes in a user name",
         "/appUserAccount/changeUserAccount.app",
         {{"userAccount", "ab\xFF\xFE"
                          "cd"}}},
        {"a cut-off character in an address", "/appUserCenter/addUserPostaddress.app",
         address("家", "李\xE6\x98")},
        {"an overlong slash in a real name",
         "/appUserCenter/realNameCheck.app",
         {{"userRealname", "李\xC0\xAF明"}, {"cardNumber", "110101199001011234"}}},
        {"a lone surrogate in an address's nickname", "/appUserCenter/addUserPostaddress.app",
         address("家\xED\xA0\x80", "李明")},
        {"a field name that is not UTF-8",
         "/appUserAccount/changeUserAccount.app",
         {{"userAccount", "lisi2024"}, {"x\xFF", "1"}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Answer a = c.post(k.path, k.form);
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.code(), "1");
        EXPECT_EQ(a.message(), kNotUtf8);
        // Every later answer for the user still works.
        EXPECT_EQ(c.post("/appUserAccount/accountIndex.app").code(), "0");
        EXPECT_EQ(c.post("/appUserCenter/getUserPostaddresses.app").code(), "0");
    }
    svc.service().withApi([](service::Api& api) {
        const service::Value& user = *api.store.user(TestService::kNewUserPhone);
        EXPECT_TRUE(user["addresses"].empty());
        EXPECT_NE(base::text(user, "nameStatus"), "2");
    });
    // Chinese and characters beyond the basic plane are UTF-8 and pass.
    EXPECT_EQ(c.post("/appUserCenter/addUserPostaddress.app", address("家🏠", "李明")).code(), "0");
    Answer named = c.post("/appUserAccount/changeUserAccount.app", {{"userAccount", "李四lisi"}});
    EXPECT_EQ(named.code(), "0") << named.message();
}

// The running service keeps no request at all; tests get them kept, but only up to a size, so a
// flood of uploads (which need no login) cannot grow the process for good.
TEST(BadClients, RequestsAreKeptOnlyWhenAskedAndOnlyUpToALimit) {
    {
        TestService svc([](service::Options& o) { o.recordRequests = false; });
        HttpsClient c(svc.port());
        EXPECT_EQ(c.upload("/appUserAccount/headPhoto.app", "file", kJpeg + std::string(100000, 'x')).status,
                  401);
        EXPECT_EQ(c.post("/appIndex/getBanner.app").code(), "0");
        EXPECT_TRUE(svc.requests().empty());
        // A body past the service's 8 MB is refused whole, before any endpoint sees it.
        EXPECT_EQ(
            c.upload("/appUserAccount/headPhoto.app", "file", kJpeg + std::string(8u << 20, 'x')).status,
            413);
    }
    constexpr size_t kLimit = 1u << 20;
    constexpr size_t kUpload = 300u << 10;
    TestService svc([](service::Options& o) { o.recordLimitBytes = kLimit; });
    HttpsClient c(svc.port());
    for (char fill = 'a'; fill < 'a' + 8; ++fill) {
        EXPECT_EQ(
            c.upload("/appUserAccount/headPhoto.app", "file", kJpeg + std::string(kUpload, fill)).status,
            401);
    }
    auto kept = svc.requests();
    size_t bytes = 0;
    for (const auto& r : kept) {
        for (const auto& f : r.files)
            bytes += f.content.size();
    }
    EXPECT_LE(bytes, kLimit);
    ASSERT_GE(kept.size(), 2u);
    EXPECT_LT(kept.size(), 8u);
    // The newest are kept, in order.
    ASSERT_EQ(kept.back().files.size(), 1u);
    EXPECT_EQ(kept.back().files[0].content.back(), 'h');
    EXPECT_EQ(kept[kept.size() - 2].files[0].content.back(), 'g');
    svc.clearRequests();
    EXPECT_EQ(c.post("/appIndex/getBanner.app").code(), "0");
    EXPECT_EQ(svc.requests().size(), 1u);
}

// A session ends after half an hour unused, by its cookie as by its token; each use starts that
// half hour again. Sessions left behind go when the next one opens.
TEST(BadClients, SessionsExpireWhenLeftUnused) {
    auto offset = std::make_shared<std::atomic<int64_t>>(0); // seconds the service's clock is ahead
    TestService svc([offset](service::Options& o) {
        o.clock = [offset] { return Clock::now() + std::chrono::seconds(offset->load()); };
    });
    auto advanceMinutes = [&](int minutes) { *offset += minutes * 60; };
    HttpsClient byCookie(svc.port());
    ASSERT_TRUE(byCookie.login(TestService::kDemoPhone, TestService::kDemoPassword));
    HttpsClient byToken(svc.port());
    ASSERT_TRUE(byToken.login(TestService::kDemoPhone, TestService::kDemoPassword));
    byToken.cookie.clear();
    const char* path = "/appUserAccount/accountIndex.app";
    for (int i = 0; i < 3; ++i) {
        advanceMinutes(29);
        EXPECT_EQ(byCookie.post(path).code(), "0");
        EXPECT_EQ(byToken.post(path).code(), "0");
    }
    advanceMinutes(31);
    EXPECT_EQ(byCookie.post(path).status, 401);
    EXPECT_EQ(byToken.post(path).status, 401);

    for (int i = 0; i < 5; ++i) {
        HttpsClient c(svc.port());
        ASSERT_TRUE(c.login(TestService::kDemoPhone, TestService::kDemoPassword));
    }
    advanceMinutes(31);
    HttpsClient last(svc.port());
    ASSERT_TRUE(last.login(TestService::kDemoPhone, TestService::kDemoPassword));
    size_t sessions = 0;
    svc.service().withApi([&](service::Api& api) { sessions = api.sessionCount(); });
    EXPECT_EQ(sessions, 1u);
    EXPECT_EQ(last.post(path).code(), "0");
}

// A TLS connection to the service that sends the start of a request and then one header line now
// and then, as a slow or hostile client does. It never blocks: after the handshake its socket is
// non-blocking, so seeing whether the service has cut it off never waits (a blocking read would
// stop the client sending, and the library's own read time-out would then cut it, deadline or
// not).
class SlowClient {
public:
    explicit SlowClient(
        int port, const std::string& start = "POST /appIndex/getBanner.app HTTP/1.1\r\nHost: 127.0.0.1\r\n") {
        begun_ = Clock::now();
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        ctx_ = SSL_CTX_new(TLS_client_method());
        ssl_ = SSL_new(ctx_);
        SSL_set_fd(ssl_, fd_);
        connected_ =
            ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && SSL_connect(ssl_) == 1;
        // The service's deadline for this connection began before its handshake ended.
        handshaken_ = Clock::now();
        connected_ =
            connected_ && ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK) == 0 && send(start);
    }
    ~SlowClient() {
        SSL_free(ssl_);
        SSL_CTX_free(ctx_);
        ::close(fd_);
    }
    bool connected() const { return connected_; }
    bool send(const std::string& text) {
        for (int tries = 0; tries < 100; ++tries) {
            ERR_clear_error();
            int n = SSL_write(ssl_, text.data(), static_cast<int>(text.size()));
            if (n > 0) return true;
            if (SSL_get_error(ssl_, n) != SSL_ERROR_WANT_WRITE) return false;
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
        return false;
    }
    // Whether the service has closed the connection (it sends no answer to half a request). Reads
    // what has come (a session ticket, say) without waiting: "would block" means still open.
    bool closedByService() {
        char buffer[256];
        for (;;) {
            ERR_clear_error();
            int n = SSL_read(ssl_, buffer, sizeof buffer);
            if (n > 0) continue;
            return SSL_get_error(ssl_, n) != SSL_ERROR_WANT_READ;
        }
    }
    // Whether an answer begins to arrive within `patience` (its bytes are read and dropped).
    bool answerArrives(Clock::duration patience) {
        const auto end = Clock::now() + patience;
        char buffer[4096];
        while (Clock::now() < end) {
            ERR_clear_error();
            int n = SSL_read(ssl_, buffer, sizeof buffer);
            if (n > 0) {
                // The rest of a short answer follows at once.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                closedByService();
                return true;
            }
            if (SSL_get_error(ssl_, n) != SSL_ERROR_WANT_READ) return false;
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, 10);
        }
        return false;
    }
    // When the connection was begun, and when its handshake had ended.
    Clock::time_point begun() const { return begun_; }
    Clock::time_point handshaken() const { return handshaken_; }

private:
    int fd_{-1};
    SSL_CTX* ctx_{nullptr};
    SSL* ssl_{nullptr};
    bool connected_{false};
    Clock::time_point begun_, handshaken_;
};

// How late after its deadline a cut may be seen: the client looks every 0.3 s, and a busy machine
// (or a sanitizer) adds its own delay. Generous, yet well short of the time each slow client goes
// on sending: a connection the service never cut is told from one cut late.
constexpr std::chrono::seconds kCutMargin{5};

// Notes when slow clients were cut and checks each cut came after the deadline, within the margin,
// and was the service's cut at the deadline (not the end of a read that waited too long, as the
// HTTP library's own time-out would give).
class Cuts {
public:
    Cuts(TestService& svc, double deadlineSeconds)
        : svc_(svc), deadline_(std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(deadlineSeconds))) {}
    void cut(const SlowClient& c) {
        const auto now = Clock::now();
        std::lock_guard lock(mutex_);
        early_ = std::min(early_, now - c.begun());
        late_ = std::max(late_, now - c.handshaken());
        ++count_;
    }
    int count() const {
        std::lock_guard lock(mutex_);
        return count_;
    }
    void check() const {
        std::lock_guard lock(mutex_);
        using Ms = std::chrono::milliseconds;
        const auto ms = [](Clock::duration d) { return std::chrono::duration_cast<Ms>(d).count(); };
        ASSERT_GT(count_, 0);
        // Not before the deadline (counted from before the connection began) …
        EXPECT_GE(early_, deadline_) << "a client was cut after " << ms(early_) << " ms";
        // … and soon after it (counted from after the handshake ended, when the deadline had begun).
        EXPECT_LE(late_, deadline_ + kCutMargin) << "a client was cut only after " << ms(late_) << " ms";
        EXPECT_EQ(svc_.service().connectionStats().cutAtDeadline, size_t(count_));
    }

private:
    TestService& svc_;
    const Clock::duration deadline_;
    mutable std::mutex mutex_;
    Clock::duration early_ = Clock::duration::max();
    Clock::duration late_ = Clock::duration::zero();
    int count_ = 0;
};
// Sixteen clients sending a header line every little while held every worker and every later
// client waited. Now the others are served at once, and each slow client is cut off once its
// request has taken longer than the service allows.
TEST(BadClients, SlowClientsAreCutOffAndDoNotHoldUpOthers) {
    std::signal(SIGPIPE, SIG_IGN);
    constexpr double kDeadline = 3.0;
    TestService svc([](service::Options& o) { o.requestTimeoutSeconds = kDeadline; });
    constexpr int kSlow = 16;
    std::atomic<int> connected{0};
    std::atomic<int> cut{0};
    Cuts cuts(svc, kDeadline);
    std::atomic<bool> allCut{true};
    std::vector<std::thread> threads;
    for (int i = 0; i < kSlow; ++i) {
        threads.emplace_back([&, port = svc.port()] {
            SlowClient slow(port);
            if (!slow.connected()) {
                allCut = false;
                return;
            }
            ++connected;
            // A line every 0.3 s for up to 15 s: far longer than a request may take.
            for (int line = 0; line < 50; ++line) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                if (slow.closedByService() || !slow.send("X-Slow: " + std::to_string(line) + "\r\n")) {
                    cuts.cut(slow);
                    ++cut;
                    return;
                }
            }
            allCut = false;
        });
    }
    while (connected.load() < kSlow && allCut.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(connected.load(), kSlow);
    HttpsClient c(svc.port());
    EXPECT_EQ(c.post("/appIndex/getBanner.app").code(), "0");
    EXPECT_EQ(cut.load(), 0); // served while all sixteen still hold their connections
    // An answer that takes longer than a request may take to arrive is not cut off.
    svc.setFault("/appUserCorrelation/showPhone.app", service::Fault::delay(3.5));
    EXPECT_EQ(c.post("/appUserCorrelation/showPhone.app").status, 200);
    for (auto& t : threads)
        t.join();
    EXPECT_TRUE(allCut.load());
    EXPECT_EQ(cut.load(), kSlow);
    cuts.check();
    EXPECT_TRUE(svc.requests("/appIndex/getBanner.app").size() == 1u);
}

// Headers sent at once and then the body a byte at a time: the deadline used to stop once the
// headers were in, so such clients stayed for minutes and, many together, held every worker. The
// whole request, body included, must now arrive within the deadline.
TEST(BadClients, ClientsDrippingTheirBodyAreCutOffAndDoNotHoldUpOthers) {
    std::signal(SIGPIPE, SIG_IGN);
    constexpr double kDeadline = 2.0;
    TestService svc([](service::Options& o) { o.requestTimeoutSeconds = kDeadline; });
    constexpr int kSlow = 40;
    Cuts cuts(svc, kDeadline);
    const std::string head = "POST /appUserCorrelation/login.app HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 200\r\n\r\n";
    std::atomic<int> connected{0};
    std::atomic<int> cut{0};
    std::atomic<bool> allCut{true};
    std::vector<std::thread> threads;
    for (int i = 0; i < kSlow; ++i) {
        threads.emplace_back([&, port = svc.port()] {
            SlowClient slow(port, head);
            if (!slow.connected()) {
                allCut = false;
                return;
            }
            ++connected;
            // A byte every 0.3 s: the 200 bytes would take a minute.
            for (int byte = 0; byte < 200; ++byte) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                if (slow.closedByService() || !slow.send("a")) {
                    cuts.cut(slow);
                    ++cut;
                    return;
                }
                if (byte == 40) break; // 12 s: far past the deadline
            }
            allCut = false;
        });
    }
    while (connected.load() + (allCut.load() ? 0 : kSlow) < kSlow)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    HttpsClient c(svc.port());
    EXPECT_EQ(c.post("/appIndex/getBanner.app").code(), "0");
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(connected.load(), kSlow);
    EXPECT_TRUE(allCut.load());
    EXPECT_EQ(cut.load(), kSlow);
    cuts.check();
    EXPECT_TRUE(svc.requests("/appUserCorrelation/login.app").empty());
}

// After an answer a kept-alive connection may wait the keep-alive time for its next request, and
// then that request has the deadline again: a client dripping its next request is cut once both
// have passed, as one dripping its first is once the deadline has.
TEST(BadClients, AKeptAliveConnectionDrippingItsNextRequestIsCutOff) {
    std::signal(SIGPIPE, SIG_IGN);
    constexpr double kDeadline = 1.0;
    // The service's keep-alive time (service/Service.cpp).
    constexpr auto kKeepAlive = std::chrono::seconds(5);
    TestService svc([](service::Options& o) {
        o.requestTimeoutSeconds = kDeadline;
        o.keepAlive = true;
    });
    SlowClient slow(svc.port(),
                    "POST /appIndex/getBanner.app HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n");
    ASSERT_TRUE(slow.connected());
    ASSERT_TRUE(slow.answerArrives(std::chrono::seconds(10)));
    const auto answered = Clock::now();
    ASSERT_TRUE(slow.send("POST /appIndex/getBanner.app HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    bool cut = false;
    // A line every 0.3 s for up to 18 s.
    for (int line = 0; line < 60 && !cut; ++line) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cut = slow.closedByService() || !slow.send("X-Slow: " + std::to_string(line) + "\r\n");
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - answered);
    EXPECT_TRUE(cut) << "still open after " << took.count() << " ms";
    const auto deadline = std::chrono::duration_cast<std::chrono::milliseconds>(
        kKeepAlive + std::chrono::duration<double>(kDeadline));
    EXPECT_LE(took, deadline + kCutMargin);
    EXPECT_GE(took, kKeepAlive);
    EXPECT_EQ(svc.requests("/appIndex/getBanner.app").size(), 1u);
}

// Forty uploads of 5 MB left 415 MB resident for good: each large body, once freed, stayed with
// the allocator of the worker that read it. Resident memory now returns near its idle size.
TEST(BadClients, LargeUploadsDoNotLeaveTheServiceLarge) {
#if BREVANTO_ASAN
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine on purpose";
#else
    testsupport::ServiceProcess process;
    ASSERT_GT(process.port(), 0);
    HttpsClient c(process.port());
    ASSERT_EQ(c.post("/appIndex/getBanner.app").code(), "0");
    ASSERT_EQ(c.upload("/appUserAccount/headPhoto.app", "file", kJpeg).status, 401);
    const long idle = process.residentKb();
    ASSERT_GT(idle, 0);
    // Several clients at once, so that several workers read them.
    std::vector<std::thread> clients;
    for (int i = 0; i < 4; ++i) {
        clients.emplace_back([&process, i] {
            HttpsClient u(process.port());
            for (int n = 0; n < 10; ++n)
                EXPECT_EQ(u.upload("/appUserAccount/headPhoto.app", "file",
                                   kJpeg + std::string(5u << 20, char('a' + i)))
                              .status,
                          401);
        });
    }
    for (auto& t : clients)
        t.join();
    ASSERT_EQ(c.post("/appIndex/getBanner.app").code(), "0");
    const long after = process.residentKb();
    EXPECT_LT(after - idle, 40 * 1024) << "idle " << idle << " kB, after the uploads " << after << " kB";
#endif
}

// The identity number is kept as a salted PBKDF2 hash (its hidden digits are mostly a birth date:
// an unsalted SHA-256 of it falls in under a second), the demo user's in the data file too. The
// hash still finds a number that another account certified with.
TEST(BadClients, TheIdentityNumberIsKeptOnlyAsASaltedSlowHash) {
    TestService svc;
    const std::string third = "13700137000";
    svc.service().withApi([&](service::Api& api) {
        service::Api::setSecret(api.store.newUser(third), "password", TestService::kDemoPassword);
    });
    HttpsClient first(svc.port());
    ASSERT_TRUE(first.login(TestService::kNewUserPhone, TestService::kDemoPassword));
    const std::string number = "330102198805123413";
    Answer done =
        first.post("/appUserCenter/realNameCheck.app", {{"userRealname", "李明"}, {"cardNumber", number}});
    ASSERT_EQ(done.code(), "0") << done.message();

    HttpsClient second(svc.port());
    ASSERT_TRUE(second.login(third, TestService::kDemoPassword));
    Answer taken =
        second.post("/appUserCenter/realNameCheck.app", {{"userRealname", "王芳"}, {"cardNumber", number}});
    EXPECT_EQ(taken.code(), "1");
    EXPECT_EQ(taken.message(), "该身份证号已被其他账户认证");

    svc.service().withApi([&](service::Api& api) {
        const std::string demoNumber = "110101199003074578";
        const service::Value& user = *api.store.user(TestService::kNewUserPhone);
        const service::Value& demo = *api.store.user(TestService::kDemoPhone);
        for (const auto& [record, plain] :
             {std::pair{user.dump(), number}, std::pair{demo.dump(), demoNumber}}) {
            EXPECT_EQ(record.find(plain), std::string::npos);
            EXPECT_EQ(record.find(base::crypto::sha256Hex(plain)), std::string::npos);
        }
        EXPECT_EQ(base::text(user, "cardNumber"), "330102********3413");
        EXPECT_TRUE(service::Api::checkSecret(user, "cardFingerprint", number));
        EXPECT_TRUE(service::Api::checkSecret(demo, "cardFingerprint", demoNumber));
        EXPECT_NE(base::text(user, "cardFingerprintSalt"), base::text(demo, "cardFingerprintSalt"));
        EXPECT_EQ(base::text(*api.store.user(third), "nameStatus"), "0");
    });
}

// The permitted names of a CA's name constraint ("IP:..." and "DNS:..."), read with OpenSSL.
std::set<std::string> permittedNames(const std::string& caFile) {
    std::set<std::string> names;
    FILE* f = std::fopen(caFile.c_str(), "r");
    if (!f) return names;
    X509* ca = PEM_read_X509(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    if (!ca) return names;
    int critical = 0;
    auto* nc = static_cast<NAME_CONSTRAINTS*>(X509_get_ext_d2i(ca, NID_name_constraints, &critical, nullptr));
    if (nc && critical) {
        for (int i = 0; i < sk_GENERAL_SUBTREE_num(nc->permittedSubtrees); ++i) {
            GENERAL_NAME* name = sk_GENERAL_SUBTREE_value(nc->permittedSubtrees, i)->base;
            if (name->type == GEN_DNS) {
                names.insert("DNS:" + std::string(reinterpret_cast<const char*>(
                                                      ASN1_STRING_get0_data(name->d.dNSName)),
                                                  static_cast<size_t>(ASN1_STRING_length(name->d.dNSName))));
            } else if (name->type == GEN_IPADD) {
                const unsigned char* b = ASN1_STRING_get0_data(name->d.iPAddress);
                if (ASN1_STRING_length(name->d.iPAddress) == 8) {
                    names.insert("IP:" + std::to_string(b[0]) + "." + std::to_string(b[1]) + "." +
                                 std::to_string(b[2]) + "." + std::to_string(b[3]) + "/" +
                                 std::to_string(b[4]) + "." + std::to_string(b[5]) + "." +
                                 std::to_string(b[6]) + "." + std::to_string(b[7]));
                }
            }
        }
    }
    NAME_CONSTRAINTS_free(nc);
    X509_free(ca);
    return names;
}

// make-certificate leaves what the service and the app need and nothing else: no CA key beside
// the certificate the app trusts (an older one is removed), every file private to its owner, and
// a CA that may vouch for 127.0.0.1 and localhost only. The service serves with it.
TEST(BadClients, TheCertificateFolderHoldsNoCaKeyAndTheCaIsConstrainedToThisMachine) {
    std::string pattern = (fs::temp_directory_path() / "brevanto-mkcert-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "ca.key") << "an older run's key";
    auto run = testsupport::runProgram({"/bin/bash", BREVANTO_MAKE_CERTIFICATE, dir.string()});
    ASSERT_EQ(run.status, 0) << run.output;

    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files.insert(entry.path().filename().string());
        struct stat st {};
        ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 077, 0u) << entry.path();
    }
    EXPECT_EQ(files, (std::set<std::string>{"ca.pem", "server.pem", "server.key"}));
    EXPECT_EQ(permittedNames((dir / "ca.pem").string()),
              (std::set<std::string>{"DNS:localhost", "IP:127.0.0.1/255.255.255.255"}));

    service::Options o;
    o.certFile = (dir / "server.pem").string();
    o.keyFile = (dir / "server.key").string();
    o.console = [](const std::string&) {};
    o.keepAlive = false;
    service::Service svc(o);
    std::string error;
    ASSERT_TRUE(svc.start(error)) << error;
    for (const char* host : {"127.0.0.1", "localhost"}) {
        httplib::SSLClient client(host, svc.port());
        client.set_ca_cert_path((dir / "ca.pem").string().c_str());
        client.enable_server_certificate_verification(true);
        auto res = client.Post("/appIndex/getBanner.app");
        ASSERT_TRUE(res) << host << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 200) << host;
    }
    svc.stop();
    fs::remove_all(dir);
}

} // namespace
