#pragma once
// The stand-in service for tests: a fresh instance with the demo data, started in-process on
// 127.0.0.1 at a free port over HTTPS with the test certificate (trust caFile()). SMS and e-mail
// codes are fixed to kCode and not printed. Exposes the requests it received and fault injection
// per path. Each instance has its own state, so tests never see each other's writes.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Service.h"

namespace testsupport {

// A port on 127.0.0.1 that nothing listens on (a connection to it is refused).
int closedPort();

class TestService {
public:
    static constexpr const char* kCode = "246810";
    // The demo user: certified, card bound, pay password set, a balance of 52360.85.
    static constexpr const char* kDemoPhone = "13800138000";
    static constexpr const char* kDemoPassword = "abc12345";
    static constexpr const char* kDemoTradePassword = "123456";
    // A second user with the same password: not certified, no card, no pay password, no money.
    static constexpr const char* kNewUserPhone = "13900139000";
    // The demo data's bidding product (票链通-PL2612011期, from 100 yuan) and its transfer item.
    static constexpr const char* kBiddingProduct = "BV2612011";
    static constexpr const char* kTransferItem = "TR26120101";

    // Starts the service; a failure to start throws std::runtime_error with the reason. The
    // requests received are kept for requests(); `adjust` may change the options first.
    TestService();
    explicit TestService(const std::function<void(service::Options&)>& adjust);
    ~TestService();

    const std::string& baseUrl() const { return baseUrl_; }
    int port() const { return service_.port(); }
    // The CA file that signs the service's certificate.
    static std::string caFile();

    service::Service& service() { return service_; }
    // Requests received, optionally only those of one path.
    std::vector<service::ReceivedRequest> requests(const std::string& path = "") const;
    void clearRequests() { service_.clearRequests(); }
    void setFault(const std::string& path, service::Fault fault) {
        service_.setFault(path, std::move(fault));
    }
    void clearFaults() { service_.clearFaults(); }

    // A password as the client sends it: DES (ECB, PKCS#7) under the default key, as Base64.
    static std::string des(const std::string& plain);

private:
    service::Service service_;
    std::string baseUrl_;
};

// Holds requests at the service until the test lets them go: with the fault of gate.fault() set on
// a path, each request of it is recorded and then waits, before the service handles it, until
// release(). A test so looks at the app while an answer is on its way for as long as it needs,
// whatever the machine's speed. Releasing happens at the latest when the gate is destroyed, so keep
// it in the test's body (it must be let go before the service stops).
class AnswerGate {
public:
    AnswerGate() = default;
    ~AnswerGate() { release(); }
    AnswerGate(const AnswerGate&) = delete;
    AnswerGate& operator=(const AnswerGate&) = delete;

    service::Fault fault(int times = -1) const;
    void release();
    // Requests waiting at the gate now.
    size_t waiting() const;

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        size_t waiting = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace testsupport
