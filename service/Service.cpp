#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include "Service.h"

#include "base/Memory.h"
#include "base/Settings.h"
#include "base/TextCoding.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ConnectionGate.h"
#include "Pages.h"
#include "RequestParsing.h"

#ifndef BREVANTO_SERVICE_DIR
#define BREVANTO_SERVICE_DIR "service"
#endif

namespace service {

std::string defaultDataDir() {
    return std::string(BREVANTO_SERVICE_DIR) + "/data";
}
std::string defaultWebDir() {
    return std::string(BREVANTO_SERVICE_DIR) + "/web";
}

namespace {

// The byte size a kept request counts for against the record's limit.
size_t recordedSize(const ReceivedRequest& r) {
    size_t n = r.path.size();
    for (const auto& [k, v] : r.headers)
        n += k.size() + v.size();
    for (const auto& [k, v] : r.form)
        n += k.size() + v.size();
    for (const auto& f : r.files)
        n += f.name.size() + f.filename.size() + f.contentType.size() + f.content.size();
    return n;
}

void sendJson(httplib::Response& res, int status, const Value& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

} // namespace

std::string ReceivedRequest::header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        if (base::asciiLowercase(k) == base::asciiLowercase(name)) return v;
    }
    return "";
}

bool ReceivedRequest::hasHeader(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        if (base::asciiLowercase(k) == base::asciiLowercase(name)) return true;
    }
    return false;
}

std::string ReceivedRequest::field(const std::string& name) const {
    auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
}

Fault Fault::withStatus(int status) {
    Fault f;
    f.status = status;
    return f;
}

Fault Fault::delay(double seconds) {
    Fault f;
    f.delaySeconds = seconds;
    return f;
}

Fault Fault::rewritten(std::function<Value(const Value& answer)> rewrite) {
    Fault f;
    f.rewrite = std::move(rewrite);
    return f;
}

Fault Fault::malformedBody() {
    return withBody(R"({"code":"0","result":{)");
}

Fault Fault::wronglyTypedBody() {
    return withBody(R"({"code":0,"message":["not","text"],"result":"not an object"})");
}

Fault Fault::withBody(std::string body, std::string contentType) {
    Fault f;
    f.body = std::move(body);
    f.contentType = std::move(contentType);
    return f;
}

Fault Fault::droppedConnection() {
    Fault f;
    f.dropConnection = true;
    return f;
}

Fault Fault::answerLostAfterEffect() {
    Fault f;
    f.loseAnswer = true;
    return f;
}

Fault Fault::closedBeforeAnswer() {
    Fault f;
    f.closeBeforeAnswer = true;
    return f;
}

Fault Fault::redirectTo(std::string url, int status) {
    Fault f;
    f.status = status;
    f.location = std::move(url);
    f.body = "";
    f.contentType = "text/plain";
    return f;
}

// Connections served at once.
constexpr size_t kWorkers = 32;
// A kept-alive connection carries at most this many requests, and waits this long for the next.
constexpr size_t kKeepAliveRequests = 5;
constexpr double kKeepAliveSeconds = 5;
// The longest request body read (an upload of a photo is a few megabytes at most).
constexpr size_t kMaxBodyBytes = 8u << 20;

// Set by the request being answered on this thread when its answer is withheld
// (Fault::closeBeforeAnswer): nothing of it is written, and its connection closes.
thread_local bool withholdingAnswer = false;

// The stream a request is answered on, which writes nothing while the answer is withheld.
class WithholdingStream : public httplib::Stream {
public:
    explicit WithholdingStream(httplib::Stream& stream) : stream_{stream} {}
    bool is_readable() const override { return stream_.is_readable(); }
    bool is_writable() const override { return stream_.is_writable(); }
    ssize_t read(char* ptr, size_t size) override { return stream_.read(ptr, size); }
    ssize_t write(const char* ptr, size_t size) override {
        return withholdingAnswer ? -1 : stream_.write(ptr, size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        stream_.get_remote_ip_and_port(ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        stream_.get_local_ip_and_port(ip, port);
    }
    socket_t socket() const override { return stream_.socket(); }

private:
    httplib::Stream& stream_;
};

// The HTTP server without its own connection handling: every accepted socket goes to the gate,
// which runs the TLS handshake and waits for the request off the workers, and a worker then has
// the server read and answer it (serve()).
class GatedServer : public httplib::Server {
public:
    GatedServer() {
        // The accepting thread hands each socket over at once instead of queuing it for a worker.
        new_task_queue = [] { return new Handover; };
    }
    ConnectionGate* gate = nullptr;

    bool serve(httplib::Stream& stream, bool last) {
        withholdingAnswer = false;
        WithholdingStream answering(stream);
        bool closed = false;
        const bool kept = process_request(answering, last, closed, nullptr) && !closed;
        const bool withheld = withholdingAnswer;
        withholdingAnswer = false;
        return kept && !withheld;
    }
    // The library listens with a backlog of five: a burst of connections (a few dozen clients at
    // once, or a flood of idle ones) overflowed it, and each connection past it waited a second or
    // more for the kernel to retry. Listening again with the system's largest backlog raises it.
    void deepenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

private:
    struct Handover : httplib::TaskQueue {
        void enqueue(std::function<void()> fn) override { fn(); }
        void shutdown() override {}
    };
    bool process_and_close_socket(socket_t sock) override {
        if (gate)
            gate->accepted(sock);
        else
            ::close(sock);
        return true;
    }
};

// The server's TLS context, or null when the certificate or the key cannot be used.
SSL_CTX* serverContext(const std::string& certFile, const std::string& keyFile) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) return nullptr;
    SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION |
                                 SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

struct Service::Impl {
    Options options;
    std::unique_ptr<Api> api;
    std::unique_ptr<Pages> pages;
    std::unique_ptr<GatedServer> server;
    std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> tls{nullptr, SSL_CTX_free};
    std::thread thread;
    std::atomic<bool> listenEnded{false};
    int port = 0;

    std::unique_ptr<ConnectionGate> gate;

    // Answers held back (a delay) end early once stop() has begun, so stopping never waits for them.
    std::mutex stopMutex;
    std::condition_variable stopping;
    bool stopRequested = false;
    void hold(double seconds) {
        std::unique_lock<std::mutex> lock(stopMutex);
        stopping.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopRequested; });
    }

    mutable std::mutex logMutex;
    std::deque<ReceivedRequest> received;
    size_t receivedBytes = 0;
    std::map<std::string, Fault> faults;

    void record(const httplib::Request& req, const std::map<std::string, std::string>& form,
                const std::vector<UploadedFile>& files) {
        if (!options.recordRequests) return;
        ReceivedRequest r;
        r.method = req.method;
        r.path = req.path;
        for (const auto& [k, v] : req.headers)
            r.headers.emplace(k, v);
        r.form = form;
        r.files = files;
        const size_t size = recordedSize(r);
        std::lock_guard<std::mutex> lock(logMutex);
        received.push_back(std::move(r));
        receivedBytes += size;
        while (receivedBytes > options.recordLimitBytes && received.size() > 1) {
            receivedBytes -= recordedSize(received.front());
            received.pop_front();
        }
    }

    std::optional<Fault> takeFault(const std::string& path) {
        std::lock_guard<std::mutex> lock(logMutex);
        auto it = faults.find(path);
        if (it == faults.end()) return std::nullopt;
        Fault f = it->second;
        if (it->second.times > 0 && --it->second.times == 0) faults.erase(it);
        return f;
    }

    // Answers in place of the endpoint (a fault that only delays never comes here), or in place of
    // its answer (loseAnswer).
    void apply(const Fault& f, httplib::Response& res) {
        if (f.dropConnection || f.loseAnswer) {
            res.status = 200;
            res.set_content_provider(
                64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; }, nullptr);
            return;
        }
        res.status = f.status > 0 ? f.status : 200;
        if (!f.location.empty()) res.set_header("Location", f.location);
        if (f.body) {
            res.set_content(*f.body, f.contentType);
        } else {
            Value body = {{"code", "0"}, {"message", ""}};
            if (f.status == 0 || f.status == 200)
                body["result"] = Value::object();
            else
                body = {{"code", std::to_string(f.status)}, {"message", "服务暂时不可用"}};
            res.set_content(body.dump(), f.contentType);
        }
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        auto [form, files] = requestFields(req);
        record(req, form, files);
        if (options.answerDelaySeconds > 0) hold(options.answerDelaySeconds);

        std::optional<Fault> fault = takeFault(req.path);
        if (fault) {
            if (fault->arrived) fault->arrived();
            if (fault->delaySeconds > 0) hold(fault->delaySeconds);
            if (fault->hold) fault->hold();
            // A delay alone holds back the real answer, a rewrite changes it; anything else
            // replaces it.
            const bool afterEffect = fault->loseAnswer || fault->closeBeforeAnswer;
            const bool delayOnly = fault->status == 0 && !fault->body && !fault->dropConnection &&
                                   !afterEffect && fault->location.empty();
            if (!delayOnly && !afterEffect) {
                apply(*fault, res);
                return;
            }
        }

        auto endpoint = api->endpoints.find(req.path);
        if (endpoint != api->endpoints.end()) {
            if (req.method != "POST") {
                sendJson(res, 405, {{"code", "405"}, {"message", "请求方式不正确"}});
                return;
            }
            // Whatever an endpoint stores is written into later answers: text that is not UTF-8
            // would break every one of them, so it is refused here, before any endpoint sees it.
            for (const auto& [k, v] : form) {
                if (!base::isUtf8(k) || !base::isUtf8(v)) {
                    sendJson(res, 200, Reply::refuse("提交的内容含有无法识别的字符，请修改后重试").body);
                    return;
                }
            }
            std::lock_guard<std::recursive_mutex> lock(api->mutex);
            Call call;
            call.path = req.path;
            call.form = std::move(form);
            call.files = std::move(files);
            call.clientAddress = req.remote_addr;
            std::string id;
            if (Api::Session* s =
                    api->session(requestCookie(req, "JSESSIONID"), req.get_header_value("token"), &id)) {
                call.user = api->store.user(s->phone);
                if (call.user) call.sessionId = id;
            }
            if (endpoint->second.needsSession && !call.user) {
                sendJson(res, 401, {{"code", "401"}, {"message", "请先登录"}});
                return;
            }
            Reply reply = endpoint->second.handle(call);
            if (fault && fault->closeBeforeAnswer) {
                withholdingAnswer = true;
                return;
            }
            if (fault && fault->loseAnswer) {
                apply(*fault, res);
                return;
            }
            for (const auto& [k, v] : reply.headers)
                res.set_header(k, v);
            sendJson(res, 200, fault && fault->rewrite ? fault->rewrite(reply.body) : reply.body);
            return;
        }

        if (req.method == "GET") {
            std::lock_guard<std::recursive_mutex> lock(api->mutex);
            auto upload = api->uploads.find(req.path);
            if (upload != api->uploads.end()) {
                res.set_content(upload->second, "image/jpeg");
                return;
            }
            Pages::Answer page = pages->answer(req.path, *api);
            if (page.found) {
                res.set_content(page.body, page.contentType);
                return;
            }
        }
        sendJson(res, 404, {{"code", "404"}, {"message", "请求的地址不存在"}});
    }
};

Service::Service(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    if (impl_->options.dataDir.empty()) impl_->options.dataDir = defaultDataDir();
    if (impl_->options.webDir.empty()) impl_->options.webDir = defaultWebDir();
}

Service::~Service() {
    stop();
}

bool Service::start(std::string& error) {
    Impl& d = *impl_;
    if (d.server) {
        error = "already running";
        return false;
    }
    Api::Options apiOptions;
    apiOptions.desKey =
        d.options.desKey.empty() ? base::Settings::shared().string("desKey") : d.options.desKey;
    if (apiOptions.desKey.size() < 8) {
        error = "the password key (setting \"desKey\") must have at least 8 characters";
        return false;
    }
    apiOptions.fixedCode = d.options.fixedCode;
    apiOptions.console = d.options.console ? d.options.console
                                           : [](const std::string& line) { std::cout << line << std::endl; };
    apiOptions.baseUrl = [this] { return baseUrl(); };
    apiOptions.sessionIdleSeconds = d.options.sessionIdleSeconds;
    apiOptions.clock = d.options.clock;
    apiOptions.codeLifetimeSeconds = d.options.codeLifetimeSeconds;
    apiOptions.codeTries = d.options.codeTries;
    apiOptions.codesPerHour = d.options.codesPerHour;
    apiOptions.codeGuessesPerHour = d.options.codeGuessesPerHour;
    apiOptions.codesPerAddressPerHour = d.options.codesPerAddressPerHour;
    apiOptions.passwordTries = d.options.passwordTries;
    apiOptions.lockSeconds = d.options.lockSeconds;
    d.api = std::make_unique<Api>(apiOptions);
    if (d.options.seed)
        d.api->store = *d.options.seed;
    else if (!d.api->store.load(d.options.dataDir, std::time(nullptr), error))
        return false;
    d.pages = std::make_unique<Pages>(d.options.webDir);
    if (!d.pages->load(error)) return false;

    // Request bodies of megabytes are read by any of the workers: without this, 40 uploads of 5 MB
    // left some 400 MB resident in the workers' heaps.
    base::giveLargeBlocksBack();
    d.tls.reset(serverContext(d.options.certFile, d.options.keyFile));
    if (!d.tls) {
        error = "cannot use the certificate " + d.options.certFile + " with the key " + d.options.keyFile;
        return false;
    }
    d.server = std::make_unique<GatedServer>();
    d.server->set_payload_max_length(kMaxBodyBytes);
    // The port is this service's alone: the HTTP library would share it (SO_REUSEPORT) with a
    // second service started on it, and the kernel would split the clients' connections between
    // two services that each keep their own sessions and data. Reusing an address whose last
    // connections linger (a restart) is still allowed.
    d.server->set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Slow clients neither hold a worker while they connect, shake hands or send their request,
    // nor stay past a deadline; see ConnectionGate.
    GateLimits limits;
    limits.requestSeconds = d.options.requestTimeoutSeconds;
    limits.keepAliveSeconds = kKeepAliveSeconds;
    limits.workers = d.options.workers > 0 ? d.options.workers : kWorkers;
    limits.maxRequestBytes = kMaxBodyBytes + (1u << 20);
    limits.maxRequestsPerConnection = d.options.keepAlive ? kKeepAliveRequests : 1;
    d.gate = std::make_unique<ConnectionGate>(d.tls.get(), limits, [&d](httplib::Stream& stream, bool last) {
        return d.server->serve(stream, last);
    });
    d.server->gate = d.gate.get();
    d.gate->start();
    auto handler = [&d](const httplib::Request& req, httplib::Response& res) { d.handle(req, res); };
    d.server->Get(".*", handler);
    d.server->Post(".*", handler);
    d.server->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        sendJson(res, 500, {{"code", "500"}, {"message", "服务器内部错误"}});
    });
    if (d.options.port == 0) {
        d.port = d.server->bind_to_any_port(d.options.host);
    } else {
        d.port = d.server->bind_to_port(d.options.host, d.options.port) ? d.options.port : -1;
    }
    if (d.port <= 0) {
        const int why = errno;
        error = "cannot listen on " + d.options.host + ":" + std::to_string(d.options.port);
        if (why == EADDRINUSE) error += ": the port is in use (another service already listens on it)";
        d.gate.reset();
        d.server.reset();
        return false;
    }
    d.server->deepenBacklog();
    d.listenEnded = false;
    {
        std::lock_guard<std::mutex> lock(d.stopMutex);
        d.stopRequested = false;
    }
    d.thread = std::thread([&d] {
        d.server->listen_after_bind();
        d.listenEnded = true;
    });
    // stop() only reaches a server whose accept loop has begun; wait for it here.
    while (!d.server->is_running() && !d.listenEnded)
        std::this_thread::yield();
    return true;
}

void Service::stop() {
    Impl& d = *impl_;
    if (!d.server) return;
    {
        std::lock_guard<std::mutex> lock(d.stopMutex);
        d.stopRequested = true;
    }
    d.stopping.notify_all();
    d.server->stop();
    if (d.thread.joinable()) d.thread.join();
    // The connections still open are closed; answers being made end first.
    d.gate.reset();
    d.server.reset();
}

ConnectionGate::Stats Service::connectionStats() const {
    return impl_->gate ? impl_->gate->stats() : ConnectionGate::Stats{};
}

int Service::port() const {
    return impl_->port;
}

std::string Service::baseUrl() const {
    return "https://" + impl_->options.host + ":" + std::to_string(impl_->port);
}

std::vector<ReceivedRequest> Service::requests() const {
    std::lock_guard<std::mutex> lock(impl_->logMutex);
    return {impl_->received.begin(), impl_->received.end()};
}

std::vector<ReceivedRequest> Service::requests(const std::string& path) const {
    std::vector<ReceivedRequest> out;
    for (auto& r : requests()) {
        if (r.path == path) out.push_back(r);
    }
    return out;
}

void Service::clearRequests() {
    std::lock_guard<std::mutex> lock(impl_->logMutex);
    impl_->received.clear();
    impl_->receivedBytes = 0;
}

void Service::setFault(const std::string& path, Fault fault) {
    std::lock_guard<std::mutex> lock(impl_->logMutex);
    impl_->faults[path] = std::move(fault);
}

void Service::clearFault(const std::string& path) {
    std::lock_guard<std::mutex> lock(impl_->logMutex);
    impl_->faults.erase(path);
}

void Service::clearFaults() {
    std::lock_guard<std::mutex> lock(impl_->logMutex);
    impl_->faults.clear();
}

std::string Service::lastCode(const std::string& target) {
    if (!impl_->api) return "";
    std::lock_guard<std::recursive_mutex> lock(impl_->api->mutex);
    return impl_->api->lastCode(target);
}

void Service::withApi(const std::function<void(Api&)>& fn) {
    if (!impl_->api) return;
    std::lock_guard<std::recursive_mutex> lock(impl_->api->mutex);
    fn(*impl_->api);
}

} // namespace service
