// The invest tab as the app shows it — status bar, the "项目" / "转让" toggle in the navigation bar,
// the loan-type bar, rows of name, company, three figures and a progress ring, the tab bar —
// against a baseline window of the same chrome whose screen is a plain table of as many rows of
// the same height (120), timed in alternating blocks in the same run: the whole window drawn at
// scale 2, and one scroll frame (offset moved, layout, the window drawn) through N rows.
#include <benchmark/benchmark.h>

#include "AppBench.h"
#include "InvestVC.h"
#include "ui/Window.h"

using namespace benchsupport;

namespace {

constexpr int kTabInvest = 1;

struct InvestFixture {
    BenchApp app;
    std::shared_ptr<InvestVC> invest;
    std::unique_ptr<BaselineWindow> plain;

    // The invest tab after its first page; with `rows` > 0, that many rows (the page's records
    // over and over) in its list.
    explicit InvestFixture(int rows = 0) {
        app.selectTab(kTabInvest);
        invest = std::dynamic_pointer_cast<InvestVC>(app.tabRoot(kTabInvest));
        if (rows > 0) {
            base::Value page = invest->arrDataSource;
            base::Value all = base::Value::array();
            for (int i = 0; i < rows; ++i)
                all.push_back(page[size_t(i) % page.size()]);
            invest->arrDataSource = std::move(all);
            invest->tbvMain->reloadData();
            app.window()->layoutIfNeeded();
        }
        std::vector<PlainRows::Row> plainRows;
        for (const auto& record : invest->arrDataSource)
            plainRows.push_back({base::text(record, "borrowTitle"), base::text(record, "rate") + "%"});
        plain =
            std::make_unique<BaselineWindow>("投资", kTabInvest, invest->tbvMain->frame(),
                                             std::make_shared<PlainRows>(std::move(plainRows), false, 120));
        app.makeKey();
        writeShot(*app.window(), "invest-tab-" + std::to_string(invest->arrDataSource.size()));
        plain->makeKey();
        writeShot(*plain->window, "invest-baseline");
        app.makeKey();
    }
};

// The invest tab's window drawn as it stands, against the plain baseline window.
void BM_RenderInvestRows(benchmark::State& state) {
    InvestFixture f;
    framesAgainstBaseline(state, kFramesPerBlock, f.app, *f.plain);
    state.counters["rows"] = double(f.invest->arrDataSource.size());
}
BENCHMARK(BM_RenderInvestRows)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// One scroll frame through N invest rows (cells configured with their record and ring, the window
// drawn), against a scroll frame of the plain baseline of N rows of the same height.
void BM_ScrollInvestRowsFrame(benchmark::State& state) {
    InvestFixture f(int(state.range(0)));
    scrollFramesAgainstBaseline(state, kFramesPerBlock, f.app, *f.invest->tbvMain, *f.plain);
}
BENCHMARK(BM_ScrollInvestRowsFrame)
    ->Arg(20)
    ->Arg(260)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
