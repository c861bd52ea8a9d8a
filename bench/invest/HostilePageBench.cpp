// The costliest web pages found (each within every budget the page engine counts), shown by the
// web screen as the app shows them now (laid out by the page helper, the drawing replayed), against
// the same page laid out and drawn by the same engine on the main thread, as the web view did while
// its engine ran in the app. Each way runs in a process of its own (a child of this bench: the app
// alone, against the stand-in of this process), and an honest page beside them.
//
//   0 one style rule of 20,000 properties over 200 elements (157 KB)
//   1 20,000 attributes on one tag (116 KB)
//   2 an element of a million classes, one rule of 300 `.a` parts (2 MB)
//   3 100 :not() of 1,000 characters over 4,000 elements (128 KB)
//   4 4,900 small floats in a block of 300 pixels (234 KB)
//   5 a background on each of 100,000 elements      6 a 120 KB sheet of nested @media rules
//   7 3,000 paragraphs stacked at one place
//
// Reported for each way: turn_ms, the longest piece of work the main thread did in one turn (its
// CPU time) from the load to the frames drawn after it, scrolling included; peak_MiB, the app's
// resident growth at its peak; left_MiB, its resident growth once the page was left. The ratios
// put the app's figures against the engine's on the main thread (x_turn, x_peak) and against the
// honest page (x_turn_vs_honest, honest_peak_MiB). helper_end: how the helper's work ended (0 laid
// out, 1 CPU time, 2 memory, 3 time on the clock, 4 answer too large, 5 failed).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "AppBench.h"
#include "BaseViewController.h"
#include "ChildProcess.h"
#include "CommonWebVC.h"
#include "base/Log.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "net/HttpClient.h"
#include "service/HostileBodies.h"
#include "service/TestService.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"
#include "web/HtmlView.h"
#include "web/PageEngine.h"

using namespace benchsupport;

using testsupport::repeat;

// Named: the bench's files are compiled together.
namespace pagework {

constexpr const char* kPagePath = "/appIndex/toAboutUs.app";

std::string hostilePage(int index) {
    switch (index) {
    case 0: {
        std::string properties;
        for (int i = 0; i < 20000; ++i)
            properties += "a" + std::to_string(i) + ":1;";
        return "<style>p{" + properties + "}</style>" + repeat("<p>段</p>", 200);
    }
    case 1: {
        std::string tag = "<p";
        for (int i = 0; i < 20000; ++i)
            tag += " a" + std::to_string(i) + "=1";
        return tag + ">属性</p>";
    }
    case 2:
        return "<style>" + repeat(".a", 300) + "{color:red}</style><p class=\"" + repeat("a ", 1000000) +
               "\">类</p>";
    case 3: {
        std::string sheet = "<style>";
        for (int i = 0; i < 100; ++i)
            sheet += ":not(." + repeat("n", 994) + std::to_string(i % 10) + "){color:red}";
        return sheet + "</style>" + repeat("<i>x</i>", 4000);
    }
    case 4:
        return "<div style=\"width:300px\">" +
               repeat("<div style=\"float:left;width:100px;height:1px\"></div>", 4900) + "</div>";
    case 7:
        return "<style>p{position:absolute;left:0;top:0;margin:0}</style>" +
               repeat("<p>叠在一起的文字</p>", 3000);
    case 5:
        return "<html><head><style>div{height:400px;background:#13b8f5}</style></head><body>" +
               repeat("<div></div>", 100000) + "</body></html>";
    default:
        return "<html><head><style>" + repeat("@media screen{", 8000) + "p{color:red}" + repeat("}", 8000) +
               "</style></head><body><p>关于我们</p></body></html>";
    }
}

const std::string kHonestPage =
    "<html><body><h3>关于我们</h3><p>" + repeat("平台介绍。", 40) + "</p></body></html>";

// ---- the child: the app alone ------------------------------------------------------------------
//   child: "ready"; parent sets the page, then: "load";
//   child: "loaded TURN_S PEAK_KIB LEFT_KIB HELPER_END"

struct Turns {
    double longest{0}, last{threadSeconds()};
    void turn() {
        const double now = threadSeconds();
        longest = std::max(longest, now - last);
        last = now;
    }
    void restart() { last = threadSeconds(); }
};

// The page by the web screen: fetched, laid out by the helper, drawn and scrolled, then left.
void showByHelper(BenchApp& app, Turns& turns, int& helperEnd) {
    FrameDrawer drawer;
    auto web = std::make_shared<CommonWebVC>();
    web->setStrTitle("关于我们");
    web->setStrWebUrl(kPagePath);
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(app.tabs()->selectedViewController());
    std::dynamic_pointer_cast<BaseViewController>(nav->topViewController())->qxPushViewController(web, false);
    turns.turn();
    app.waitFor(
        [&] {
            turns.turn();
            return net::HttpClient::unansweredRequests() == 0 && !web->wvMainWeb->isLoading();
        },
        600);
    turns.turn();
    helperEnd = int(web->wvMainWeb->pageEnd());
    drawer.draw(*app.window());
    turns.turn();
    writeShot(*app.window(), std::string("hostile-page-") + std::getenv("BREVANTO_PAGE_NAME"));
    turns.restart();
    auto& scroller = *web->wvMainWeb;
    for (int i = 0; i < 20; ++i) {
        scroller.setContentOffset({0, std::min(scroller.maxContentOffset().y, 150.0 * (i + 1))});
        drawer.draw(*app.window());
        turns.turn();
    }
    nav->popViewController(false);
    web.reset();
    app.waitFor([] { return false; }, 0.3);
    drawer.draw(*app.window());
}

// The page laid out and drawn by the engine on the main thread, as the web view did before: its
// whole work one turn.
void showInProcess(const std::string& page, Turns& turns) {
    turns.restart();
    {
        web::PageRequest request;
        request.html = std::make_shared<const std::string>(page);
        request.width = request.clientWidth = 375;
        request.clientHeight = 603;
        web::PageDrawing drawing(std::make_shared<const web::PageAnswer>(web::layOutPage(request)));
        gfx::Image image(375 * 2, 603 * 2, 2.0);
        gfx::Canvas canvas(image);
        web::HtmlDrawWork work;
        work.backgroundBudget = 375 * 603 * 4 * web::HtmlDrawWork::kBackgroundPixelsPerShown;
        drawing.draw(canvas, {0, 0, 375, 603}, {}, work);
        benchmark::DoNotOptimize(image.data());
    }
    turns.turn();
}

void runPageChild(bool inProcess) {
    base::Log::setSink([](const std::string&) {});
    BenchApp app(std::getenv("BREVANTO_PAGE_SERVICE"), std::getenv("BREVANTO_PAGE_CA"));
    app.landAnswers();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    app.landAnswers();
    const std::string page = std::getenv("BREVANTO_PAGE_INDEX")
                                 ? hostilePage(std::atoi(std::getenv("BREVANTO_PAGE_INDEX")))
                                 : kHonestPage;
    malloc_trim(0);
    writeLine(kChildOut, "ready");
    if (readLine(kChildIn) != "load") return;
    const double base = statusKib("VmRSS");
    resetPeak();
    Turns turns;
    int helperEnd = 0;
    if (inProcess)
        showInProcess(page, turns);
    else
        showByHelper(app, turns, helperEnd);
    const double peak = statusKib("VmHWM");
    const double left = statusKib("VmRSS");
    std::ostringstream report;
    report << "loaded " << turns.longest << " " << (peak - base) << " " << (left - base) << " " << helperEnd;
    writeLine(kChildOut, report.str());
}

struct Figures {
    double turn{0}, peakKib{0}, leftKib{0};
    int helperEnd{0};
    bool timedOut{false};
};

Figures measureInChild(BenchApp& app, int index, bool inProcess, const std::string& name) {
    Figures f;
    std::vector<std::pair<std::string, std::string>> env = {
        {"BREVANTO_PAGE_CHILD", inProcess ? "engine" : "helper"},
        {"BREVANTO_PAGE_SERVICE", app.service().baseUrl()},
        {"BREVANTO_PAGE_CA", testsupport::TestService::caFile()},
        {"BREVANTO_PAGE_NAME", name}};
    if (index >= 0) env.emplace_back("BREVANTO_PAGE_INDEX", std::to_string(index));
    BenchChild child("BM_HostilePageChild", env);
    if (child.line() != "ready") return f;
    app.service().setFault(
        kPagePath, service::Fault::withBody(index >= 0 ? hostilePage(index) : kHonestPage, "text/html"));
    child.order("load");
    // A page that takes longer than the bench waits is ended: its turn counts as that long at least.
    if (const auto loaded = child.lineInTime()) {
        std::istringstream figures(*loaded);
        std::string word;
        figures >> word >> f.turn >> f.peakKib >> f.leftKib >> f.helperEnd;
    } else {
        f.timedOut = true;
        f.turn = BenchChild::timeout();
    }
    app.service().clearFaults();
    return f;
}

void BM_HostilePage(benchmark::State& state) {
    BenchApp app;
    const int index = int(state.range(0));
    const std::string name = std::to_string(index);
    std::vector<double> turns, peaks, lefts, engineTurns, enginePeaks, engineLefts, honestTurns, honestPeaks,
        xTurn, xPeak, xHonest;
    int helperEnd = 0;
    bool timedOut = false;
    for (auto _ : state) {
        const Figures honest = measureInChild(app, -1, false, name + "-honest");
        const Figures engine = measureInChild(app, index, true, name + "-engine");
        const Figures shown = measureInChild(app, index, false, name);
        state.SetIterationTime(shown.turn);
        turns.push_back(shown.turn);
        peaks.push_back(shown.peakKib / 1024);
        lefts.push_back(shown.leftKib / 1024);
        engineTurns.push_back(engine.turn);
        enginePeaks.push_back(engine.peakKib / 1024);
        engineLefts.push_back(engine.leftKib / 1024);
        honestTurns.push_back(honest.turn);
        honestPeaks.push_back(honest.peakKib / 1024);
        xTurn.push_back(shown.turn / std::max(engine.turn, 1e-6));
        xPeak.push_back(std::max(shown.peakKib, 1.0) / std::max(engine.peakKib, 1.0));
        xHonest.push_back(shown.turn / std::max(honest.turn, 1e-6));
        helperEnd = shown.helperEnd;
        timedOut = timedOut || shown.timedOut || engine.timedOut;
    }
    state.counters["page_KiB"] = double(hostilePage(index).size()) / 1024;
    state.counters["turn_ms"] = median(turns) * 1e3;
    state.counters["peak_MiB"] = median(peaks);
    state.counters["left_MiB"] = median(lefts);
    state.counters["engine_turn_ms"] = median(engineTurns) * 1e3;
    state.counters["engine_peak_MiB"] = median(enginePeaks);
    state.counters["engine_left_MiB"] = median(engineLefts);
    state.counters["honest_turn_ms"] = median(honestTurns) * 1e3;
    state.counters["honest_peak_MiB"] = median(honestPeaks);
    state.counters["x_turn"] = median(xTurn);
    state.counters["x_peak"] = median(xPeak);
    state.counters["x_turn_vs_honest"] = median(xHonest);
    state.counters["helper_end"] = helperEnd;
    state.counters["timed_out"] = timedOut ? 1 : 0;
}
BENCHMARK(BM_HostilePage)->DenseRange(0, 7)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

const bool pageChildRegistered = [] {
    const char* kind = std::getenv("BREVANTO_PAGE_CHILD");
    if (kind && *kind) {
        benchmark::RegisterBenchmark("BM_HostilePageChild", [inProcess = std::string(kind) ==
                                                                         "engine"](benchmark::State& state) {
            for (auto _ : state)
                runPageChild(inProcess);
        })->Iterations(1);
    }
    return true;
}();

} // namespace pagework
