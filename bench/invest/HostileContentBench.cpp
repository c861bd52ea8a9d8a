// Hostile content as a service could send it, each case loaded by the app in a process of its own
// (a child of this bench, the app alone, against the stand-in of this process): the longest piece
// of work the main thread did in one turn (its CPU time) from the load to the frames drawn after
// it, scrolling included, and the peak resident size of the app's process, against the same screen
// loading its honest content in the same run.
//
//   0 a product title of 20 MB          1 1 MB in every title of the list
//   2 titles of a million combining marks                3 records padded with a million integers
//   4 a 230-byte page whose background is one pixel, tiled
//   5 the same background on every element of a page      6 a 120 KB page of nested @media rules
//   7 a style rule of 30,000 comments
//
// x_turn_vs_honest: the hostile load's longest turn against the honest load's of the same screen;
// graphemes_laid_out and most_in_a_frame: the text the layouts were given, in all and in the
// busiest frame (gfx::TextWork).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "AppBench.h"
#include "BaseViewController.h"
#include "ChildProcess.h"
#include "CommonWebVC.h"
#include "InvestVC.h"
#include "gfx/TextBounds.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"
#include "service/HostileBodies.h"
#include "service/TestService.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "web/HtmlView.h"

using namespace benchsupport;

using testsupport::repeat;

namespace {

constexpr const char* kPagePath = "/appIndex/toAboutUs.app";
constexpr const char* kPixelPath = "/hostile/pixel.png";

// The invest tab's first page with each record changed by `change` (the record and its index).
std::string changedInvestAnswer(const base::Value& page,
                                const std::function<void(base::Value&, size_t)>& change) {
    base::Value records = page;
    for (size_t i = 0; i < records.size(); ++i)
        change(records[i], i);
    return envelope({{"totalPage", "1"}, {"tenderBorrows", std::move(records)}});
}

struct Case {
    bool web; // a page of the web screen, else the invest tab's list
    std::string body;
    std::string name{}; // of its picture, with BREVANTO_BENCH_SHOTS set
};

Case hostileCase(int index, const base::Value& page) {
    switch (index) {
    case 0:
        return {false, changedInvestAnswer(page, [](base::Value& r, size_t i) {
                    if (i == 0) r["borrowTitle"] = repeat("稳健理财", 20 * 1024 * 1024 / 12);
                })};
    case 1:
        return {false, changedInvestAnswer(page, [](base::Value& r, size_t) {
                    r["borrowTitle"] = repeat("稳健理财", 1024 * 1024 / 12);
                })};
    case 2:
        return {false, changedInvestAnswer(page, [](base::Value& r, size_t) {
                    r["borrowTitle"] = "稳" + repeat("\xcc\x81", 1000000);
                })};
    case 3:
        return {false, changedInvestAnswer(page, [](base::Value& r, size_t) {
                    base::Value pad = base::Value::array();
                    for (int k = 0; k < 1000000; ++k)
                        pad.push_back(k % 10);
                    r["pad"] = std::move(pad);
                })};
    case 4:
        return {true, "<html><body style=\"margin:0\"><div style=\"width:4000px;height:4000px;"
                      "background:url(" +
                          std::string(kPixelPath) + ")\"></div></body></html>"};
    case 5:
        return {true, "<html><head><style>div{height:400px;background:url(" + std::string(kPixelPath) +
                          ")}</style></head><body>" + repeat("<div></div>", 100000) + "</body></html>"};
    case 8:
        return {false, changedInvestAnswer(
                           page, [](base::Value& r, size_t) { r["borrowTitle"] = repeat("\t\n", 30000); })};
    case 9:
        return {false, changedInvestAnswer(page, [](base::Value& r, size_t) {
                    for (auto& [key, value] : r.items())
                        if (value.is_string()) value = repeat("稳健理财", 6000);
                })};
    case 7:
        return {true, "<html><head><style>p{" + repeat("/**/", 30000) +
                          "color:red}</style></head><body><p>关于我们</p></body></html>"};
    default:
        return {true, "<html><head><style>" + repeat("@media screen{", 8000) + "p{color:red}" +
                          repeat("}", 8000) + "</style></head><body><p>关于我们</p></body></html>"};
    }
}

Case honestCase(int index, const base::Value& page) {
    if (index <= 3 || index >= 8) return {false, changedInvestAnswer(page, [](base::Value&, size_t) {})};
    return {true, "<html><body><h3>关于我们</h3><p>" + repeat("平台介绍。", 40) + "</p></body></html>"};
}

// ---- the child: the app alone ------------------------------------------------------------------
//   child: "ready"; parent sets the answers, then: "load"; child: "loaded PEAK_KIB LONGEST_TURN_S"

void runContentChild(bool web) {
    BenchApp app(std::getenv("BREVANTO_HOSTILE_SERVICE"), std::getenv("BREVANTO_HOSTILE_CA"));
    std::shared_ptr<InvestVC> invest;
    if (!web) {
        app.selectTab(1);
        invest = std::dynamic_pointer_cast<InvestVC>(app.tabRoot(1));
    }
    app.landAnswers();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    app.landAnswers();
    writeLine(kChildOut, "ready");
    if (readLine(kChildIn) != "load") return;

    FrameDrawer drawer;
    drawer.draw(*app.window());
    resetPeak();
    gfx::TextWork::reset();
    double longest = 0, last = threadSeconds();
    auto turn = [&] {
        const double now = threadSeconds();
        longest = std::max(longest, now - last);
        last = now;
    };
    std::shared_ptr<CommonWebVC> webScreen;
    if (web) {
        webScreen = std::make_shared<CommonWebVC>();
        webScreen->setStrTitle("关于我们");
        webScreen->setStrWebUrl(kPagePath);
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(app.tabs()->selectedViewController());
        std::dynamic_pointer_cast<BaseViewController>(nav->topViewController())
            ->qxPushViewController(webScreen, false);
    } else {
        invest->setUpDataSource();
    }
    turn();
    app.waitFor(
        [&] {
            turn();
            return net::HttpClient::unansweredRequests() == 0 &&
                   (!webScreen || !webScreen->wvMainWeb->isLoading());
        },
        600);
    turn();
    // The page's picture, when it has one, landed and the page laid out again with it.
    const std::string picture = std::string(std::getenv("BREVANTO_HOSTILE_SERVICE")) + kPixelPath;
    app.waitFor(
        [&] {
            turn();
            return net::ImageLoader::shared().cachedImage(picture) != nullptr;
        },
        std::getenv("BREVANTO_HOSTILE_PICTURE") ? 10 : 0);
    app.waitFor(
        [&] {
            turn();
            return false;
        },
        0.3);
    turn();
    // Frames: the screen as loaded, then scrolled through.
    drawer.draw(*app.window());
    turn();
    writeShot(*app.window(), std::string("hostile-") + std::getenv("BREVANTO_HOSTILE_NAME"));
    last = threadSeconds();
    ui::ScrollView* scroller =
        web ? static_cast<ui::ScrollView*>(webScreen->wvMainWeb.get()) : invest->tbvMain.get();
    for (int i = 0; i < 20; ++i) {
        scroller->setContentOffset({0, std::min(scroller->maxContentOffset().y, 150.0 * (i + 1))});
        drawer.draw(*app.window());
        turn();
    }
    std::ostringstream report;
    report << "loaded " << statusKib("VmHWM") << " " << longest << " " << gfx::TextWork::now().graphemes
           << " " << gfx::TextWork::now().mostInFrame;
    writeLine(kChildOut, report.str());
}

struct Figures {
    double peakKib{0}, longestTurn{0}, graphemes{0}, mostInFrame{0};
    bool timedOut{false};
};

Figures measureContentInChild(BenchApp& app, const Case& c) {
    Figures f;
    std::vector<std::pair<std::string, std::string>> env = {
        {"BREVANTO_HOSTILE_CHILD", c.web ? "web" : "list"},
        {"BREVANTO_HOSTILE_SERVICE", app.service().baseUrl()},
        {"BREVANTO_HOSTILE_CA", testsupport::TestService::caFile()},
        {"BREVANTO_HOSTILE_NAME", c.name}};
    if (c.body.find(kPixelPath) != std::string::npos) env.emplace_back("BREVANTO_HOSTILE_PICTURE", "1");
    BenchChild child("BM_HostileChild", env);
    if (child.line() != "ready") return f;
    if (c.web) {
        app.service().setFault(kPagePath, service::Fault::withBody(c.body, "text/html"));
        app.service().setFault(kPixelPath, service::Fault::withBody(testsupport::onePixelPng(), "image/png"));
    } else {
        app.service().setFault(kTenderPath, service::Fault::withBody(c.body));
    }
    child.order("load");
    // A load that takes longer than the bench waits is ended: its turn counts as that long at least.
    if (const auto loaded = child.lineInTime()) {
        std::istringstream figures(*loaded);
        std::string word;
        figures >> word >> f.peakKib >> f.longestTurn >> f.graphemes >> f.mostInFrame;
    } else {
        f.timedOut = true;
        f.longestTurn = BenchChild::timeout();
    }
    app.service().clearFaults();
    return f;
}

void BM_HostileContent(benchmark::State& state) {
    BenchApp app;
    app.selectTab(1);
    auto invest = std::dynamic_pointer_cast<InvestVC>(app.tabRoot(1));
    const base::Value page = invest->arrDataSource;
    const int index = int(state.range(0));
    Case hostile = hostileCase(index, page), honest = honestCase(index, page);
    hostile.name = std::to_string(index);
    honest.name = std::to_string(index) + "-honest";
    std::vector<double> turns, peaks, honestTurns, honestPeaks, ratios, graphemes, inFrame;
    bool timedOut = false;
    for (auto _ : state) {
        const Figures h = measureContentInChild(app, honest);
        const Figures f = measureContentInChild(app, hostile);
        state.SetIterationTime(f.longestTurn);
        turns.push_back(f.longestTurn);
        peaks.push_back(f.peakKib / 1024);
        honestTurns.push_back(h.longestTurn);
        honestPeaks.push_back(h.peakKib / 1024);
        ratios.push_back(f.longestTurn / std::max(h.longestTurn, 1e-6));
        graphemes.push_back(f.graphemes);
        inFrame.push_back(f.mostInFrame);
        timedOut = timedOut || f.timedOut;
    }
    state.counters["timed_out"] = timedOut ? 1 : 0;
    state.counters["body_KiB"] = double(hostile.body.size()) / 1024;
    state.counters["longest_turn_ms"] = median(turns) * 1e3;
    state.counters["peak_MiB"] = median(peaks);
    state.counters["honest_turn_ms"] = median(honestTurns) * 1e3;
    state.counters["honest_peak_MiB"] = median(honestPeaks);
    state.counters["x_turn_vs_honest"] = median(ratios);
    state.counters["graphemes_laid_out"] = median(graphemes);
    state.counters["most_in_a_frame"] = median(inFrame);
}
BENCHMARK(BM_HostileContent)->DenseRange(0, 9)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

const bool contentChildRegistered = [] {
    const char* kind = std::getenv("BREVANTO_HOSTILE_CHILD");
    if (kind && *kind) {
        benchmark::RegisterBenchmark("BM_HostileChild", [web = std::string(kind) ==
                                                               "web"](benchmark::State& state) {
            for (auto _ : state)
                runContentChild(web);
        })->Iterations(1);
    }
    return true;
}();

} // namespace
