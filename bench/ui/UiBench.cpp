// Rendering and scrolling costs of the view layer. Each figure is reported against a baseline
// measured in the same run: a full screen against a blank one of the same size, and a scroll
// frame of an N-row table against one of a 100-row table.
#include <benchmark/benchmark.h>

#include "TableBench.h"
#include "ui/Renderer.h"

using namespace ui;
using namespace benchsupport;

namespace {

// The plain list under an orange bar.
TableScreen plainScreen(int rows) {
    ScreenLook look;
    look.title = "投资列表";
    look.bar = gfx::Color::rgb(255, 102, 0);
    return TableScreen(PlainRows::numbered(rows), look);
}

// A full 375 × 667 screen with a 20-row table, rendered at scale 2, per frame.
void BM_RenderScreenWith20RowTable(benchmark::State& state) {
    setUpClock();
    TableScreen screen = plainScreen(20);
    auto blank = std::make_shared<View>(gfx::Rect{0, 0, 375, 667});
    blank->backgroundColor = gfx::Color::white();
    double baseline = secondsPer(20, [&] { benchmark::DoNotOptimize(Renderer::render(*blank)); });
    double per =
        secondsPerIteration(state, [&] { benchmark::DoNotOptimize(Renderer::render(*screen.root)); });
    state.counters["ms_per_frame"] = per * 1000;
    state.counters["x_blank_screen"] = per / baseline;
}
BENCHMARK(BM_RenderScreenWith20RowTable)->Unit(benchmark::kMillisecond);

// One scroll frame of an N-row table (offset change, cells leaving and entering, layout).
void BM_ScrollTableFrame(benchmark::State& state) {
    setUpClock();
    TableScreen base = plainScreen(100);
    double by = 0;
    base.warmUp(by);
    double baseline = secondsPer(400, [&] { base.scrollFrame(by); });

    TableScreen screen = plainScreen(int(state.range(0)));
    double y = 0;
    size_t before = screen.table->cellRequests();
    double per = secondsPerIteration(state, [&] { screen.scrollFrame(y); });
    state.counters["us_per_frame"] = per * 1e6;
    state.counters["x_100_rows"] = per / baseline;
    state.counters["cells_asked_per_frame"] =
        double(screen.table->cellRequests() - before) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_ScrollTableFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
