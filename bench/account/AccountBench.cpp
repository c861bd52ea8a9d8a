// The region popup reads the whole region table each time it opens. Building the province → city
// → county tree from the shipped SYS_AREA.xml is measured against pugixml's bare parse of the same
// file in alternating blocks of the same run. The figures to watch are the counters "ratio" (the
// median of the blocks' tree / bare parse) of BM_RegionTreeVersusBareParse (a repeated opening:
// memory the last read freed is reused) and BM_RegionTreeVersusBareParseColdMemory (the first
// opening: every read takes fresh pages from the system). The single benchmarks time each alone.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "DYCAddress.h"
#include "Median.h"
#include "base/Log.h"

namespace {

class Counter : public DYCAddressDelegate {
public:
    void addressList(std::vector<std::shared_ptr<Address>>& array) override { provinces = array.size(); }
    size_t provinces{0};
};

bool bareParse() {
    pugi::xml_document doc;
    return bool(doc.load_file(DYCAddress::tablePath().c_str(), pugi::parse_default | pugi::parse_ws_pcdata));
}

bool regionTree() {
    auto counter = std::make_shared<Counter>();
    DYCAddress reader;
    reader.dataDelegate = counter;
    return reader.handlerAddress() && counter->provinces == 31;
}

void BM_RegionTableBareParse(benchmark::State& state) {
    for (auto _ : state)
        if (!bareParse()) state.SkipWithError("cannot parse the region table");
}
BENCHMARK(BM_RegionTableBareParse)->Unit(benchmark::kMillisecond);

void BM_RegionTree(benchmark::State& state) {
    for (auto _ : state)
        if (!regionTree()) state.SkipWithError("no region tree");
}
BENCHMARK(BM_RegionTree)->Unit(benchmark::kMillisecond);

// Both in alternating blocks of a few reads each, so that both see the same load, and the median
// of the blocks' ratios (tree / bare parse). With `cold`, the heap gives its free memory back to
// the system before every read, so each read takes fresh pages from the system as the popup's
// first opening in a running app does; without, each read reuses the memory the last one freed,
// as a repeated opening does. Either way both sides read under the same condition: alone, the
// bare parse ran on fresh memory and the tree on warm, which made their ratio meaningless.
void regionPair(benchmark::State& state, bool cold) {
    constexpr int kReads = 3;
    // Seconds per read of `read`, over kReads reads; the heap's trim before each is not timed.
    auto timed = [&](bool (*read)(), const char* failure) {
        std::chrono::steady_clock::duration spent{};
        for (int i = 0; i < kReads; ++i) {
            if (cold) malloc_trim(0);
            auto t0 = std::chrono::steady_clock::now();
            if (!read()) state.SkipWithError(failure);
            spent += std::chrono::steady_clock::now() - t0;
        }
        return std::chrono::duration<double>(spent).count() / kReads;
    };
    std::vector<double> bare, tree, ratios;
    for (auto _ : state) {
        double b = timed(bareParse, "cannot parse the region table");
        double t = timed(regionTree, "no region tree");
        state.SetIterationTime(t);
        bare.push_back(b);
        tree.push_back(t);
        ratios.push_back(t / b);
    }
    state.counters["bare_ms"] = benchsupport::median(bare) * 1000;
    state.counters["tree_ms"] = benchsupport::median(tree) * 1000;
    state.counters["ratio"] = benchsupport::median(ratios);
}

void BM_RegionTreeVersusBareParse(benchmark::State& state) {
    regionPair(state, false);
}
BENCHMARK(BM_RegionTreeVersusBareParse)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_RegionTreeVersusBareParseColdMemory(benchmark::State& state) {
    regionPair(state, true);
}
BENCHMARK(BM_RegionTreeVersusBareParseColdMemory)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The reader's console line would fill the output.
    base::Log::setSink([](const std::string&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
