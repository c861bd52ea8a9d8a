// The main thread's share of a page of pictures. Each turn of the main run loop is timed while 60
// distinct pictures of some 250 KB load through the image loader (transfers started as slots allow,
// their completions, the memory cache), against the turns of the same bytes fetched by the HTTP
// client as answers it refuses for their content type (the transfers alone, with no picture work),
// in alternating rounds of the same run. Decoding, cache reads and writes run on the loader's
// worker, so the figure to watch is the counter "ratio" of BM_PictureTurnsVersusTransferTurns: the
// median over the rounds of the pictures' longest turn / the transfers' longest turn (target <= 1.5).
// BM_DiskCacheSizeOfAFullCache times the one directory scan the main thread makes (the settings
// screen's cache size) over a cache at its file bound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <unistd.h>

#include "Median.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "gfx/Image.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"
#include "service/Listening.h"
#include "tls/TestCertificates.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPictures = 60;

std::string noisePng(int side) {
    gfx::Image noise(side, side);
    std::mt19937 random(11);
    unsigned char* px = noise.data();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side * 4; ++x)
            px[size_t(y) * size_t(noise.stride()) + size_t(x)] =
                x % 4 == 3 ? 255 : static_cast<unsigned char>(random());
    return noise.pngData();
}

class PictureServer {
public:
    static PictureServer& shared() {
        static PictureServer server;
        return server;
    }
    std::string url(uint64_t round, int i) const {
        return "https://127.0.0.1:" + std::to_string(port_) + "/p/" + std::to_string(round) + "-" +
               std::to_string(i) + ".png";
    }
    ~PictureServer() {
        server_->stop();
        thread_.join();
        std::error_code ec;
        fs::remove_all(data_, ec);
    }

private:
    PictureServer() : png_{noisePng(256)} {
        auto& certs = testsupport::TestCertificates::shared();
        server_ = std::make_unique<httplib::SSLServer>(certs.certFile().c_str(), certs.keyFile().c_str());
        server_->new_task_queue = [] { return new httplib::ThreadPool(16); };
        server_->set_keep_alive_max_count(1000000);
        server_->set_tcp_nodelay(true);
        server_->Get(R"(/p/[\d-]+\.png)", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png_, "image/png");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = testsupport::listenInBackground(*server_);
        base::Settings::shared().setOverride("caFile", certs.caFile());
        std::string folder = (fs::temp_directory_path() / "brevanto-picture-bench-XXXXXX").string();
        data_ = ::mkdtemp(folder.data()) ? fs::path(folder)
                                         : fs::temp_directory_path() / "brevanto-picture-bench";
        base::Paths::setDataDir(data_);
    }
    std::string png_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_{0};
    fs::path data_;
};

struct Turns {
    double longest{0};
    double p99{0};
};

// Turns the main loop until `done`, timing each turn.
Turns timeTurns(const std::function<bool()>& done) {
    auto& loop = base::RunLoop::main();
    std::vector<double> turns;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!done() && Clock::now() < deadline) {
        loop.waitForWork(0.05);
        const auto t0 = Clock::now();
        loop.runOnce();
        turns.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    if (turns.empty()) return {};
    std::sort(turns.begin(), turns.end());
    return {turns.back(), turns[turns.size() * 99 / 100]};
}

Turns pictureRound(uint64_t round) {
    auto& loader = net::ImageLoader::shared();
    loader.clearMemory();
    int answered = 0;
    for (int i = 0; i < kPictures; ++i)
        loader.load(PictureServer::shared().url(round, i), [&](std::shared_ptr<gfx::Image>) { ++answered; });
    return timeTurns([&] { return answered == kPictures && net::ImageLoader::picturesInFlight() == 0; });
}

Turns transferRound(uint64_t round) {
    int answered = 0;
    for (int i = 0; i < kPictures; ++i)
        net::HttpClient::shared().send(
            net::Method::Get, PictureServer::shared().url(round, i), {}, {},
            [&](int64_t, base::Value&) { ++answered; }, [&](int64_t, const net::Error&) { ++answered; });
    return timeTurns([&] { return answered == kPictures; });
}

void BM_PictureTurnsVersusTransferTurns(benchmark::State& state) {
    PictureServer::shared();
    static uint64_t round = 0;
    pictureRound(++round); // connections and the disk cache's folder before timing
    transferRound(++round);
    std::vector<double> pictures, transfers, pictures99, transfers99, ratios;
    for (auto _ : state) {
        const Turns p = pictureRound(++round);
        const Turns t = transferRound(++round);
        state.SetIterationTime(p.longest);
        pictures.push_back(p.longest);
        transfers.push_back(t.longest);
        pictures99.push_back(p.p99);
        transfers99.push_back(t.p99);
        if (t.longest > 0) ratios.push_back(p.longest / t.longest);
    }
    state.counters["pictures_longest_ms"] = benchsupport::median(pictures) * 1e3;
    state.counters["transfers_longest_ms"] = benchsupport::median(transfers) * 1e3;
    state.counters["pictures_p99_ms"] = benchsupport::median(pictures99) * 1e3;
    state.counters["transfers_p99_ms"] = benchsupport::median(transfers99) * 1e3;
    state.counters["ratio"] = benchsupport::median(ratios);
}
BENCHMARK(BM_PictureTurnsVersusTransferTurns)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_DiskCacheSizeOfAFullCache(benchmark::State& state) {
    PictureServer::shared();
    const fs::path folder = base::Paths::cachesDir() / "images";
    fs::create_directories(folder);
    for (size_t i = 0; i < net::ImageLoader::kDiskFileLimit; ++i)
        std::ofstream(folder / ("f" + std::to_string(i))) << "x";
    for (auto _ : state)
        benchmark::DoNotOptimize(net::ImageLoader::shared().diskCacheSize());
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_DiskCacheSizeOfAFullCache)->Unit(benchmark::kMillisecond);

} // namespace
