// Request overhead of the HTTP client (a new easy handle per request, the main run loop watching
// curl's sockets and timer, the hand-on of the answer and the success rule) against a bare libcurl
// easy transfer to the same loopback HTTPS server, measured side by side in the same run. The figure
// to watch is the counter "ratio" of BM_ClientVersusBareCurl (target <= 1.2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include <curl/curl.h>
#include <httplib.h>

#include "base/RunLoop.h"
#include "base/Settings.h"
#include "net/HttpClient.h"
#include "tls/TestCertificates.h"

namespace {

class LoopbackServer {
public:
    static LoopbackServer& shared() {
        static LoopbackServer server;
        return server;
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/ping"; }
    ~LoopbackServer() {
        server_->stop();
        thread_.join();
    }

private:
    LoopbackServer() {
        auto& certs = testsupport::TestCertificates::shared();
        server_ = std::make_unique<httplib::SSLServer>(certs.certFile().c_str(), certs.keyFile().c_str());
        server_->set_keep_alive_max_count(1000000);
        server_->set_keep_alive_timeout(1);
        server_->set_tcp_nodelay(true);
        server_->Get("/ping", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"code\":\"0\",\"message\":\"\",\"result\":{\"n\":1}}", "application/json");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        base::Settings::shared().setOverride("caFile", certs.caFile());
    }
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_{0};
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The baseline: one reused easy handle (keeps its connection), body collected into a string.
class BareCurl {
public:
    BareCurl() : easy_{curl_easy_init()} {
        curl_easy_setopt(easy_, CURLOPT_URL, LoopbackServer::shared().url().c_str());
        curl_easy_setopt(easy_, CURLOPT_CAINFO, testsupport::TestCertificates::shared().caFile().c_str());
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &body_);
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    }
    ~BareCurl() { curl_easy_cleanup(easy_); }
    bool get() {
        body_.clear();
        return curl_easy_perform(easy_) == CURLE_OK && !body_.empty();
    }

private:
    CURL* easy_;
    std::string body_;
};

bool clientGet() {
    bool done = false, ok = false;
    net::HttpClient::shared().send(
        net::Method::Get, LoopbackServer::shared().url(), {}, {},
        [&](int64_t, const base::Value&) { ok = done = true; },
        [&](int64_t, const net::Error&) { done = true; });
    base::RunLoop::main().runUntil([&] { return done; }, 10);
    return ok;
}

void BM_BareCurlEasy(benchmark::State& state) {
    BareCurl curl;
    for (auto _ : state)
        if (!curl.get()) state.SkipWithError("request failed");
}
BENCHMARK(BM_BareCurlEasy)->UseRealTime();

void BM_HttpClient(benchmark::State& state) {
    clientGet(); // connection up before timing
    for (auto _ : state)
        if (!clientGet()) state.SkipWithError("request failed");
}
BENCHMARK(BM_HttpClient)->UseRealTime();

// Both, interleaved, so that both see the same machine load; counter "ratio" = client / baseline.
void BM_ClientVersusBareCurl(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BareCurl curl;
    curl.get();
    clientGet();
    Clock::duration bare{}, client{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        bool a = curl.get();
        auto t1 = Clock::now();
        bool b = clientGet();
        auto t2 = Clock::now();
        if (!a || !b) state.SkipWithError("request failed");
        bare += t1 - t0;
        client += t2 - t1;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bare).count() / n;
    state.counters["client_us"] = std::chrono::duration<double, std::micro>(client).count() / n;
    state.counters["ratio"] =
        std::chrono::duration<double>(client).count() / std::chrono::duration<double>(bare).count();
}
BENCHMARK(BM_ClientVersusBareCurl)->UseRealTime()->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
