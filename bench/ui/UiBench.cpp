// Rendering and scrolling costs of the view layer. Each figure is reported against a baseline
// measured in the same run: a full screen against a blank one of the same size, and a scroll
// frame of an N-row table against one of a 100-row table.
#include <benchmark/benchmark.h>

#include <chrono>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/TableView.h"

using namespace ui;

namespace {

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Rows(int n) : count{n} {}
    int count;
    int numberOfRowsInSection(TableView&, int) override { return count; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "row");
        cell->textLabel()->text = "定期理财 " + std::to_string(p.row) + " 期";
        cell->detailTextLabel()->text = "12.50%";
        cell->accessoryType = TableViewCellAccessory::DisclosureIndicator;
        return cell;
    }
};

struct Screen {
    std::shared_ptr<View> root = std::make_shared<View>(gfx::Rect{0, 0, 375, 667});
    std::shared_ptr<Rows> rows;
    std::shared_ptr<TableView> table;

    explicit Screen(int n) : rows{std::make_shared<Rows>(n)} {
        root->backgroundColor = gfx::Color::white();
        auto bar = std::make_shared<View>(gfx::Rect{0, 0, 375, 64});
        bar->backgroundColor = gfx::Color::rgb(255, 102, 0);
        auto title = std::make_shared<Label>(gfx::Rect{0, 20, 375, 44});
        title->text = "投资列表";
        title->textAlignment = gfx::TextAlignment::Center;
        title->textColor = gfx::Color::white();
        bar->addSubview(title);
        root->addSubview(bar);
        table = std::make_shared<TableView>(gfx::Rect{0, 64, 375, 603}, TableViewStyle::Plain);
        table->dataSource = rows;
        table->setDelegate(std::static_pointer_cast<TableViewDelegate>(rows));
        root->addSubview(table);
        root->layoutIfNeeded();
    }

    // One scroll frame: move on by a little more than half a row and lay out what came into view.
    void scrollFrame(double& y) {
        double max = table->contentSize().height - table->bounds().height();
        y += 23;
        if (y > max) y = 0;
        table->setContentOffset({0, y});
        root->layoutIfNeeded();
    }
};

template <class F> double secondsPer(int times, F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / times;
}

void setUpClock() {
    base::RunLoop::main().reset();
    base::RunLoop::main().setClock(std::make_shared<base::ManualClock>());
}

// A full 375 × 667 screen with a 20-row table, rendered at scale 2, per frame.
void BM_RenderScreenWith20RowTable(benchmark::State& state) {
    setUpClock();
    Screen screen(20);
    auto blank = std::make_shared<View>(gfx::Rect{0, 0, 375, 667});
    blank->backgroundColor = gfx::Color::white();
    double baseline = secondsPer(20, [&] { benchmark::DoNotOptimize(Renderer::render(*blank)); });
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(Renderer::render(*screen.root));
    double per = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                 double(std::max<int64_t>(1, state.iterations()));
    state.counters["ms_per_frame"] = per * 1000;
    state.counters["x_blank_screen"] = per / baseline;
}
BENCHMARK(BM_RenderScreenWith20RowTable)->Unit(benchmark::kMillisecond);

// One scroll frame of an N-row table (offset change, cells leaving and entering, layout).
void BM_ScrollTableFrame(benchmark::State& state) {
    setUpClock();
    Screen base(100);
    double by = 0;
    for (int i = 0; i < 50; ++i)
        base.scrollFrame(by);
    double baseline = secondsPer(400, [&] { base.scrollFrame(by); });

    Screen screen(int(state.range(0)));
    double y = 0;
    size_t before = screen.table->cellRequests();
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        screen.scrollFrame(y);
    double per = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                 double(std::max<int64_t>(1, state.iterations()));
    state.counters["us_per_frame"] = per * 1e6;
    state.counters["x_100_rows"] = per / baseline;
    state.counters["cells_asked_per_frame"] =
        double(screen.table->cellRequests() - before) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_ScrollTableFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
