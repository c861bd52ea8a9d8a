// From a tap to the data shown, on the real clock as a person meets it: the app in the desktop
// window (SDL's dummy driver without a display), its loop pumped by the window's host in real time
// (frames at most one a sixtieth of a second, timers, the stand-in service's answers over its
// sockets), each road timed from the finger's lift to the first frame shown with the road's data:
// - invest_tab: the invest tab's first open (its first product row's name shown);
// - product_detail: a product's detail opened from its row (its information rows shown);
// - next_page: a pull-up at the end of the invest list (the first row of the next page shown);
// - more_tab: the More tab's first open (the service's telephone shown).
// Against the same roads with every strip and footer of the app waiting the platform's start delay
// before it asks (LoadStrips::setAsksAsItSlidesIn(false)), the only difference, in the same run:
// each iteration launches the app once each way (the order alternating), and each road reports the
// medians in ms and x_before = median(now) / median(before).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DesktopHost.h"
#include "InvestDetailVC.h"
#include "InvestVC.h"
#include "LoadStrips.h"
#include "Median.h"
#include "MoreVC.h"
#include "ViewFinder.h"
#include "WindowApp.h"
#include "base/UserDefaults.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"
#include "ui/NavigationController.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

using namespace benchsupport;

namespace {

enum Road { InvestTab, ProductDetail, NextPage, MoreTab, kRoads };
const char* const kRoadNames[kRoads] = {"invest_tab", "product_detail", "next_page", "more_tab"};

// How long a road may take before the run is called failed (real seconds; the roads take well
// under one).
constexpr double kPatience = 20;

double steadySeconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One launch of the app in the window, its roads timed.
class Launch {
public:
    // `asksAsItSlidesIn`: whether the app's strips ask as they start to slide in (else they wait
    // the platform's start delay).
    explicit Launch(bool asksAsItSlidesIn) : asks_(asksAsItSlidesIn), app_(true), host_(app_.host()) {
        LoadStrips::setAsksAsItSlidesIn(asks_);
        app_.step("wait 0.01");
        settle();
    }
    ~Launch() { LoadStrips::setAsksAsItSlidesIn(true); }

    // The seconds of each road (negative: its data never showed); `error` says what went wrong.
    bool roads(double (&seconds)[kRoads], std::string& error) {
        // The invest tab's first open: no row of it is there before the tap.
        if (auto unopened = investScreen();
            unopened && unopened->isViewLoaded() && !unopened->arrDataSource.empty())
            return failed("the invest tab had its rows before it was opened", error);
        seconds[InvestTab] = tapUntilShown("tap 投资", [&] {
            auto invest = investScreen();
            return invest && !invest->arrDataSource.empty() &&
                   shows(base::text(invest->arrDataSource[0], "borrowTitle"));
        });
        auto invest = investScreen();
        if (seconds[InvestTab] < 0 || !invest) return failed("the invest tab's rows never showed", error);
        // The switch is what is compared: a strip that does not follow it would measure nothing.
        if (!invest->refreshHeader || !invest->refreshFooter ||
            invest->refreshHeader->actsAsItSlidesIn != asks_ ||
            invest->refreshFooter->actsAsItSlidesIn != asks_)
            return failed("the invest list's strips do not follow the switch", error);
        settle();

        // A product's detail from its row.
        const std::string first = base::text(invest->arrDataSource[0], "borrowTitle");
        seconds[ProductDetail] = tapUntilShown("tap " + first, [&] { return shows("产品名称"); });
        if (seconds[ProductDetail] < 0) return failed("the product detail's rows never showed", error);
        auto detail = std::dynamic_pointer_cast<InvestDetailVC>(topOfTab(1));
        if (!detail || !detail->refreshHeader || detail->refreshHeader->actsAsItSlidesIn != asks_)
            return failed("the detail's strip does not follow the switch", error);
        settle();
        // Back on the list, which loads its first page again as it shows.
        app_.step("back");
        settle();

        // The next page of the list.
        const size_t shown = invest->arrDataSource.size();
        seconds[NextPage] = tapUntilShown("pull up", [&] {
            return invest->arrDataSource.size() > shown &&
                   shows(base::text(invest->arrDataSource[shown], "borrowTitle"));
        });
        if (seconds[NextPage] < 0) return failed("the next page's rows never showed", error);
        settle();

        // The More tab's first open: the telephone is not known before it.
        if (!base::UserDefaults::standard().stringForKey("tel").empty())
            return failed("the service's telephone was known before the More tab opened", error);
        seconds[MoreTab] = tapUntilShown("tap 更多", [&] {
            const std::string tel = base::UserDefaults::standard().stringForKey("tel");
            return !tel.empty() && shows(tel);
        });
        if (seconds[MoreTab] < 0) return failed("the More tab's telephone never showed", error);
        auto more = std::dynamic_pointer_cast<MoreVC>(topOfTab(3));
        if (!more || !more->refreshHeader || more->refreshHeader->actsAsItSlidesIn != asks_)
            return failed("the More tab's strip does not follow the switch", error);
        return true;
    }

private:
    static bool failed(const std::string& what, std::string& error) {
        error = what;
        return false;
    }

    // Whether a visible view of the window shows `text` as drawn now.
    bool shows(const std::string& text) const {
        auto window = app_.window();
        return !text.empty() && window && sim::ViewFinder::byText(window, text);
    }

    // The navigation stack of tab `index`.
    std::shared_ptr<ui::NavigationController> tab(size_t index) const {
        auto window = app_.window();
        auto tabs =
            window ? std::dynamic_pointer_cast<ui::TabBarController>(window->rootViewController()) : nullptr;
        if (!tabs || index >= tabs->viewControllers().size()) return nullptr;
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[index]);
        return nav && !nav->viewControllers().empty() ? nav : nullptr;
    }

    // The screen on top of tab `index`.
    std::shared_ptr<ui::ViewController> topOfTab(size_t index) const {
        auto nav = tab(index);
        return nav ? nav->viewControllers().back() : nullptr;
    }

    std::shared_ptr<InvestVC> investScreen() const {
        auto nav = tab(1);
        return nav ? std::dynamic_pointer_cast<InvestVC>(nav->viewControllers().front()) : nullptr;
    }

    // Runs the step `line` (a tap or a pull: the finger down and lifted at once), then pumps the
    // window until a frame is shown while `shown` holds; the seconds from the step to that frame,
    // or -1 after kPatience.
    double tapUntilShown(const std::string& line, const std::function<bool()>& shown) {
        const double t0 = steadySeconds();
        app_.step(line);
        int frames = host_.framesPresented();
        while (steadySeconds() - t0 < kPatience) {
            host_.pump(0.1);
            // The frame, the last thing a pump does, shows what the views hold now.
            if (host_.framesPresented() == frames) continue;
            frames = host_.framesPresented();
            if (shown()) return steadySeconds() - t0;
        }
        return -1;
    }

    // Pumps the window until nothing is on its way (answers, pictures) and what started has run
    // its course (strips, pushes, bounces): half a second quiet after the last answer.
    void settle() {
        const double limit = steadySeconds() + kPatience;
        double quietSince = steadySeconds();
        while (steadySeconds() < limit) {
            host_.pump(0.05);
            if (net::HttpClient::unansweredRequests() > 0 || net::ImageLoader::picturesInFlight() > 0)
                quietSince = steadySeconds();
            else if (steadySeconds() - quietSince >= 0.5)
                return;
        }
    }

    bool asks_;
    WindowApp app_;
    sim::DesktopHost& host_;
};

void BM_TapToDataShown(benchmark::State& state) {
    std::vector<double> now[kRoads], before[kRoads];
    int pairs = 0;
    for (auto _ : state) {
        double measured[2][kRoads];
        // The order of the two launches alternates, so that neither always runs first.
        for (int k = 0; k < 2; ++k) {
            const bool asks = (k == 0) == (pairs % 2 == 0);
            std::string error;
            Launch launch(asks);
            if (!launch.roads(measured[asks ? 0 : 1], error)) {
                state.SkipWithError((std::string(asks ? "now: " : "before: ") + error).c_str());
                return;
            }
        }
        ++pairs;
        double total = 0;
        for (int r = 0; r < kRoads; ++r) {
            now[r].push_back(measured[0][r]);
            before[r].push_back(measured[1][r]);
            total += measured[0][r];
        }
        state.SetIterationTime(total);
    }
    for (int r = 0; r < kRoads; ++r) {
        const double m = median(now[r]), b = median(before[r]);
        const std::string name = kRoadNames[r];
        state.counters[name + "_ms"] = m * 1000;
        state.counters[name + "_before_ms"] = b * 1000;
        state.counters[name + "_x_before"] = b > 0 ? m / b : 0;
    }
}
BENCHMARK(BM_TapToDataShown)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
