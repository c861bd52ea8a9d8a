// Large answers on their whole way through the app: the stand-in service's own records grown to N
// (over and over, each with its own number and title), made into the answer's text before the
// timing starts, then sent over HTTPS, parsed, read by the request layer, kept by the screen, shown
// in its table and drawn in a frame.
//
// BM_InvestListAnswer, BM_HomeAnswer: the cost per record at N against the cost per record at
// 1,000, in alternating blocks of the same run (flat when the ratio stays near 1). Every load starts
// from an empty screen: the records of the load before are let go before the timing starts, so
// neither the baseline nor the load pays for tearing down another. Also the longest piece of work
// the main thread did in one turn of its run loop during the load (its CPU time), against the same
// at 1,000 records, and the turn that took the answer in with the frame drawn after it (last_turn_ms).
//
// BM_InvestListAnswerPeak, BM_HomeAnswerPeak: the memory of one load of N (up to answers of 40 MiB)
// in a fresh process per size (a child process of this bench, the app alone, against the stand-in of this
// process): the peak resident size the load needed against the answer's size, and what stays resident after
// the screen has let the answer go (a load of the service's own few records in its place) against where it
// was before the load; also the load's time, the longest turn of the main thread and its last (as above) in
// that fresh process.
// With BREVANTO_BENCH_COMPARE_CHILD=PATH (another build's invest_bench), that build's child is measured in
// the same rounds, first in every other one: compare_* counters give its figures and x_compare_* ours over
// its (the median of the rounds' ratios).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppBench.h"
#include "ChildProcess.h"
#include "HomeVC.h"
#include "InvestVC.h"
#include "ZLImageViewDisplayView.h"
#include "net/HttpClient.h"
#include "service/TestService.h"
#include "ui/TableView.h"
#include "ui/Window.h"

using namespace benchsupport;

namespace {

constexpr int kBaselineRecords = 1000;
constexpr const char* kHomePath = "/appIndex/getBanner.app";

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

// The invest tab's answer with its first page's records grown to `n`.
std::string investAnswer(const base::Value& page, int64_t n) {
    return envelope({{"totalPage", "1"}, {"tenderBorrows", grown(page, n, "borrowEid")}});
}

// The home page's answer with its sections' records grown to `n` in all and `n` banners.
std::string homeAnswer(const HomeVC& home, int64_t n) {
    base::Value result = base::Value::object();
    const char* keys[] = {"latestBorrow", "noviceBorrows", "noviceBorrow", "billBorrow", "factoringBorrow"};
    for (size_t s = 0; s < 5; ++s)
        result[keys[s]] = grown(s < home.arrDataSource.size() ? home.arrDataSource[s] : base::Value::array(),
                                n / 5, "borrowEid");
    base::Value banners = base::Value::array();
    const auto& served = home.imageViewDisplay->imageViewArray;
    for (int64_t i = 0; i < n && !served.empty(); ++i)
        banners.push_back(
            base::Value{{"bannerUrl", served[size_t(i) % served.size()]}, {"linkUrl", ""}, {"title", ""}});
    result["bannerList"] = std::move(banners);
    return envelope(std::move(result));
}

// The screens emptied of their records (not timed).
void emptyInvestList(BenchApp& app, InvestVC& invest) {
    invest.arrDataSource = base::Value::array();
    invest.tbvMain->reloadData();
    app.window()->layoutIfNeeded();
}
void emptyHome(BenchApp& app, HomeVC& home) {
    home.arrDataSource.clear();
    home.createImg(base::Value::array());
    home.tbvMain->reloadData();
    app.landAnswers();
    app.window()->layoutIfNeeded();
}

struct Load {
    double seconds{0};
    double longestTurn{0}; // seconds of the main thread's CPU in its longest turn
    // Seconds of the main thread's CPU in the turn that took the answer in and the frame drawn after
    // it: the records handed to the screen, its table reloaded, the rows in view made and drawn.
    double lastTurn{0};
    double peakKib{0};
    double beforeKib{0};
};

// The window's picture, drawn into frame after frame as the host does: a load pays for its frame,
// not for a window's picture made anew.
FrameDrawer& windowDrawer() {
    static FrameDrawer drawer;
    return drawer;
}

// One load of the screen (`load` starts it, `loaded` tells its end), up to its first frame drawn:
// its time, the longest turn of the main thread meanwhile, the resident size before and at its
// peak.
Load timedLoad(BenchApp& app, const std::function<void()>& load, const std::function<bool()>& loaded) {
    Load l;
    FrameDrawer& drawer = windowDrawer();
    // The screen as the user saw it before: drawn.
    drawer.draw(*app.window());
    l.beforeKib = statusKib("VmRSS");
    resetPeak();
    const auto t0 = std::chrono::steady_clock::now();
    double last = threadSeconds();
    load();
    double landed = 0;
    app.waitFor(
        [&] {
            const double now = threadSeconds();
            l.longestTurn = std::max(l.longestTurn, now - last);
            landed = now - last;
            last = now;
            return loaded();
        },
        600);
    drawer.draw(*app.window());
    const double drawn = threadSeconds() - last;
    l.longestTurn = std::max(l.longestTurn, drawn);
    l.lastTurn = landed + drawn;
    l.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    l.peakKib = statusKib("VmHWM");
    return l;
}

Load loadInvestList(BenchApp& app, InvestVC& invest, const std::string& body, size_t n) {
    emptyInvestList(app, invest);
    app.service().setFault(kTenderPath, service::Fault::withBody(body));
    Load l = timedLoad(
        app, [&] { invest.setUpDataSource(); }, [&] { return invest.arrDataSource.size() == n; });
    app.service().clearFaults();
    return l;
}

// The home page's load asked for directly (not through its strip, which stays still): it has ended
// once its answer has been taken in.
bool homeLoaded(const HomeVC& home) {
    return net::HttpClient::unansweredRequests() == 0 && !home.isLoading();
}

Load loadHome(BenchApp& app, HomeVC& home, const std::string& body) {
    emptyHome(app, home);
    app.service().setFault(kHomePath, service::Fault::withBody(body));
    Load l = timedLoad(
        app, [&] { home.refreshDataSource(); }, [&] { return homeLoaded(home); });
    app.service().clearFaults();
    return l;
}

// Loads of `n` records each after a load of the baseline's thousand: the time per record, its
// ratio to the baseline's, and the longest turn of the main thread against the baseline's, medians
// over the iterations.
void perRecordAgainstBaseline(benchmark::State& state, size_t answerBytes, int64_t n,
                              const std::function<Load()>& small, const std::function<Load()>& big) {
    std::vector<double> ratios, perItem, turns, turnRatios, lastTurns;
    for (auto _ : state) {
        Load a = small();
        Load b = big();
        state.SetIterationTime(b.seconds);
        perItem.push_back(b.seconds / double(n));
        ratios.push_back((b.seconds / double(n)) / (a.seconds / kBaselineRecords));
        turns.push_back(b.longestTurn);
        turnRatios.push_back(b.longestTurn / a.longestTurn);
        lastTurns.push_back(b.lastTurn);
    }
    state.counters["us_per_record"] = median(perItem) * 1e6;
    state.counters["x_per_record_at_1000"] = median(ratios);
    state.counters["answer_MiB"] = double(answerBytes) / (1 << 20);
    state.counters["longest_turn_ms"] = median(turns) * 1e3;
    state.counters["x_longest_turn_at_1000"] = median(turnRatios);
    state.counters["last_turn_ms"] = median(lastTurns) * 1e3;
}

void BM_InvestListAnswer(benchmark::State& state) {
    BenchApp app;
    app.selectTab(1);
    auto invest = std::dynamic_pointer_cast<InvestVC>(app.tabRoot(1));
    const base::Value page = invest->arrDataSource;
    const int64_t n = state.range(0);
    const std::string small = investAnswer(page, kBaselineRecords), big = investAnswer(page, n);
    perRecordAgainstBaseline(
        state, big.size(), n, [&] { return loadInvestList(app, *invest, small, kBaselineRecords); },
        [&] { return loadInvestList(app, *invest, big, size_t(n)); });
}
BENCHMARK(BM_InvestListAnswer)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_HomeAnswer(benchmark::State& state) {
    BenchApp app;
    auto home = std::dynamic_pointer_cast<HomeVC>(app.tabRoot(0));
    const int64_t n = state.range(0);
    const std::string small = homeAnswer(*home, kBaselineRecords), big = homeAnswer(*home, n);
    perRecordAgainstBaseline(
        state, big.size(), n, [&] { return loadHome(app, *home, small); },
        [&] { return loadHome(app, *home, big); });
}
BENCHMARK(BM_HomeAnswer)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// ---- memory in a fresh process per size --------------------------------------------------------
//
// The parent (the benchmark) hosts the stand-in and starts this same program as the child with
// BREVANTO_BENCH_CHILD="home|invest" (and the service's address and CA file); they talk over two
// pipes, one line at a time:
//   child: "ready"            (launched, its screen showing the service's own records)
//   parent sets the large answer, then: "load"
//   child: "loaded SECONDS PEAK_KIB BEFORE_KIB LONGEST_TURN_S LAST_TURN_S"
//   parent clears it, then: "release"
//   child: "released RESIDENT_KIB" (the screen reloaded with the service's own records)

// The child's side: one screen, one large load, then the screen's own records again.
void runChild(const std::string& kind) {
    BenchApp app(std::getenv("BREVANTO_BENCH_SERVICE"), std::getenv("BREVANTO_BENCH_CA"));
    std::function<void()> load;
    std::function<bool()> loaded;
    std::shared_ptr<InvestVC> invest;
    std::shared_ptr<HomeVC> home;
    if (kind == "invest") {
        app.selectTab(1);
        invest = std::dynamic_pointer_cast<InvestVC>(app.tabRoot(1));
        load = [&] { invest->setUpDataSource(); };
        loaded = [] { return net::HttpClient::unansweredRequests() == 0; };
    } else {
        home = std::dynamic_pointer_cast<HomeVC>(app.tabRoot(0));
        load = [&] { home->refreshDataSource(); };
        loaded = [&] { return homeLoaded(*home); };
    }
    app.landAnswers();
    // Whatever launching left to give back goes first, so that "before" is where the screen stands.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    app.landAnswers();
    writeLine(kChildOut, "ready");
    if (readLine(kChildIn) != "load") return;
    const Load l = timedLoad(app, load, loaded);
    std::ostringstream report;
    report << "loaded " << l.seconds << " " << l.peakKib << " " << l.beforeKib << " " << l.longestTurn << " "
           << l.lastTurn;
    writeLine(kChildOut, report.str());
    if (readLine(kChildIn) != "release") return;
    timedLoad(app, load, loaded);
    // Memory is given back off the main thread after an answer: let that happen.
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        app.landAnswers();
    }
    writeLine(kChildOut, "released " + std::to_string(statusKib("VmRSS")));
}

struct ChildFigures {
    double seconds{0}, peakKib{0}, beforeKib{0}, longestTurn{0}, releasedKib{0};
    double lastTurn{0}; // 0 from a build whose child does not report it
};

// Runs one child of `kind` (this program, or `program`) against `app`'s service, with `body` as the
// large answer on `path`.
ChildFigures measureInChild(BenchApp& app, const std::string& kind, const std::string& path,
                            const std::string& body, const std::string& program = "/proc/self/exe") {
    ChildFigures f;
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return f;
    const std::string url = app.service().baseUrl();
    const std::string ca = testsupport::TestService::caFile();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(toChild[0], kChildIn);
        ::dup2(fromChild[1], kChildOut);
        ::setenv("BREVANTO_BENCH_CHILD", kind.c_str(), 1);
        ::setenv("BREVANTO_BENCH_SERVICE", url.c_str(), 1);
        ::setenv("BREVANTO_BENCH_CA", ca.c_str(), 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execl(program.c_str(), "invest_bench", "--benchmark_filter=BM_Child", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (readLine(fromChild[0]) == "ready") {
        app.service().setFault(path, service::Fault::withBody(body));
        writeLine(toChild[1], "load");
        std::istringstream loaded(readLine(fromChild[0]));
        std::string word;
        loaded >> word >> f.seconds >> f.peakKib >> f.beforeKib >> f.longestTurn >> f.lastTurn;
        app.service().clearFaults();
        writeLine(toChild[1], "release");
        std::istringstream released(readLine(fromChild[0]));
        released >> word >> f.releasedKib;
    }
    ::close(toChild[1]);
    ::close(fromChild[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return f;
}

// Another build's invest_bench whose child is measured in the same rounds, or "".
std::string compareChild() {
    const char* path = std::getenv("BREVANTO_BENCH_COMPARE_CHILD");
    return path && *path ? path : "";
}

void reportPeaks(benchmark::State& state, size_t answerBytes,
                 const std::function<ChildFigures(const std::string& program)>& measure) {
    const std::string other = compareChild();
    std::vector<double> peaks, released, seconds, turns, lastTurns;
    std::vector<double> otherPeaks, otherSeconds, otherTurns, xSeconds, xTurns, otherLastTurns, xLastTurns;
    for (auto _ : state) {
        const bool oursFirst = peaks.size() % 2 == 0;
        ChildFigures theirs;
        if (!other.empty() && !oursFirst) theirs = measure(other);
        const ChildFigures f = measure("/proc/self/exe");
        if (!other.empty() && oursFirst) theirs = measure(other);
        state.SetIterationTime(f.seconds);
        peaks.push_back((f.peakKib - f.beforeKib) * 1024 / double(answerBytes));
        released.push_back((f.releasedKib - f.beforeKib) / 1024);
        seconds.push_back(f.seconds);
        turns.push_back(f.longestTurn);
        lastTurns.push_back(f.lastTurn);
        if (!other.empty()) {
            otherPeaks.push_back((theirs.peakKib - theirs.beforeKib) * 1024 / double(answerBytes));
            otherSeconds.push_back(theirs.seconds);
            otherTurns.push_back(theirs.longestTurn);
            xSeconds.push_back(f.seconds / theirs.seconds);
            xTurns.push_back(f.longestTurn / theirs.longestTurn);
            if (theirs.lastTurn > 0) {
                otherLastTurns.push_back(theirs.lastTurn);
                xLastTurns.push_back(f.lastTurn / theirs.lastTurn);
            }
        }
    }
    state.counters["answer_MiB"] = double(answerBytes) / (1 << 20);
    state.counters["peak_x_answer"] = median(peaks);
    state.counters["after_let_go_MiB"] = median(released);
    state.counters["load_ms"] = median(seconds) * 1e3;
    state.counters["longest_turn_ms"] = median(turns) * 1e3;
    state.counters["last_turn_ms"] = median(lastTurns) * 1e3;
    if (!other.empty()) {
        state.counters["compare_peak_x_answer"] = median(otherPeaks);
        state.counters["compare_load_ms"] = median(otherSeconds) * 1e3;
        state.counters["compare_longest_turn_ms"] = median(otherTurns) * 1e3;
        state.counters["x_compare_load"] = median(xSeconds);
        state.counters["x_compare_longest_turn"] = median(xTurns);
        if (!xLastTurns.empty()) {
            state.counters["compare_last_turn_ms"] = median(otherLastTurns) * 1e3;
            state.counters["x_compare_last_turn"] = median(xLastTurns);
        }
    }
}

void BM_InvestListAnswerPeak(benchmark::State& state) {
    BenchApp app;
    app.selectTab(1);
    auto invest = std::dynamic_pointer_cast<InvestVC>(app.tabRoot(1));
    const std::string big = investAnswer(invest->arrDataSource, state.range(0));
    reportPeaks(state, big.size(), [&](const std::string& program) {
        return measureInChild(app, "invest", kTenderPath, big, program);
    });
}
BENCHMARK(BM_InvestListAnswerPeak)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(150000) // 40 MiB
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_HomeAnswerPeak(benchmark::State& state) {
    BenchApp app;
    auto home = std::dynamic_pointer_cast<HomeVC>(app.tabRoot(0));
    const std::string big = homeAnswer(*home, state.range(0));
    reportPeaks(state, big.size(), [&](const std::string& program) {
        return measureInChild(app, "home", kHomePath, big, program);
    });
}
BENCHMARK(BM_HomeAnswerPeak)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(114000) // 40 MiB
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The child's entry: registered only in a child process.
const bool childRegistered = [] {
    const char* kind = std::getenv("BREVANTO_BENCH_CHILD");
    if (kind && *kind) {
        benchmark::RegisterBenchmark("BM_Child", [k = std::string(kind)](benchmark::State& state) {
            for (auto _ : state)
                runChild(k);
        })->Iterations(1);
    }
    return true;
}();

} // namespace
