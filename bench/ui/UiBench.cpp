// Rendering and scrolling costs of the view layer. Each figure is reported against a baseline
// timed in alternating blocks of the same run (the median of the blocks' ratios): a full screen
// against a blank one of the same size, and a scroll frame of an N-row table against one of a
// 100-row table. A frame is what the desktop host makes: layout, then the screen drawn at scale 2.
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

// A full 375 × 667 screen with a 20-row table, drawn at scale 2, per frame.
void BM_RenderScreenWith20RowTable(benchmark::State& state) {
    setUpClock();
    TableScreen screen = plainScreen(20);
    auto blank = std::make_shared<View>(gfx::Rect{0, 0, 375, 667});
    blank->backgroundColor = gfx::Color::white();
    FrameDrawer a;
    Paired p = alternate(
        state, kFramesPerBlock, [&] { a.draw(*blank); }, [&] { screen.frame(); });
    state.counters["ms_per_frame"] = p.measured * 1000;
    state.counters["baseline_ms"] = p.baseline * 1000;
    state.counters["x_blank_screen"] = p.ratio;
}
BENCHMARK(BM_RenderScreenWith20RowTable)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// One scroll frame of an N-row table (offset change, cells leaving and entering, layout, the
// screen drawn).
void BM_ScrollTableFrame(benchmark::State& state) {
    setUpClock();
    TableScreen base = plainScreen(100);
    double by = 0;
    base.warmUp(by);
    TableScreen screen = plainScreen(int(state.range(0)));
    double y = 0;
    screen.warmUp(y);
    size_t before = screen.table->cellRequests();
    Paired p = alternate(
        state, kFramesPerBlock, [&] { base.scrollFrame(by); }, [&] { screen.scrollFrame(y); });
    state.counters["ms_per_frame"] = p.measured * 1000;
    state.counters["baseline_ms"] = p.baseline * 1000;
    state.counters["x_100_rows"] = p.ratio;
    state.counters["cells_asked_per_frame"] =
        double(screen.table->cellRequests() - before) / double(state.iterations() * kFramesPerBlock);
}
BENCHMARK(BM_ScrollTableFrame)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
