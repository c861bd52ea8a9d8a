// Request overhead of the HTTP client (a new easy handle per request, the main run loop watching
// curl's sockets and timer, the hand-on of the answer and the success rule) against a bare libcurl
// easy transfer to the same loopback HTTPS server, measured in alternating blocks of the same run.
// The figure to watch is the counter "ratio" of BM_ClientVersusBareCurl (the median of the blocks'
// client / baseline; target <= 1.2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>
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

double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Both in alternating blocks of 20 requests, each on its own kept-alive connection, and the
// median of the blocks' ratios (client / baseline). Interleaved one by one, each request found the
// server's thread of the other connection waking from its keep-alive wait, and the ratio swung
// from 0.55 to 1.64 on a loaded machine; in blocks both run in the same steady state.
void BM_ClientVersusBareCurl(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kBlock = 20;
    BareCurl curl;
    curl.get();
    clientGet();
    std::vector<double> bare, client, ratios;
    for (auto _ : state) {
        bool ok = true;
        auto t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i)
            ok = curl.get() && ok;
        auto t1 = Clock::now();
        for (int i = 0; i < kBlock; ++i)
            ok = clientGet() && ok;
        auto t2 = Clock::now();
        if (!ok) state.SkipWithError("request failed");
        double b = std::chrono::duration<double>(t1 - t0).count() / kBlock;
        double c = std::chrono::duration<double>(t2 - t1).count() / kBlock;
        state.SetIterationTime(c);
        bare.push_back(b);
        client.push_back(c);
        ratios.push_back(c / b);
    }
    state.counters["bare_us"] = medianOf(bare) * 1e6;
    state.counters["client_us"] = medianOf(client) * 1e6;
    state.counters["ratio"] = medianOf(ratios);
}
BENCHMARK(BM_ClientVersusBareCurl)->UseManualTime()->Iterations(100);

} // namespace

BENCHMARK_MAIN();
