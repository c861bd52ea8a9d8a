// The region popup reads the whole region table each time it opens. Building the province → city
// → county tree from the shipped SYS_AREA.xml is measured against pugixml's bare parse of the same
// file, side by side in the same run. The figure to watch is the counter "ratio" of
// BM_RegionTreeVersusBareParse (tree / bare parse).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "DYCAddress.h"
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

// Both, interleaved, so that both see the same machine load; counter "ratio" = tree / bare parse.
void BM_RegionTreeVersusBareParse(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Clock::duration bare{}, tree{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        bool a = bareParse();
        auto t1 = Clock::now();
        bool b = regionTree();
        auto t2 = Clock::now();
        if (!a || !b) state.SkipWithError("region table not read");
        bare += t1 - t0;
        tree += t2 - t1;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = std::chrono::duration<double, std::milli>(bare).count() / n;
    state.counters["tree_ms"] = std::chrono::duration<double, std::milli>(tree).count() / n;
    state.counters["ratio"] =
        std::chrono::duration<double>(tree).count() / std::chrono::duration<double>(bare).count();
}
BENCHMARK(BM_RegionTreeVersusBareParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    // The reader's console line would fill the output.
    base::Log::setSink([](const std::string&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
