#pragma once
// What the view-layer benchmarks share: the manual clock, the timing of a baseline and of the
// benchmark's own loop in the same run (alternating blocks, the median of their ratios), a frame as
// the desktop host makes one (layout, then drawing into the window's picture), the plain-table
// baseline (rows of a title and a figure as the platform's Value1 cells) and a phone-sized screen
// of a bar over a table that scrolls one frame at a time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Median.h"
#include "base/Clock.h"
#include "base/RunLoop.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/TableView.h"

namespace benchsupport {

// The frames one block of the alternating timing draws.
inline constexpr int kFramesPerBlock = 10;

// The main run loop afresh on a manual clock.
inline void setUpClock() {
    base::RunLoop::main().reset();
    base::RunLoop::main().setClock(std::make_shared<base::ManualClock>());
}

// Seconds per call of `f`, over `times` calls: the baseline measured in the same run.
template <class F> double secondsPer(int times, F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / times;
}

// Seconds per iteration of the benchmark's loop, each running `f`.
template <class F> double secondsPerIteration(benchmark::State& state, F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
           double(std::max<int64_t>(1, state.iterations()));
}

// Figures of a measured operation against its baseline, timed in alternating blocks.
struct Paired {
    double baseline{0}; // seconds per call, median over the blocks
    double measured{0}; // seconds per call, median over the blocks
    double ratio{0};    // median of the blocks' measured / baseline
};

// Times `baseline` and `measured` in alternating blocks of `calls` calls each, one pair of blocks
// per iteration of the benchmark's loop, so that both see the same load of the machine; the
// reported time of an iteration is the measured call's (register with UseManualTime). A block the
// load disturbed moves the medians little.
template <class B, class M> Paired alternate(benchmark::State& state, int calls, B&& baseline, M&& measured) {
    std::vector<double> b, m, r;
    for (auto _ : state) {
        double tb = secondsPer(calls, baseline);
        double tm = secondsPer(calls, measured);
        state.SetIterationTime(tm);
        b.push_back(tb);
        m.push_back(tm);
        r.push_back(tm / tb);
    }
    return {median(b), median(m), median(r)};
}

// One frame as the desktop host makes it: the root laid out, then drawn at scale 2 into the
// window's picture (the last frame's, reused).
struct FrameDrawer {
    std::shared_ptr<gfx::Image> picture;
    void draw(ui::View& root) {
        root.layoutIfNeeded();
        ui::Renderer::renderInto(root, picture, 2.0);
        benchmark::DoNotOptimize(picture->data());
        benchmark::ClobberMemory();
    }
};

// The plain table: each row a title with its figure on the right (and an arrow), nothing drawn by
// the app.
class PlainRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    struct Row {
        std::string title;
        std::string figure;
    };

    // `rows` of the table's own height unless `rowHeight` is given.
    explicit PlainRows(std::vector<Row> rows, bool arrows, double rowHeight = ui::kTableViewAutomaticHeight)
        : rows_(std::move(rows)), arrows_(arrows), rowHeight_(rowHeight) {}

    // `n` rows "定期理财 i 期" at "12.50%" with an arrow: the view layer's plain list.
    static std::shared_ptr<PlainRows> numbered(int n) {
        std::vector<Row> rows;
        for (int i = 0; i < n; ++i)
            rows.push_back({"定期理财 " + std::to_string(i) + " 期", "12.50%"});
        return std::make_shared<PlainRows>(std::move(rows), true);
    }

    int numberOfRowsInSection(ui::TableView&, int) override { return int(rows_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t,
                                                             const ui::IndexPath& p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "row");
        const Row& row = rows_[size_t(p.row)];
        cell->textLabel()->text = row.title;
        cell->detailTextLabel()->text = row.figure;
        if (arrows_) cell->accessoryType = ui::TableViewCellAccessory::DisclosureIndicator;
        return cell;
    }
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return rowHeight_; }

private:
    std::vector<Row> rows_;
    bool arrows_;
    double rowHeight_;
};

// How a benchmark screen looks: its bar's title and colour, its background, and its table.
struct ScreenLook {
    std::string title;
    gfx::Color bar = gfx::Color::rgb(19, 184, 245);
    gfx::Color background = gfx::Color::white();
    double tableHeight = 603;
    ui::TableViewStyle style = ui::TableViewStyle::Plain;
    std::shared_ptr<ui::View> tableHeader;
};

// A 375 × 667 screen: a 64-point bar with its title over a table of `rows`, laid out, with anything
// the rows animate on their first showing (progress rings) done.
struct TableScreen {
    std::shared_ptr<ui::View> root = std::make_shared<ui::View>(gfx::Rect{0, 0, 375, 667});
    std::shared_ptr<ui::TableView> table;
    // The table holds its data source weakly: the screen keeps it.
    std::shared_ptr<ui::TableViewDataSource> rows;

    template <class Rows>
    TableScreen(const std::shared_ptr<Rows>& source, const ScreenLook& look) : rows(source) {
        root->backgroundColor = look.background;
        auto bar = std::make_shared<ui::View>(gfx::Rect{0, 0, 375, 64});
        bar->backgroundColor = look.bar;
        auto title = std::make_shared<ui::Label>(gfx::Rect{0, 20, 375, 44});
        title->text = look.title;
        title->textAlignment = gfx::TextAlignment::Center;
        title->textColor = gfx::Color::white();
        bar->addSubview(title);
        root->addSubview(bar);
        table = std::make_shared<ui::TableView>(gfx::Rect{0, 64, 375, look.tableHeight}, look.style);
        table->dataSource = source;
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(source));
        if (look.tableHeader) table->setTableHeaderView(look.tableHeader);
        root->addSubview(table);
        root->layoutIfNeeded();
        base::RunLoop::main().advance(1.0);
    }

    // One scroll frame: on by a little more than half a row (back to the top after the end), what
    // came into view laid out, and the screen drawn.
    void scrollFrame(double& y) {
        double max = table->contentSize().height - table->bounds().height();
        y += 23;
        if (y > max) y = 0;
        table->setContentOffset({0, y});
        drawer.draw(*root);
    }
    // The screen drawn as it stands.
    void frame() { drawer.draw(*root); }
    FrameDrawer drawer;

    // `frames` scroll frames, so that the cells in reuse have settled before a baseline is timed.
    void warmUp(double& y, int frames = 50) {
        for (int i = 0; i < frames; ++i)
            scrollFrame(y);
    }
};

} // namespace benchsupport
