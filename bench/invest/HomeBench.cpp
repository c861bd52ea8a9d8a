// The home tab's frame (the banner carousel over five product sections of rows with their figures
// and rings, section headings and "更多 >>") against a plain table of the same rows (a title and
// a rate each), measured in the same run: a full screen rendered at scale 2, and one scroll frame.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "HomeBidDetailCell.h"
#include "TableBench.h"
#include "ZLImageViewDisplayView.h"
#include "ui/ImageView.h"
#include "ui/Renderer.h"

using namespace ui;
using namespace benchsupport;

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

// The baseline: the same rows as plain cells (a title and a rate), one section, no header, as high
// as the home rows so that both tables scroll over the same distance.
std::shared_ptr<PlainRows> plainRows() {
    std::vector<PlainRows::Row> rows;
    for (const auto& section : homeRecords())
        for (const auto& record : section)
            rows.push_back({base::text(record, "borrowTitle"), base::text(record, "rate") + "%"});
    return std::make_shared<PlainRows>(std::move(rows), false, 128);
}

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

// The home tab's screen: the plain baseline in a plain table, or the home rows in a grouped one
// under the banner carousel.
template <class Rows> TableScreen homeScreen(const std::shared_ptr<Rows>& rows, bool withCarousel) {
    ScreenLook look;
    look.title = "Tessavon";
    look.background = gfx::Color::grey(245);
    look.tableHeight = 554;
    if (withCarousel) {
        look.style = TableViewStyle::Grouped;
        look.tableHeader = std::make_shared<View>(gfx::Rect{0, 0, 375, 187.5});
        look.tableHeader->addSubview(
            ZLImageViewDisplayView::zlImageViewDisplayViewWithFrame({0, 0, 375, 187.5}, {"1", "2", "3"}));
    }
    return TableScreen(rows, look);
}

// The home tab's first screen rendered at scale 2, against the plain table of the same rows.
void BM_RenderHomeTab(benchmark::State& state) {
    setUpClock();
    TableScreen plain = homeScreen(plainRows(), false);
    double baseline = secondsPer(20, [&] { benchmark::DoNotOptimize(Renderer::render(*plain.root)); });
    TableScreen home = homeScreen(std::make_shared<HomeRows>(), true);
    double per = secondsPerIteration(state, [&] { benchmark::DoNotOptimize(Renderer::render(*home.root)); });
    state.counters["ms_per_frame"] = per * 1000;
    state.counters["x_plain_same_rows"] = per / baseline;
}
BENCHMARK(BM_RenderHomeTab)->Unit(benchmark::kMillisecond);

// One scroll frame of the home tab (rows leaving and entering, configured with their records and
// rings), against a scroll frame of the plain table of the same rows.
void BM_ScrollHomeTabFrame(benchmark::State& state) {
    setUpClock();
    TableScreen plain = homeScreen(plainRows(), false);
    double by = 0;
    plain.warmUp(by);
    double baseline = secondsPer(400, [&] { plain.scrollFrame(by); });
    TableScreen home = homeScreen(std::make_shared<HomeRows>(), true);
    double y = 0;
    double per = secondsPerIteration(state, [&] { home.scrollFrame(y); });
    state.counters["us_per_frame"] = per * 1e6;
    state.counters["x_plain_same_rows"] = per / baseline;
}
BENCHMARK(BM_ScrollHomeTabFrame)->Unit(benchmark::kMicrosecond);

} // namespace
