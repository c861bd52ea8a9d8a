// The desktop window's costs, the app in it on SDL's video driver of the environment (the dummy
// driver without a display; under Xvfb or a desktop, the X11 one), each against a baseline
// measured in the same run:
// - BM_HostFrame/N: one frame as the window's host makes it — the key window laid out, drawn and
//   shown (whatever the host does for a frame, through its own frame function) — on tab N (0 home,
//   1 invest, 2 the My page logged in, the heaviest, 3 More), against painting the whole window
//   one opaque colour.
// - BM_WindowAtRest: the CPU time the window's loop takes per second at rest on the More tab, on
//   the steady clock as the desktop host runs, against a loop that only sleeps in ppoll for the
//   same time; and the frames drawn meanwhile. BREVANTO_REST_SECONDS sets the length (10 s).
// - BM_WindowRoad: the process's resident size and heap before and after the long road of
//   sim/scenarios/life-cycle-under-load.txt played in the window, a frame shown after each step.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <time.h>

#include <cstdlib>

#include "DesktopHost.h"
#include "TableBench.h"
#include "WindowApp.h"
#include "gfx/Canvas.h"
#include "gfx/CanvasStats.h"
#include "ui/Renderer.h"
#include "ui/Window.h"

using namespace benchsupport;

namespace {

double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double steadySeconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_HostFrame(benchmark::State& state) {
    WindowApp app(false);
    const int tab = int(state.range(0));
    if (tab == 2) {
        app.logInOnMyTab();
    } else {
        app.step("wait 2");
        app.step(std::string("tap ") + (tab == 0 ? "首页" : tab == 1 ? "投资" : "更多"));
        app.step("wait 2");
    }
    // With BREVANTO_BENCH_SHOTS set to a folder, what is measured is written there to look at.
    if (const char* shots = std::getenv("BREVANTO_BENCH_SHOTS"); shots && *shots)
        ui::Renderer::renderToPng(*app.window(),
                                  std::string(shots) + "/host-frame-" + std::to_string(tab) + ".png");
    auto& host = app.host();
    // What one frame lays down, in window areas.
    gfx::CanvasStats::setCounting(true);
    host.drawFrame(true);
    const gfx::CanvasStats drawn = gfx::CanvasStats::now();
    gfx::CanvasStats::setCounting(false);
    const double area = 750.0 * 1334.0;
    gfx::Image blank(750, 1334, 2.0);
    Paired p = alternate(
        state, kFramesPerBlock,
        [&] {
            gfx::Canvas canvas(blank);
            canvas.fillRect({0, 0, 375, 667}, gfx::Color::grey(245));
            benchmark::DoNotOptimize(blank.data());
        },
        [&] { host.drawFrame(true); });
    state.counters["ms_per_frame"] = p.measured * 1000;
    state.counters["baseline_ms"] = p.baseline * 1000;
    state.counters["x_full_window_paint"] = p.ratio;
    state.counters["window_areas_drawn"] = drawn.total() / area;
    state.counters["window_areas_filled"] = drawn.fillPixels / area;
    state.counters["window_areas_pictures"] = drawn.imagePixels / area;
}
BENCHMARK(BM_HostFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

void BM_WindowAtRest(benchmark::State& state) {
    const char* length = std::getenv("BREVANTO_REST_SECONDS");
    const double seconds = length && std::atof(length) > 0 ? std::atof(length) : 10;
    WindowApp app(true);
    auto& host = app.host();
    const auto pumpFor = [&](double s) {
        const double until = steadySeconds() + s;
        while (steadySeconds() < until)
            host.pump(std::min(0.1, std::max(0.0, until - steadySeconds())));
    };
    app.step("wait 3");
    app.step("tap 更多");
    pumpFor(3);
    double cpu = 0, baseline = 0;
    int frames = 0;
    for (auto _ : state) {
        // The baseline: sleeping in ppoll, a tenth of a second at a time.
        double t0 = threadSeconds();
        for (double until = steadySeconds() + seconds; steadySeconds() < until;) {
            timespec wait{0, 100'000'000};
            ::ppoll(nullptr, 0, &wait, nullptr);
        }
        baseline = threadSeconds() - t0;
        const int before = host.framesPresented();
        t0 = threadSeconds();
        pumpFor(seconds);
        cpu = threadSeconds() - t0;
        frames = host.framesPresented() - before;
        state.SetIterationTime(cpu);
    }
    state.counters["cpu_ms_per_s_at_rest"] = cpu / seconds * 1000;
    state.counters["baseline_cpu_ms_per_s"] = baseline / seconds * 1000;
    state.counters["x_sleeping_loop"] = baseline > 0 ? cpu / baseline : cpu / 1e-6;
    state.counters["frames_at_rest"] = frames;
    state.counters["seconds"] = seconds;
}
BENCHMARK(BM_WindowAtRest)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WindowRoad(benchmark::State& state) {
    for (auto _ : state) {
        WindowApp app(false, 0.1);
        auto& host = app.host();
        host.pump(0);
        double startResident = 0, startHeap = 0;
        size_t steps = 0;
        std::vector<double> resident;
        const double t0 = steadySeconds();
        app.play(scenarioFile("life-cycle-under-load"), [&] {
            host.pump(0);
            if (steps++ == 0) {
                startResident = residentMiB();
                startHeap = heapMiB();
            }
            resident.push_back(residentMiB());
        });
        state.SetIterationTime(steadySeconds() - t0);
        // After the first quarter of the road the caches are warm; what the rest adds is growth.
        const double warm = resident[resident.size() / 4];
        state.counters["resident_start_MiB"] = startResident;
        state.counters["resident_warm_MiB"] = warm;
        state.counters["resident_end_MiB"] = residentMiB();
        state.counters["growth_after_warm_MiB"] = residentMiB() - warm;
        state.counters["heap_start_MiB"] = startHeap;
        state.counters["heap_end_MiB"] = heapMiB();
        state.counters["steps"] = double(steps);
        state.counters["frames"] = host.framesPresented();
    }
}
BENCHMARK(BM_WindowRoad)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
