// Costs of the information pages, each against a baseline measured in the same run: a frame of
// the FAQ answer page deep in its column of 10,001 copies against a frame at the column's top.
// Only the copies in view exist, so the ratio stays near 1 wherever the reader is.
#include <benchmark/benchmark.h>

#include "CommonQuestionDetailInfoVC.h"
#include "TableBench.h"
#include "ui/Renderer.h"

using namespace benchsupport;

namespace {

// One frame: the sheet moved to `y` (what a finger's drag does), laid out and drawn at scale 2.
struct AnswerPage {
    std::shared_ptr<CommonQuestionDetailInfoVC> page = std::make_shared<CommonQuestionDetailInfoVC>();
    std::shared_ptr<ui::View> root = page->view();
    void frameAt(double y) {
        page->svAnswer->setContentOffset({0, y});
        root->layoutIfNeeded();
        benchmark::DoNotOptimize(ui::Renderer::render(*root));
    }
};

void BM_FaqAnswerFrameDeepInTheColumn(benchmark::State& state) {
    setUpClock();
    AnswerPage top;
    bool odd = false;
    // The column's first frames: the top of the sheet, moved on and back by a little.
    double baseline = secondsPer(30, [&] {
        top.frameAt(odd ? 23 : 0);
        odd = !odd;
    });

    AnswerPage deep;
    const double h = deep.page->svAnswer->copyHeight();
    const double y = AnswerColumnView::kColumnTop + 9000 * h;
    double per = secondsPerIteration(state, [&] {
        deep.frameAt(odd ? y + 23 : y);
        odd = !odd;
    });
    state.counters["ms_per_frame"] = per * 1000;
    state.counters["x_first_frame"] = per / baseline;
    state.counters["copies_in_view"] = double(deep.page->svAnswer->copiesInView().size());
}
BENCHMARK(BM_FaqAnswerFrameDeepInTheColumn)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
