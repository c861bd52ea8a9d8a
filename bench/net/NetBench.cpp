// Request overhead of the HTTP client (a new easy handle per request, the main run loop watching
// curl's sockets and timer, the hand-on of the answer and the success rule) against a bare libcurl
// easy transfer to the same HTTPS server, measured in alternating blocks of the same run, against
// two servers:
//  - a loopback server of this bench (endless keep-alive, a 40-byte answer): the client's own
//    cost per request at its smallest;
//  - the stand-in service itself (service_lib in this process, as `brevanto-service` runs it: its
//    real home answer of some 5 KB, its keep-alive of five requests a connection), the request the
//    home tab sends (POST /appIndex/getBanner.app).
// The figures to watch are the counters "ratio" (wall time, client / baseline, the median of the
// blocks' ratios; target <= 1.2) and "cpu_ratio" (the same for the CPU time of the thread that
// runs the requests: the servers' threads are not in it). Against the stand-in the baseline also
// runs with the answer parsed into a JSON tree as the client does ("x_bare_and_parse").
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <httplib.h>

#include "Median.h"
#include "Service.h"
#include "StandIn.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/Value.h"
#include "net/HttpClient.h"
#include "service/Listening.h"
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
        thread_ = testsupport::listenInBackground(*server_);
        base::Settings::shared().setOverride("caFile", certs.caFile());
    }
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_{0};
};

// The stand-in service with its demo data, started once for the run.
class StandIn {
public:
    static StandIn& shared() {
        static StandIn standIn;
        return standIn;
    }
    std::string url() const { return service_->baseUrl() + "/appIndex/getBanner.app"; }
    ~StandIn() { service_->stop(); }

private:
    StandIn() { service_ = benchsupport::startStandIn(); }
    std::unique_ptr<service::Service> service_;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The baseline: one reused easy handle (keeps its connection), body collected into a string. A
// POST sends an empty form, as the client does without parameters.
class BareCurl {
public:
    explicit BareCurl(const std::string& url, bool post = false) : easy_{curl_easy_init()} {
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy_, CURLOPT_CAINFO, testsupport::TestCertificates::shared().caFile().c_str());
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &body_);
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        if (post) {
            headers_ =
                curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
            curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, "");
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE, 0L);
        }
    }
    ~BareCurl() {
        curl_easy_cleanup(easy_);
        curl_slist_free_all(headers_);
    }
    bool get() {
        body_.clear();
        return curl_easy_perform(easy_) == CURLE_OK && !body_.empty();
    }
    // The answer read into a JSON tree as well, as the client hands it on.
    bool getParsed() {
        if (!get()) return false;
        base::Value answer;
        return base::parseJson(body_, answer) && answer.is_object();
    }

private:
    CURL* easy_;
    curl_slist* headers_{nullptr};
    std::string body_;
};

bool clientSend(net::Method method, const std::string& url) {
    bool done = false, ok = false;
    net::HttpClient::shared().send(
        method, url, {}, {}, [&](int64_t, const base::Value&) { ok = done = true; },
        [&](int64_t, const net::Error&) { done = true; });
    base::RunLoop::main().runUntil([&] { return done; }, 10);
    return ok;
}

bool clientGet() {
    return clientSend(net::Method::Get, LoopbackServer::shared().url());
}

void BM_BareCurlEasy(benchmark::State& state) {
    BareCurl curl(LoopbackServer::shared().url());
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

// CPU seconds (user and system) of the calling thread so far.
double threadCpu() {
    struct rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall and CPU seconds per request of `kBlock` requests.
struct Block {
    double wall{0};
    double cpu{0};
};

constexpr int kBlock = 20;

template <class F> Block timeBlock(F&& request, bool& ok) {
    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    double c0 = threadCpu();
    for (int i = 0; i < kBlock; ++i)
        ok = request() && ok;
    double c1 = threadCpu();
    auto t1 = Clock::now();
    return {std::chrono::duration<double>(t1 - t0).count() / kBlock, (c1 - c0) / kBlock};
}

// Alternating blocks of `kBlock` requests of each kind, the client's last; the medians of the
// blocks' figures and of their ratios (client / first kind).
void pairedBlocks(benchmark::State& state,
                  std::vector<std::pair<std::string, std::function<bool()>>> baselines,
                  const std::function<bool()>& client) {
    for (auto& [name, request] : baselines)
        request();
    client();
    std::vector<std::vector<double>> wall(baselines.size()), cpu(baselines.size()), ratio(baselines.size());
    std::vector<double> clientWall, clientCpu, cpuRatio;
    for (auto _ : state) {
        bool ok = true;
        std::vector<Block> blocks;
        for (auto& [name, request] : baselines)
            blocks.push_back(timeBlock(request, ok));
        Block c = timeBlock(client, ok);
        if (!ok) state.SkipWithError("request failed");
        state.SetIterationTime(c.wall);
        for (size_t i = 0; i < blocks.size(); ++i) {
            wall[i].push_back(blocks[i].wall);
            cpu[i].push_back(blocks[i].cpu);
            ratio[i].push_back(c.wall / blocks[i].wall);
        }
        clientWall.push_back(c.wall);
        clientCpu.push_back(c.cpu);
        cpuRatio.push_back(blocks[0].cpu > 0 ? c.cpu / blocks[0].cpu : 0);
    }
    state.counters["bare_us"] = benchsupport::median(wall[0]) * 1e6;
    state.counters["bare_cpu_us"] = benchsupport::median(cpu[0]) * 1e6;
    state.counters["client_us"] = benchsupport::median(clientWall) * 1e6;
    state.counters["client_cpu_us"] = benchsupport::median(clientCpu) * 1e6;
    state.counters["ratio"] = benchsupport::median(ratio[0]);
    state.counters["cpu_ratio"] = benchsupport::median(cpuRatio);
    for (size_t i = 1; i < baselines.size(); ++i) {
        state.counters[baselines[i].first + "_us"] = benchsupport::median(wall[i]) * 1e6;
        state.counters[baselines[i].first + "_cpu_us"] = benchsupport::median(cpu[i]) * 1e6;
        state.counters["x_" + baselines[i].first] = benchsupport::median(ratio[i]);
    }
}

// Both in alternating blocks of 20 requests, each on its own kept-alive connection, and the
// median of the blocks' ratios (client / baseline). Interleaved one by one, each request found the
// server's thread of the other connection waking from its keep-alive wait, and the ratio swung
// from 0.55 to 1.64 on a loaded machine; in blocks both run in the same steady state.
void BM_ClientVersusBareCurl(benchmark::State& state) {
    BareCurl curl(LoopbackServer::shared().url());
    pairedBlocks(state, {{"bare", [&] { return curl.get(); }}}, clientGet);
}
BENCHMARK(BM_ClientVersusBareCurl)->UseManualTime()->Iterations(100);

// The same against the stand-in service: the home tab's request and its real answer.
void BM_ClientVersusBareCurlOnStandIn(benchmark::State& state) {
    const std::string url = StandIn::shared().url();
    BareCurl curl(url, true);
    BareCurl parsing(url, true);
    pairedBlocks(
        state,
        {{"bare", [&] { return curl.get(); }}, {"bare_and_parse", [&] { return parsing.getParsed(); }}},
        [&] { return clientSend(net::Method::Post, url); });
}
BENCHMARK(BM_ClientVersusBareCurlOnStandIn)->UseManualTime()->Iterations(100);

} // namespace

BENCHMARK_MAIN();
