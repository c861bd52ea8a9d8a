// The home tab as the app shows it — status bar, navigation bar, the banner carousel with the
// service's pictures, the product sections with their headings, rows, figures and rings, the tab
// bar — against a baseline window of the same chrome whose screen is a plain table of the same
// rows (a title and a rate each, 128 high), timed in alternating blocks in the same run: the whole
// window drawn at scale 2, and one scroll frame (offset moved, layout, the window drawn).
#include <benchmark/benchmark.h>

#include "AppBench.h"
#include "HomeVC.h"
#include "ZLImageViewDisplayView.h"
#include "ui/Window.h"

using namespace benchsupport;

namespace {

constexpr int kTabHome = 0;

struct HomeFixture {
    BenchApp app;
    std::shared_ptr<HomeVC> home = std::dynamic_pointer_cast<HomeVC>(app.tabRoot(kTabHome));
    std::unique_ptr<BaselineWindow> plain;

    HomeFixture() {
        std::vector<PlainRows::Row> rows;
        for (const auto& section : home->arrDataSource)
            for (const auto& record : section)
                rows.push_back({base::text(record, "borrowTitle"), base::text(record, "rate") + "%"});
        plain = std::make_unique<BaselineWindow>("Tessavon", kTabHome, home->tbvMain->frame(),
                                                 std::make_shared<PlainRows>(std::move(rows), false, 128));
        app.makeKey();
        writeShot(*app.window(), "home-tab");
        plain->makeKey();
        writeShot(*plain->window, "home-baseline");
        app.makeKey();
    }
    size_t banners() const {
        return home->imageViewDisplay ? home->imageViewDisplay->imageViewArray.size() : 0;
    }
};

// The home tab's window drawn as it stands, against the plain baseline window.
void BM_RenderHomeTab(benchmark::State& state) {
    HomeFixture f;
    framesAgainstBaseline(state, kFramesPerBlock, f.app, *f.plain);
    state.counters["banners"] = double(f.banners());
}
BENCHMARK(BM_RenderHomeTab)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// One scroll frame of the home tab (rows leaving and entering, configured with their records and
// rings; the window drawn), against a scroll frame of the plain baseline of the same rows.
void BM_ScrollHomeTabFrame(benchmark::State& state) {
    HomeFixture f;
    scrollFramesAgainstBaseline(state, kFramesPerBlock, f.app, *f.home->tbvMain, *f.plain);
}
BENCHMARK(BM_ScrollHomeTabFrame)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// A home frame with the carousel of N banners (the service's pictures over and over) against one
// with the service's own few banners, in the same window: the carousel keeps only the views it
// shows, so the ratio stays near 1 whatever N is.
void BM_HomeFrameWithBanners(benchmark::State& state) {
    HomeFixture f;
    auto window = f.app.window();
    base::Value served = base::Value::array();
    const auto& shown = f.home->imageViewDisplay->imageViewArray;
    for (size_t i = 0; i < shown.size(); ++i)
        served.push_back({{"bannerUrl", shown[i]}, {"linkUrl", ""}});
    base::Value many = base::Value::array();
    for (int64_t i = 0; i < state.range(0); ++i)
        many.push_back(served[size_t(i) % served.size()]);
    FrameDrawer drawer;
    // Each block shows one carousel; making it is not timed.
    auto show = [&](const base::Value& banners) {
        f.home->createImg(banners);
        f.app.landAnswers();
    };
    std::vector<double> few, lots, ratios;
    size_t views = 0;
    for (auto _ : state) {
        show(served);
        double a = secondsPer(kFramesPerBlock, [&] { drawer.draw(*window); });
        show(many);
        views = f.home->imageViewDisplay->mainScrollView->subviews().size();
        double b = secondsPer(kFramesPerBlock, [&] { drawer.draw(*window); });
        state.SetIterationTime(b);
        few.push_back(a);
        lots.push_back(b);
        ratios.push_back(b / a);
    }
    state.counters["ms_per_frame"] = median(lots) * 1000;
    state.counters["baseline_ms"] = median(few) * 1000;
    state.counters["x_served_banners"] = median(ratios);
    state.counters["views_in_strip"] = double(views);
}
BENCHMARK(BM_HomeFrameWithBanners)
    ->Arg(200000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
