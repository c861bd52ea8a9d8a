// Response bodies as the engine receives them, paired in the same run:
//  - BM_PageBombsVersusAnHonestPage: a page of 2 KB of zstd that inflates to 64 MB and one of 64 KB
//    of gzip that does too, fetched as the web view fetches its pages (and refused at the page's
//    4 MB bound), against an honest page of 3.9 MB sent gzipped, in alternating rounds. The main
//    thread's CPU time of each fetch (the median of the rounds) is reported as zstd_bomb_ms,
//    gzip_bomb_ms and honest_ms; the counter to watch is "ratio", the costlier bomb's over the
//    honest page's (target <= 1: a page refused costs no more than one shown).
//  - BM_StalledAnnouncedAnswers: eight list answers that announce 64 MB each, send 6 MB and stall,
//    as a hostile service may answer the invest tab: what the bodies hold (held_MiB, of which
//    ahead_MiB past the bytes that came) and what the process grew resident by (resident_MiB), once
//    every byte sent has arrived, against the 48 MiB sent (sent_MiB).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <zlib.h>

#include "Median.h"
#include "base/Memory.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "net/HttpClient.h"
#include "net/TransferEngine.h"
#include "service/HostileBodies.h"
#include "service/Listening.h"
#include "tls/TestCertificates.h"

namespace {

using testsupport::gzip;

// `bytes` of 'a' as a zstd frame of RLE blocks (four bytes a 128 KB block).
std::string zstdBomb(size_t bytes) {
    std::string out("\x28\xb5\x2f\xfd\x00\x38", 6);
    for (size_t at = 0; at < bytes; at += 128u << 10) {
        const size_t size = std::min<size_t>(128u << 10, bytes - at);
        const uint32_t header = uint32_t(at + size >= bytes) | 1u << 1 | uint32_t(size) << 3;
        out += char(header & 0xff);
        out += char((header >> 8) & 0xff);
        out += char((header >> 16) & 0xff);
        out += 'a';
    }
    return out;
}

std::string honestPage(size_t bytes) {
    std::string out = "<html><body>";
    for (size_t i = 0; out.size() < bytes; ++i)
        out += "<p>第" + std::to_string(i) + "段 " + std::string(40 + i % 60, char('a' + i % 26)) + "</p>\n";
    return out + "</body></html>";
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

class BodyServer {
public:
    static BodyServer& shared() {
        static BodyServer server;
        return server;
    }
    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The stalled answers send this much each, and stall until released.
    std::atomic<size_t> sendEach{0};
    std::atomic<bool> release{false};
    std::atomic<int> stalled{0};
    ~BodyServer() {
        release = true;
        server_->stop();
        thread_.join();
    }

private:
    BodyServer() {
        zstdBomb_ = zstdBomb(64u << 20);
        gzipBomb_ = gzip(std::string(64u << 20, 'a'));
        honest_ = gzip(honestPage(3900u << 10));
        auto& certs = testsupport::TestCertificates::shared();
        server_ = std::make_unique<httplib::SSLServer>(certs.certFile().c_str(), certs.keyFile().c_str());
        server_->new_task_queue = [] { return new httplib::ThreadPool(16); };
        testsupport::serveEncoded(*server_, "/zstd-bomb", zstdBomb_, "zstd");
        testsupport::serveEncoded(*server_, "/gzip-bomb", gzipBomb_, "gzip");
        testsupport::serveEncoded(*server_, "/honest", honest_, "gzip");
        server_->Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("Connection", "close");
            res.set_content_provider(
                size_t(64) << 20, "application/json", [this](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset < sendEach) {
                        const std::string piece(std::min<size_t>(64u << 10, sendEach - offset), ' ');
                        return sink.write(piece.data(), piece.size());
                    }
                    ++stalled;
                    while (!release)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    --stalled;
                    return false;
                });
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = testsupport::listenInBackground(*server_);
        base::Settings::shared().setOverride("caFile", certs.caFile());
    }
    std::string zstdBomb_, gzipBomb_, honest_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_{0};
};

// The main thread's CPU seconds to fetch `path` as the web view does; whether it came as expected.
double fetchCpu(const std::string& path, bool expectShown, bool& ok) {
    const double start = threadCpuSeconds();
    bool done = false;
    net::Page page;
    net::HttpClient::fetchPage(BodyServer::shared().url(path), [&](net::Page& p) {
        page = std::move(p);
        done = true;
    });
    base::RunLoop::main().runUntil([&] { return done; }, 60);
    const double spent = threadCpuSeconds() - start;
    ok = ok && done && page.ok == expectShown && page.tooLarge == !expectShown;
    return spent;
}

void BM_PageBombsVersusAnHonestPage(benchmark::State& state) {
    base::giveLargeBlocksBack();
    BodyServer::shared();
    std::vector<double> zstd, gzip, honest;
    bool ok = true;
    for (auto _ : state) {
        zstd.push_back(fetchCpu("/zstd-bomb", false, ok));
        gzip.push_back(fetchCpu("/gzip-bomb", false, ok));
        honest.push_back(fetchCpu("/honest", true, ok));
        state.SetIterationTime(zstd.back() + gzip.back() + honest.back());
    }
    if (!ok) state.SkipWithError("a page did not come as expected");
    state.counters["zstd_bomb_ms"] = benchsupport::median(zstd) * 1000;
    state.counters["gzip_bomb_ms"] = benchsupport::median(gzip) * 1000;
    state.counters["honest_ms"] = benchsupport::median(honest) * 1000;
    state.counters["ratio"] = std::max(benchsupport::median(zstd), benchsupport::median(gzip)) /
                              std::max(1e-9, benchsupport::median(honest));
}
BENCHMARK(BM_PageBombsVersusAnHonestPage)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_StalledAnnouncedAnswers(benchmark::State& state) {
    base::giveLargeBlocksBack();
    auto& server = BodyServer::shared();
    auto& engine = net::detail::TransferEngine::shared();
    constexpr size_t kAnswers = 8, kSent = size_t(6) << 20;
    double held = 0, ahead = 0, resident = 0;
    for (auto _ : state) {
        server.release = false;
        server.sendEach = kSent;
        const size_t heldBefore = engine.bodyBytesHeld();
        const size_t residentBefore = residentBytes();
        size_t ended = 0;
        for (size_t i = 0; i < kAnswers; ++i)
            net::HttpClient::shared().sendForLists(
                net::Method::Get, server.url("/stall"), {}, {}, {{"result", "tenderBorrows"}},
                [&](int64_t, base::Value&, std::vector<base::RecordList>&) { ++ended; },
                [&](int64_t, const net::Error&) { ++ended; });
        base::RunLoop::main().runUntil(
            [&] { return engine.bodyBytesHeld() - engine.bodyBytesAhead() - heldBefore >= kAnswers * kSent; },
            60);
        held = double(engine.bodyBytesHeld() - heldBefore) / 1048576;
        ahead = double(engine.bodyBytesAhead()) / 1048576;
        resident = double(residentBytes() - std::min(residentBytes(), residentBefore)) / 1048576;
        server.release = true;
        engine.timeOut("/stall");
        base::RunLoop::main().runUntil([&] { return ended == kAnswers && server.stalled == 0; }, 60);
    }
    state.counters["sent_MiB"] = double(kAnswers * kSent) / 1048576;
    state.counters["held_MiB"] = held;
    state.counters["ahead_MiB"] = ahead;
    state.counters["resident_MiB"] = resident;
}
BENCHMARK(BM_StalledAnnouncedAnswers)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
