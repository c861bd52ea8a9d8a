#include "TestService.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>
#include <stdexcept>

#include "base/Crypto.h"
#include "tls/TestCertificates.h"

namespace testsupport {

// Binds to a kernel-chosen loopback port, reads the number back and closes the socket without ever
// listening, so nothing accepts on that port. If the bind or the lookup fails, it returns 0.
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

namespace {

service::Options testOptions() {
    service::Options o;
    o.host = "127.0.0.1";
    o.port = 0;
    o.certFile = TestCertificates::shared().certFile();
    o.keyFile = TestCertificates::shared().keyFile();
    o.fixedCode = TestService::kCode;
    o.console = [](const std::string&) {};
    o.keepAlive = false;
    o.recordRequests = true;
    return o;
}

// The demo data as loaded and prepared for the first service of this process: every later one
// copies it rather than read and prepare the files again.
std::shared_ptr<const service::Store> demoStore() {
    // This is a function-local static, so the load runs on the first call. If the load throws, the
    // static stays uninitialised and the next call tries again.
    static const std::shared_ptr<const service::Store> store = [] {
        auto s = std::make_shared<service::Store>();
        std::string error;
        if (!s->load(service::defaultDataDir(), std::time(nullptr), error))
            throw std::runtime_error("stand-in service did not start: " + error);
        return s;
    }();
    return store;
}

service::Options adjusted(const std::function<void(service::Options&)>& adjust) {
    service::Options o = testOptions();
    if (adjust) adjust(o);
    if (o.dataDir.empty() && !o.seed) o.seed = demoStore();
    return o;
}

} // namespace

TestService::TestService() : TestService(nullptr) {}

TestService::TestService(const std::function<void(service::Options&)>& adjust) : service_(adjusted(adjust)) {
    std::string error;
    if (!service_.start(error)) throw std::runtime_error("stand-in service did not start: " + error);
    baseUrl_ = service_.baseUrl();
}

TestService::~TestService() {
    service_.stop();
}

std::string TestService::caFile() {
    return TestCertificates::shared().caFile();
}

std::vector<service::ReceivedRequest> TestService::requests(const std::string& path) const {
    return path.empty() ? service_.requests() : service_.requests(path);
}

std::string TestService::des(const std::string& plain) {
    auto cipher = base::crypto::desEncrypt(plain, "HVNTKYEW");
    return cipher ? base::crypto::base64Encode(*cipher) : std::string();
}

service::Fault AnswerGate::fault(int times) const {
    service::Fault f;
    f.times = times;
    // The lambda holds its own copy of the shared_ptr, so State lives as long as any Fault that
    // holds it.
    f.hold = [state = state_] {
        std::unique_lock<std::mutex> lock(state->mutex);
        ++state->waiting;
        state->opened.wait(lock, [&] { return state->open; });
        --state->waiting;
    };
    return f;
}

void AnswerGate::release() {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->open = true;
    }
    // Notifying after the lock is dropped wakes every held request. Because open stays true, every
    // later hold passes at once.
    state_->opened.notify_all();
}

size_t AnswerGate::waiting() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->waiting;
}

} // namespace testsupport
