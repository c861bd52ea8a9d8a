// Costs of the information pages, each against a baseline measured in the same run: a frame of
// the FAQ answer page deep in its column of 10,001 copies against a frame at the column's top.
// Only the copies in view exist, so the ratio stays near 1 wherever the reader is.
#include <benchmark/benchmark.h>

#include <chrono>

#include "CommonQuestionDetailInfoVC.h"
#include "base/Clock.h"
#include "base/RunLoop.h"
#include "ui/Renderer.h"

namespace {

template <class F> double secondsPer(int times, F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / times;
}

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
    base::RunLoop::main().reset();
    base::RunLoop::main().setClock(std::make_shared<base::ManualClock>());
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
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        deep.frameAt(odd ? y + 23 : y);
        odd = !odd;
    }
    double per = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                 double(std::max<int64_t>(1, state.iterations()));
    state.counters["ms_per_frame"] = per * 1000;
    state.counters["x_first_frame"] = per / baseline;
    state.counters["copies_in_view"] = double(deep.page->svAnswer->copiesInView().size());
}
BENCHMARK(BM_FaqAnswerFrameDeepInTheColumn)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
