// The invest tab's rows (name, company, three figures and a progress ring) against the plain
// 20-row table of the view-layer benchmark, measured in the same run: a full screen rendered at
// scale 2, and one scroll frame (cells leaving and entering, each configured with its record and
// its ring).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "InvestCell.h"
#include "TableBench.h"
#include "ui/Renderer.h"

using namespace ui;
using namespace benchsupport;

namespace {

// The invest tab's rows: products with every figure and a ring at a different progress.
class InvestRows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit InvestRows(int n) {
        for (int i = 0; i < n; ++i) {
            char progress[16];
            std::snprintf(progress, sizeof progress, "%.2f", (i * 37 % 101) * 1.0);
            records.push_back({{"borrowTitle", "票链通-PL26120" + std::to_string(10 + i) + "期"},
                               {"companyName", "温州达昌鞋业有限公司"},
                               {"rate", "9.5"},
                               {"isDay", "2"},
                               {"borrowTimeLimit", "6"},
                               {"borrowSum", std::to_string(100000 + i * 12345)},
                               {"tenderProgressRate", progress},
                               {"borrowStatus", "已满标"}});
        }
    }
    std::vector<base::Value> records;
    int numberOfRowsInSection(TableView&, int) override { return int(records.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
        auto cell = InvestCell::investCellWithTableView(t);
        cell->configCellWithDict(records[size_t(p.row)], true);
        return cell;
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override { return 120; }
};

// The invest tab's screen of `rows` (the plain baseline or the product rows).
template <class Rows> TableScreen investScreen(const std::shared_ptr<Rows>& rows) {
    ScreenLook look;
    look.title = "投资";
    return TableScreen(rows, look);
}

// A full screen of invest rows rendered at scale 2, against the plain 20-row table screen.
void BM_RenderInvestRows(benchmark::State& state) {
    setUpClock();
    TableScreen plain = investScreen(PlainRows::numbered(20));
    double baseline = secondsPer(20, [&] { benchmark::DoNotOptimize(Renderer::render(*plain.root)); });
    TableScreen invest = investScreen(std::make_shared<InvestRows>(20));
    double per =
        secondsPerIteration(state, [&] { benchmark::DoNotOptimize(Renderer::render(*invest.root)); });
    state.counters["ms_per_frame"] = per * 1000;
    state.counters["x_plain_20_rows"] = per / baseline;
}
BENCHMARK(BM_RenderInvestRows)->Unit(benchmark::kMillisecond);

// One scroll frame through N invest rows (cells configured with their record and ring), against a
// scroll frame of the plain 20-row table.
void BM_ScrollInvestRowsFrame(benchmark::State& state) {
    setUpClock();
    TableScreen plain = investScreen(PlainRows::numbered(20));
    double by = 0;
    plain.warmUp(by);
    double baseline = secondsPer(400, [&] { plain.scrollFrame(by); });

    TableScreen invest = investScreen(std::make_shared<InvestRows>(int(state.range(0))));
    double y = 0;
    double per = secondsPerIteration(state, [&] { invest.scrollFrame(y); });
    state.counters["us_per_frame"] = per * 1e6;
    state.counters["x_plain_20_rows"] = per / baseline;
}
BENCHMARK(BM_ScrollInvestRowsFrame)->Arg(20)->Arg(260)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
