// Large answers on their whole way through the app: the stand-in service's own answer grown to N
// records (its records over and over, each with its own number and title), sent over HTTPS,
// parsed, read by the request layer, kept by the screen and shown in its table. The cost per
// record at N is measured against the cost per record at 1,000 in alternating blocks of the same
// run (flat when the ratio stays near 1), and the resident memory the load needed at its peak
// against the answer's size.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "AppBench.h"
#include "HomeVC.h"
#include "InvestVC.h"
#include "service/TestService.h"
#include "ui/Window.h"

using namespace benchsupport;

namespace {

constexpr int kBaselineRecords = 1000;

// A line of /proc/self/status in kiB ("VmRSS", "VmHWM").
double statusKib(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
    return 0;
}

// Starts counting the peak resident size afresh (the kernel's high-water mark).
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// `records` grown to `n`, each copy with its own number and title so that nothing is shared.
base::Value grown(const base::Value& records, int64_t n, const char* idKey) {
    base::Value out = base::Value::array();
    if (!records.is_array() || records.empty()) return out;
    for (int64_t i = 0; i < n; ++i) {
        base::Value r = records[size_t(i) % records.size()];
        r[idKey] = std::to_string(100000 + i);
        r["borrowTitle"] = base::text(r, "borrowTitle") + "-" + std::to_string(i);
        out.push_back(std::move(r));
    }
    return out;
}

struct Load {
    double seconds{0};
    double peakKib{0};
    size_t answerBytes{0};
};

// The invest tab's list loaded with the service's answer grown to `n` records.
Load loadInvestList(BenchApp& app, InvestVC& invest, int64_t n, testsupport::TestService& service) {
    size_t bytes = 0;
    service::Fault grow;
    grow.rewrite = [n, &bytes](const base::Value& answer) {
        base::Value out = answer;
        out["result"]["tenderBorrows"] = grown(base::entry(base::entry(answer, "result"), "tenderBorrows"), n, "borrowEid");
        out["result"]["totalPage"] = "1";
        bytes = out.dump().size();
        return out;
    };
    service.setFault("/appBorrowTender/getTenderBorrows.app", grow);
    invest.arrDataSource = base::Value::array();
    invest.tbvMain->reloadData();
    app.landAnswers();
    double before = statusKib("VmRSS");
    resetPeak();
    auto t0 = std::chrono::steady_clock::now();
    invest.setUpDataSource();
    app.waitFor([&] { return invest.arrDataSource.size() == size_t(n); }, 600);
    app.window()->layoutIfNeeded();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    service.clearFaults();
    return {seconds, statusKib("VmHWM") - before, bytes};
}

void BM_InvestListAnswer(benchmark::State& state) {
    BenchApp app;
    app.selectTab(1);
    auto invest = std::dynamic_pointer_cast<InvestVC>(app.tabRoot(1));
    const int64_t n = state.range(0);
    std::vector<double> ratios, perItem, peaks;
    Load big;
    for (auto _ : state) {
        Load small = loadInvestList(app, *invest, kBaselineRecords, app.service());
        big = loadInvestList(app, *invest, n, app.service());
        state.SetIterationTime(big.seconds);
        perItem.push_back(big.seconds / double(n));
        ratios.push_back((big.seconds / double(n)) / (small.seconds / kBaselineRecords));
        peaks.push_back(big.peakKib * 1024 / double(big.answerBytes));
    }
    state.counters["us_per_record"] = median(perItem) * 1e6;
    state.counters["x_per_record_at_1000"] = median(ratios);
    state.counters["answer_MiB"] = double(big.answerBytes) / (1 << 20);
    state.counters["peak_x_answer"] = median(peaks);
}
BENCHMARK(BM_InvestListAnswer)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The home page loaded with the service's answer grown to `n` records in its five sections and
// `n` banners.
Load loadHome(BenchApp& app, HomeVC& home, int64_t n, testsupport::TestService& service) {
    size_t bytes = 0;
    service::Fault grow;
    grow.rewrite = [n, &bytes](const base::Value& answer) {
        base::Value out = answer;
        base::Value& result = out["result"];
        for (const char* key : {"latestBorrow", "noviceBorrows", "noviceBorrow", "billBorrow", "factoringBorrow"})
            result[key] = grown(base::entry(result, key), n / 5, "borrowEid");
        base::Value banners = base::Value::array();
        const base::Value& served = base::entry(result, "bannerList");
        for (int64_t i = 0; i < n && served.is_array() && !served.empty(); ++i)
            banners.push_back(served[size_t(i) % served.size()]);
        result["bannerList"] = std::move(banners);
        bytes = out.dump().size();
        return out;
    };
    service.setFault("/appIndex/getBanner.app", grow);
    double before = statusKib("VmRSS");
    resetPeak();
    auto t0 = std::chrono::steady_clock::now();
    home.refreshDataSource();
    app.waitFor([&] { return !home.isLoading(); }, 600);
    app.window()->layoutIfNeeded();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    service.clearFaults();
    return {seconds, statusKib("VmHWM") - before, bytes};
}

void BM_HomeAnswer(benchmark::State& state) {
    BenchApp app;
    auto home = std::dynamic_pointer_cast<HomeVC>(app.tabRoot(0));
    const int64_t n = state.range(0);
    std::vector<double> ratios, perItem, peaks;
    Load big;
    for (auto _ : state) {
        Load small = loadHome(app, *home, kBaselineRecords, app.service());
        big = loadHome(app, *home, n, app.service());
        state.SetIterationTime(big.seconds);
        perItem.push_back(big.seconds / double(n));
        ratios.push_back((big.seconds / double(n)) / (small.seconds / kBaselineRecords));
        peaks.push_back(big.peakKib * 1024 / double(big.answerBytes));
    }
    state.counters["us_per_record"] = median(perItem) * 1e6;
    state.counters["x_per_record_at_1000"] = median(ratios);
    state.counters["answer_MiB"] = double(big.answerBytes) / (1 << 20);
    state.counters["peak_x_answer"] = median(peaks);
}
BENCHMARK(BM_HomeAnswer)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
