// The home tab's frame (the banner carousel over five product sections of rows with their figures
// and rings, section headings and "更多 >>") against a plain table of the same rows (a title and
// a rate each), measured in the same run: a full screen rendered at scale 2, and one scroll frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "HomeBidDetailCell.h"
#include "ZLImageViewDisplayView.h"
#include "base/Clock.h"
#include "base/RunLoop.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/TableView.h"

using namespace ui;

namespace {

constexpr int kSections = 5;
constexpr int kRowsPerSection = 2;

// The records of the five sections, as the home page receives them.
std::vector<std::vector<base::Value>> homeRecords() {
    std::vector<std::vector<base::Value>> sections(kSections);
    for (int s = 0; s < kSections; ++s) {
        for (int r = 0; r < kRowsPerSection; ++r) {
            const int i = s * kRowsPerSection + r;
            char progress[16];
            std::snprintf(progress, sizeof progress, "%.1f", (i * 37 % 101) * 1.0);
            sections[size_t(s)].push_back({{"borrowTitle", "票链通-PL26120" + std::to_string(10 + i) + "期"},
                                           {"companyName", "温州达昌鞋业有限公司"},
                                           {"rate", i % 2 ? "9.5" : "10.8"},
                                           {"isday", i % 3 ? "2" : "1"},
                                           {"borrowTimeLimit", "6"},
                                           {"borrowSum", std::to_string(100000 + i * 12345)},
                                           {"tenderProgressRate", progress},
                                           {"borrowStatus", "已满标"}});
        }
    }
    return sections;
}

// The baseline: the same rows as plain cells (a title and a rate), one section, no header.
class PlainRows : public TableViewDataSource, public TableViewDelegate {
public:
    PlainRows() {
        for (const auto& section : homeRecords())
            for (const auto& record : section)
                records.push_back(record);
    }
    std::vector<base::Value> records;
    int numberOfRowsInSection(TableView&, int) override { return int(records.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "row");
        cell->textLabel()->text = base::text(records[size_t(p.row)], "borrowTitle");
        cell->detailTextLabel()->text = base::text(records[size_t(p.row)], "rate") + "%";
        return cell;
    }
    // As high as the home rows, so that both tables scroll over the same distance.
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override { return 128; }
};

// The home page's table: headings with "更多 >>" on the last two sections, 128-high rows.
class HomeRows : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::vector<base::Value>> sections = homeRecords();
    int numberOfSectionsInTableView(TableView&) override { return kSections; }
    int numberOfRowsInSection(TableView&, int s) override { return int(sections[size_t(s)].size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
        auto cell = HomeBidDetailCell::getHomeBidListCellWithTable(t);
        cell->setConfigHomeBidListCellWith(sections[size_t(p.section)][size_t(p.row)], p);
        return cell;
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override { return 128; }
    double heightForHeaderInSection(TableView&, int) override { return 20; }
    double heightForFooterInSection(TableView&, int) override { return 0.1; }
    std::shared_ptr<View> viewForHeaderInSection(TableView&, int s) override {
        auto header = std::make_shared<View>(gfx::Rect{0, 0, 375, 20});
        auto tip = std::make_shared<ImageView>(gfx::Rect{15, 1, 52, 18});
        tip->setImage(gfx::Image::named("tip" + std::to_string(s)));
        header->addSubview(tip);
        if (s >= 3) {
            auto more = std::make_shared<Label>(gfx::Rect{310, 0, 50, 20});
            more->text = "更多 >>";
            more->font = gfx::Font::systemFont(12);
            header->addSubview(more);
        }
        return header;
    }
};

struct BenchScreen {
    std::shared_ptr<View> root = std::make_shared<View>(gfx::Rect{0, 0, 375, 667});
    std::shared_ptr<TableView> table;

    template <class Rows> BenchScreen(const std::shared_ptr<Rows>& rows, bool withCarousel) {
        root->backgroundColor = gfx::Color::grey(245);
        auto bar = std::make_shared<View>(gfx::Rect{0, 0, 375, 64});
        bar->backgroundColor = gfx::Color::rgb(19, 184, 245);
        auto title = std::make_shared<Label>(gfx::Rect{0, 20, 375, 44});
        title->text = "Tessavon";
        title->textAlignment = gfx::TextAlignment::Center;
        title->textColor = gfx::Color::white();
        bar->addSubview(title);
        root->addSubview(bar);
        table = std::make_shared<TableView>(gfx::Rect{0, 64, 375, 554},
                                            withCarousel ? TableViewStyle::Grouped : TableViewStyle::Plain);
        table->dataSource = rows;
        table->setDelegate(std::static_pointer_cast<TableViewDelegate>(rows));
        if (withCarousel) {
            auto header = std::make_shared<View>(gfx::Rect{0, 0, 375, 187.5});
            header->addSubview(
                ZLImageViewDisplayView::zlImageViewDisplayViewWithFrame({0, 0, 375, 187.5}, {"1", "2", "3"}));
            table->setTableHeaderView(header);
        }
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

// The home tab's first screen rendered at scale 2, against the plain table of the same rows.
void BM_RenderHomeTab(benchmark::State& state) {
    setUpClock();
    BenchScreen plain(std::make_shared<PlainRows>(), false);
    double baseline = secondsPer(20, [&] { benchmark::DoNotOptimize(Renderer::render(*plain.root)); });
    BenchScreen home(std::make_shared<HomeRows>(), true);
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(Renderer::render(*home.root));
    double per = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                 double(std::max<int64_t>(1, state.iterations()));
    state.counters["ms_per_frame"] = per * 1000;
    state.counters["x_plain_same_rows"] = per / baseline;
}
BENCHMARK(BM_RenderHomeTab)->Unit(benchmark::kMillisecond);

// One scroll frame of the home tab (rows leaving and entering, configured with their records and
// rings), against a scroll frame of the plain table of the same rows.
void BM_ScrollHomeTabFrame(benchmark::State& state) {
    setUpClock();
    BenchScreen plain(std::make_shared<PlainRows>(), false);
    double by = 0;
    for (int i = 0; i < 50; ++i)
        plain.scrollFrame(by);
    double baseline = secondsPer(400, [&] { plain.scrollFrame(by); });
    BenchScreen home(std::make_shared<HomeRows>(), true);
    double y = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        home.scrollFrame(y);
    double per = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                 double(std::max<int64_t>(1, state.iterations()));
    state.counters["us_per_frame"] = per * 1e6;
    state.counters["x_plain_same_rows"] = per / baseline;
}
BENCHMARK(BM_ScrollHomeTabFrame)->Unit(benchmark::kMicrosecond);

} // namespace
