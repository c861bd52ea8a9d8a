// The invest tab's rows (name, company, three figures and a progress ring) against the plain
// 20-row table of the view-layer benchmark, measured in the same run: a full screen rendered at
// scale 2, and one scroll frame (cells leaving and entering, each configured with its record and
// its ring).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "InvestCell.h"
#include "base/Clock.h"
#include "base/RunLoop.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/TableView.h"

using namespace ui;

namespace {

// The baseline: the view-layer benchmark's plain rows (a title, a rate and an arrow).
class PlainRows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit PlainRows(int n) : count{n} {}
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

struct Screen {
    std::shared_ptr<View> root = std::make_shared<View>(gfx::Rect{0, 0, 375, 667});
    std::shared_ptr<TableView> table;

    template <class Rows> explicit Screen(const std::shared_ptr<Rows>& rows) {
        root->backgroundColor = gfx::Color::white();
        auto bar = std::make_shared<View>(gfx::Rect{0, 0, 375, 64});
        bar->backgroundColor = gfx::Color::rgb(19, 184, 245);
        auto title = std::make_shared<Label>(gfx::Rect{0, 20, 375, 44});
        title->text = "投资";
        title->textAlignment = gfx::TextAlignment::Center;
        title->textColor = gfx::Color::white();
        bar->addSubview(title);
        root->addSubview(bar);
        table = std::make_shared<TableView>(gfx::Rect{0, 64, 375, 603}, TableViewStyle::Plain);
        table->dataSource = rows;
        table->setDelegate(std::static_pointer_cast<TableViewDelegate>(rows));
        root->addSubview(table);
        root->layoutIfNeeded();
        // The rings have drawn themselves.
        base::RunLoop::main().advance(1.0);
    }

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

// A full screen of invest rows rendered at scale 2, against the plain 20-row table screen.
void BM_RenderInvestRows(benchmark::State& state) {
    setUpClock();
    Screen plain(std::make_shared<PlainRows>(20));
    double baseline = secondsPer(20, [&] { benchmark::DoNotOptimize(Renderer::render(*plain.root)); });
    auto rows = std::make_shared<InvestRows>(20);
    Screen invest(rows);
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(Renderer::render(*invest.root));
    double per = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                 double(std::max<int64_t>(1, state.iterations()));
    state.counters["ms_per_frame"] = per * 1000;
    state.counters["x_plain_20_rows"] = per / baseline;
}
BENCHMARK(BM_RenderInvestRows)->Unit(benchmark::kMillisecond);

// One scroll frame through N invest rows (cells configured with their record and ring), against a
// scroll frame of the plain 20-row table.
void BM_ScrollInvestRowsFrame(benchmark::State& state) {
    setUpClock();
    Screen plain(std::make_shared<PlainRows>(20));
    double by = 0;
    for (int i = 0; i < 50; ++i)
        plain.scrollFrame(by);
    double baseline = secondsPer(400, [&] { plain.scrollFrame(by); });

    auto rows = std::make_shared<InvestRows>(int(state.range(0)));
    Screen invest(rows);
    double y = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        invest.scrollFrame(y);
    double per = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                 double(std::max<int64_t>(1, state.iterations()));
    state.counters["us_per_frame"] = per * 1e6;
    state.counters["x_plain_20_rows"] = per / baseline;
}
BENCHMARK(BM_ScrollInvestRowsFrame)->Arg(20)->Arg(260)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
