// Large answers on their whole way through the app: the stand-in service's own records grown to N
// (over and over, each with its own number and title), made into the answer's text before the
// timing starts, then sent over HTTPS, parsed, read by the request layer, kept by the screen and
// shown in its table. The cost per
// record at N is measured against the cost per record at 1,000 in alternating blocks of the same
// run (flat when the ratio stays near 1), and the resident memory the load needed at its peak
// against the answer's size.
#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <string>

#include "AppBench.h"
#include "HomeVC.h"
#include "InvestVC.h"
#include "ZLImageViewDisplayView.h"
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

// The answer's text: the envelope the service sends, around `result`.
std::string envelope(base::Value result) {
    return base::Value{{"code", "0"}, {"message", "成功"}, {"result", std::move(result)}}.dump();
}

// Times one load of the screen with `body` as the service's answer on `path` (the text is sent as
// it is): from the screen's request until `loaded` holds and the window is laid out.
Load timedLoad(BenchApp& app, const std::string& path, const std::string& body, const std::function<void()>& load,
               const std::function<bool()>& loaded) {
    app.service().setFault(path, service::Fault::withBody(body));
    double before = statusKib("VmRSS");
    resetPeak();
    auto t0 = std::chrono::steady_clock::now();
    load();
    app.waitFor(loaded, 600);
    app.window()->layoutIfNeeded();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    app.service().clearFaults();
    return {seconds, statusKib("VmHWM") - before, body.size()};
}

// Loads of `n` records (`big`, an answer of `answerBytes`) each after a load of the baseline's
// thousand (`small`): the time per record, its ratio to the baseline's, and the peak of resident
// memory against the answer's size, medians over the iterations.
void perRecordAgainstBaseline(benchmark::State& state, size_t answerBytes, int64_t n,
                              const std::function<Load()>& small, const std::function<Load()>& big) {
    std::vector<double> ratios, perItem, peaks;
    for (auto _ : state) {
        Load a = small();
        Load b = big();
        state.SetIterationTime(b.seconds);
        perItem.push_back(b.seconds / double(n));
        ratios.push_back((b.seconds / double(n)) / (a.seconds / kBaselineRecords));
        peaks.push_back(b.peakKib * 1024 / double(b.answerBytes));
    }
    state.counters["us_per_record"] = median(perItem) * 1e6;
    state.counters["x_per_record_at_1000"] = median(ratios);
    state.counters["answer_MiB"] = double(answerBytes) / (1 << 20);
    state.counters["peak_x_answer"] = median(peaks);
}

constexpr const char* kTenderPath = "/appBorrowTender/getTenderBorrows.app";

// The invest tab's answer with its first page's records grown to `n`.
std::string investAnswer(const base::Value& page, int64_t n) {
    return envelope({{"totalPage", "1"}, {"tenderBorrows", grown(page, n, "borrowEid")}});
}

Load loadInvestList(BenchApp& app, InvestVC& invest, const std::string& body, size_t n) {
    invest.arrDataSource = base::Value::array();
    invest.tbvMain->reloadData();
    return timedLoad(
        app, kTenderPath, body, [&] { invest.setUpDataSource(); },
        [&] { return invest.arrDataSource.size() == n; });
}

void BM_InvestListAnswer(benchmark::State& state) {
    BenchApp app;
    app.selectTab(1);
    auto invest = std::dynamic_pointer_cast<InvestVC>(app.tabRoot(1));
    const base::Value page = invest->arrDataSource;
    const int64_t n = state.range(0);
    const std::string small = investAnswer(page, kBaselineRecords), big = investAnswer(page, n);
    perRecordAgainstBaseline(state, big.size(), n, [&] { return loadInvestList(app, *invest, small, kBaselineRecords); },
                             [&] { return loadInvestList(app, *invest, big, size_t(n)); });
}
BENCHMARK(BM_InvestListAnswer)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

constexpr const char* kHomePath = "/appIndex/getBanner.app";

// The home page's answer with its sections' records grown to `n` in all and `n` banners.
std::string homeAnswer(const HomeVC& home, int64_t n) {
    base::Value result = base::Value::object();
    const char* keys[] = {"latestBorrow", "noviceBorrows", "noviceBorrow", "billBorrow", "factoringBorrow"};
    for (size_t s = 0; s < 5; ++s)
        result[keys[s]] = grown(s < home.arrDataSource.size() ? home.arrDataSource[s] : base::Value::array(), n / 5,
                                "borrowEid");
    base::Value banners = base::Value::array();
    const auto& served = home.imageViewDisplay->imageViewArray;
    for (int64_t i = 0; i < n && !served.empty(); ++i)
        banners.push_back(base::Value{{"bannerUrl", served[size_t(i) % served.size()]}, {"linkUrl", ""}, {"title", ""}});
    result["bannerList"] = std::move(banners);
    return envelope(std::move(result));
}

Load loadHome(BenchApp& app, HomeVC& home, const std::string& body) {
    return timedLoad(
        app, kHomePath, body, [&] { home.refreshDataSource(); }, [&] { return !home.isLoading(); });
}

void BM_HomeAnswer(benchmark::State& state) {
    BenchApp app;
    auto home = std::dynamic_pointer_cast<HomeVC>(app.tabRoot(0));
    const int64_t n = state.range(0);
    const std::string small = homeAnswer(*home, kBaselineRecords), big = homeAnswer(*home, n);
    perRecordAgainstBaseline(state, big.size(), n, [&] { return loadHome(app, *home, small); },
                             [&] { return loadHome(app, *home, big); });
}
BENCHMARK(BM_HomeAnswer)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
