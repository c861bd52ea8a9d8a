// The stand-in's limits on SMS and e-mail codes, on its own API with a clock the test moves: counts
// per phone number or e-mail address, an hour that slides, a code's own wrong tries and the hour's
// of all codes of a number, a bound across numbers per client address, and the cost of each
// request, which stays the same however many numbers were asked for. One case goes through real
// sockets, for the client's address as the service sees it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include "Api.h"
#include "HttpsClient.h"
#include "service/TestService.h"

using servicetest::HttpsClient;
using testsupport::TestService;

namespace {

using Clock = std::chrono::steady_clock;
const char* kDeskCode = "246810";
const char* kDeskWrong = "验证码错误";
const char* kDeskVoid = "验证码已失效，请重新获取";
const char* kDeskAddress = "10.0.0.1";

std::string askedTooOftenFor(int minutes) {
    return "验证码获取过于频繁，请" + std::to_string(minutes) + "分钟后再试";
}
std::string guessedTooOftenFor(int minutes) {
    return "验证码错误次数过多，请" + std::to_string(minutes) + "分钟后再试";
}

// A phone number of its own for each `i`.
std::string numberOf(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "137%08d", i);
    return text;
}

// The service's API alone, on a clock the test moves; codes fixed to kDeskCode.
class CodeDesk {
public:
    explicit CodeDesk(int codesPerAddress = service::Api::Options{}.codesPerAddressPerHour)
        : api_{[this, codesPerAddress] {
              service::Api::Options o;
              o.desKey = "HVNTKYEW";
              o.fixedCode = kDeskCode;
              o.clock = [this] { return now_; };
              o.codesPerAddressPerHour = codesPerAddress;
              return o;
          }()} {}
    CodeDesk(const CodeDesk&) = delete;
    CodeDesk& operator=(const CodeDesk&) = delete;

    // "" when the code was sent, else the refusal's message.
    std::string ask(const std::string& target, const std::string& address = kDeskAddress) {
        auto refusal = api_.sendCode(target, "短信", address);
        return refusal ? base::text(refusal->body, "message") : "";
    }
    // "" when the code was taken, else the refusal's message.
    std::string use(const std::string& target, const std::string& code) {
        auto refusal = api_.takeCode(target, code);
        return refusal ? base::text(refusal->body, "message") : "";
    }
    void wrongTries(const std::string& target, int tries) {
        for (int i = 0; i < tries; ++i)
            use(target, "00000" + std::to_string(i));
    }
    void minutesPass(double minutes) {
        now_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(minutes * 60));
    }
    service::CodeLimits::Work work() const { return api_.codeWork(); }

private:
    Clock::time_point now_ = Clock::time_point{} + std::chrono::hours(24 * 365);
    service::Api api_;
};

} // namespace

// Counts are kept per phone number and per e-mail address: one number asked for as often as it may
// be, and its codes tried wrong as often as they may be, leaves every other number its own.
TEST(CodeLimits, EachNumberHasCountsOfItsOwn) {
    CodeDesk desk;
    const std::string spent = numberOf(1);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(desk.ask(spent), "") << i;
    EXPECT_EQ(desk.ask(spent), askedTooOftenFor(60));
    for (const std::string& other : {numberOf(2), std::string("zw@example.com")}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(desk.ask(other), "");
        EXPECT_EQ(desk.use(other, kDeskCode), "");
    }

    // Ten wrong tries of one number's codes: its right code is refused, another's is taken.
    desk.minutesPass(61);
    const std::string other = numberOf(2);
    for (int code = 0; code < 2; ++code) {
        ASSERT_EQ(desk.ask(spent), "");
        desk.wrongTries(spent, 5);
    }
    ASSERT_EQ(desk.ask(spent), "");
    EXPECT_EQ(desk.use(spent, kDeskCode), guessedTooOftenFor(60));
    ASSERT_EQ(desk.ask(other), "");
    EXPECT_EQ(desk.use(other, "000000"), kDeskWrong);
    EXPECT_EQ(desk.use(other, kDeskCode), "");
}

// The hour slides: an entry counts until it is an hour old, whatever came before it, and the wait
// said is until the oldest of the hour is an hour old. Codes sent and wrong tries alike.
TEST(CodeLimits, TheHourSlides) {
    CodeDesk desk;
    const std::string number = numberOf(1);
    ASSERT_EQ(desk.ask(number), "");
    desk.minutesPass(50);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(desk.ask(number), "") << i;
    desk.minutesPass(9);
    EXPECT_EQ(desk.ask(number), askedTooOftenFor(1));
    desk.minutesPass(2); // 61 minutes after the first: only the first has gone
    EXPECT_EQ(desk.ask(number), "");
    EXPECT_EQ(desk.ask(number), askedTooOftenFor(49));
    desk.minutesPass(49);
    EXPECT_EQ(desk.ask(number), "");

    // Wrong tries: five, and five 50 minutes later; 61 minutes after the first five, five more
    // may be made, and then none until the second five are an hour old.
    CodeDesk guesses;
    ASSERT_EQ(guesses.ask(number), "");
    guesses.wrongTries(number, 5);
    guesses.minutesPass(50);
    ASSERT_EQ(guesses.ask(number), "");
    guesses.wrongTries(number, 5);
    ASSERT_EQ(guesses.ask(number), "");
    guesses.minutesPass(9);
    EXPECT_EQ(guesses.use(number, kDeskCode), guessedTooOftenFor(1));
    guesses.minutesPass(2);
    ASSERT_EQ(guesses.ask(number), "");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(guesses.use(number, "11111" + std::to_string(i)), kDeskWrong) << i;
    EXPECT_EQ(guesses.use(number, "111119"), kDeskVoid);
    ASSERT_EQ(guesses.ask(number), "");
    EXPECT_EQ(guesses.use(number, kDeskCode), guessedTooOftenFor(49));
    guesses.minutesPass(49);
    ASSERT_EQ(guesses.ask(number), "");
    EXPECT_EQ(guesses.use(number, kDeskCode), "");
}

// A new code does not wipe the hour's wrong tries: four on the first code, four on the second and
// two on the third are the ten an hour allows, and the right third code is then refused.
TEST(CodeLimits, ANewCodeKeepsTheHoursWrongTries) {
    CodeDesk desk;
    const std::string number = numberOf(1);
    for (int tries : {4, 4, 2}) {
        ASSERT_EQ(desk.ask(number), "");
        for (int i = 0; i < tries; ++i)
            EXPECT_EQ(desk.use(number, "00000" + std::to_string(i)), kDeskWrong);
    }
    EXPECT_EQ(desk.use(number, kDeskCode), guessedTooOftenFor(60));
}

// A new code has five tries of its own: four wrong on the old one leave the new one's first wrong
// try an ordinary one, and the right code after it is taken.
TEST(CodeLimits, ANewCodeStartsWithNoWrongTries) {
    CodeDesk desk;
    const std::string number = numberOf(1);
    ASSERT_EQ(desk.ask(number), "");
    desk.wrongTries(number, 4);
    ASSERT_EQ(desk.ask(number), "");
    EXPECT_EQ(desk.use(number, "999999"), kDeskWrong);
    EXPECT_EQ(desk.use(number, kDeskCode), "");
}

// A client that asked for a code to number after number (some 35,000 in an hour) was held by
// nothing. Codes to all numbers together are limited per client address and hour: past the bound
// the next number is refused, a client at another address is not, and an hour on the first asks
// again. The bound is far above what the app's own tests and scenarios send to one service.
TEST(CodeLimits, CodesAcrossNumbersAreLimitedPerClientAddress) {
    const int bound = service::Api::Options{}.codesPerAddressPerHour;
    ASSERT_GE(bound, 50);
    CodeDesk desk;
    for (int i = 0; i < bound; ++i) {
        ASSERT_EQ(desk.ask(numberOf(i)), "") << i;
        desk.minutesPass(0.5);
    }
    const double spent = bound * 0.5;
    EXPECT_EQ(desk.ask(numberOf(bound)), askedTooOftenFor(int(60 - spent)));
    EXPECT_EQ(desk.ask("zw@example.com"), askedTooOftenFor(int(60 - spent)));
    EXPECT_EQ(desk.ask(numberOf(bound), "10.0.0.2"), "");
    desk.minutesPass(60 - spent);
    EXPECT_EQ(desk.ask(numberOf(bound + 1)), "") << "the first code of the hour is an hour old";
    EXPECT_EQ(desk.ask(numberOf(bound + 2)), askedTooOftenFor(1));
}

// Each code sent walked every number of the last hour, twice: with 35,000 numbers asked for, a code
// cost 13 ms under the lock every request takes. The work of a request is now the same however
// many numbers there are, and what has aged is dropped as it ages: after two quiet hours one
// request leaves one number and one address held.
TEST(CodeLimits, EachRequestCostsTheSameAndWhatAgedIsDropped) {
    CodeDesk desk;
    constexpr int kNumbers = 20000;
    size_t requests = 0;
    for (int i = 0; i < kNumbers; ++i) {
        // Fifty numbers from each address, a request a second.
        const std::string address =
            "10.1." + std::to_string(i / 50 / 250) + "." + std::to_string(i / 50 % 250);
        ASSERT_EQ(desk.ask(numberOf(i), address), "") << i;
        EXPECT_EQ(desk.use(numberOf(i), "000000"), kDeskWrong);
        requests += 2;
        if (i % 4 == 0) {
            EXPECT_EQ(desk.use(numberOf(i), kDeskCode), "");
            ++requests;
        }
        desk.minutesPass(1.0 / 60);
    }
    const auto work = desk.work();
    EXPECT_LE(work.steps, requests * 4) << "work of " << requests << " requests";
    // Held: the numbers of the last hour (one a second) and their addresses, not every one asked.
    EXPECT_LE(work.targets, 3601u);
    EXPECT_LE(work.addresses, 3601u / 50 + 2);
    desk.minutesPass(120);
    EXPECT_EQ(desk.ask(numberOf(kNumbers)), "");
    EXPECT_EQ(desk.work().targets, 1u);
    EXPECT_EQ(desk.work().addresses, 1u);
}

namespace {

// An HTTPS request from a given address of this machine's loopback network (127.0.0.0/8 all comes
// back here), so that the service sees another client address than 127.0.0.1.
std::string postFromAddress(const char* from, int port, const std::string& path, const std::string& form) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(uint16_t(port));
    std::string answer;
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL* ssl = SSL_new(ctx);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 && SSL_set_fd(ssl, fd) == 1 &&
        SSL_connect(ssl) == 1) {
        const std::string request =
            "POST " + path +
            " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
            "application/x-www-form-urlencoded\r\nConnection: close\r\nContent-Length: " +
            std::to_string(form.size()) + "\r\n\r\n" + form;
        if (SSL_write(ssl, request.data(), int(request.size())) == int(request.size())) {
            char buffer[4096];
            for (int n; (n = SSL_read(ssl, buffer, sizeof buffer)) > 0;)
                answer.append(buffer, size_t(n));
        }
    }
    SSL_free(ssl);
    SSL_CTX_free(ctx);
    ::close(fd);
    return answer;
}

} // namespace

// Through the service: the address a client connects from is the one counted. Past the bound for
// 127.0.0.1, a registration code for a new number is refused there and sent to a client at
// 127.0.0.2.
TEST(CodeLimits, TheServiceCountsTheAddressAClientConnectsFrom) {
    TestService svc([](service::Options& o) { o.codesPerAddressPerHour = 3; });
    const std::string path = "/appUserCorrelation /getSMSVerifyCodeOfMobile.app";
    HttpsClient here(svc.port());
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(here.post(path, {{"mobile", numberOf(i)}, {"contentType", "sms注册"}}).code(), "0") << i;
    EXPECT_EQ(here.post(path, {{"mobile", numberOf(3)}, {"contentType", "sms注册"}}).message(),
              askedTooOftenFor(60));
    const std::string answer =
        postFromAddress("127.0.0.2", svc.port(), "/appUserCorrelation%20/getSMSVerifyCodeOfMobile.app",
                        "mobile=" + numberOf(3) + "&contentType=sms%E6%B3%A8%E5%86%8C");
    EXPECT_NE(answer.find("\"code\":\"0\""), std::string::npos) << answer;
    EXPECT_EQ(svc.service().lastCode(numberOf(3)), TestService::kCode);
}
