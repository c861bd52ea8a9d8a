// Large answers read as they arrive, against the same answers read once whole, paired in one run:
//  - BM_LargeHomeAnswerAsItArrives: the stand-in's home answer grown to 100,000 products and as many
//    banners (43 MB), asked for as the home tab asks (its lists read into records) from a stand-in
//    in this process, from the request until its handler has run. Rounds alternate the reading as
//    the answer arrives and the reading once it is whole (the one first in one round, the other in
//    the next); the counters give the medians (arriving_ms, whole_ms), the median of the rounds'
//    ratios (x_whole: arriving over whole; target <= 0.7) and how much of the answer its reader had
//    read before the transfer ended (read_while_arriving_MiB).
//  - BM_ReadingAnArrivingText: the reading alone, on this thread, of the same text once as a whole
//    text and once as an arriving text that has all come (x_whole: what reading as it arrives costs
//    over reading whole, with nothing to wait for).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Api.h"
#include "GrownHome.h"
#include "Median.h"
#include "Service.h"
#include "StandIn.h"
#include "base/ArrivingText.h"
#include "base/Memory.h"
#include "base/Record.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "net/HttpClient.h"
#include "net/TransferEngine.h"
#include "tls/TestCertificates.h"

namespace arrivingbench {
namespace {

constexpr const char* kHomePath = "/appIndex/getBanner.app";

// The lists the home tab reads into records.
std::vector<base::ListPath> homeLists() {
    std::vector<base::ListPath> lists;
    for (const char* key :
         {"latestBorrow", "noviceBorrows", "noviceBorrow", "billBorrow", "factoringBorrow", "bannerList"})
        lists.push_back({"result", key});
    return lists;
}

// A stand-in whose home answer is its own grown to 100,000 products (each with its own number and
// title) and 100,000 banners, as the launch bench grows it.
class LargeHome {
public:
    static LargeHome& shared() {
        static LargeHome home;
        return home;
    }
    std::string url() const { return service_->baseUrl() + kHomePath; }
    const std::string& text() const { return text_; }
    ~LargeHome() { service_->stop(); }

private:
    LargeHome() {
        service_ = benchsupport::startStandIn();
        base::Value answer;
        service_->withApi([&](service::Api& api) {
            service::Call call;
            call.path = kHomePath;
            answer = api.endpoints.at(kHomePath).handle(call).body;
        });
        benchsupport::growHomeAnswer(answer);
        text_ = answer.dump();
        service_->setFault(kHomePath, service::Fault::withBody(text_));
    }
    std::unique_ptr<service::Service> service_;
    std::string text_;
};

// Seconds from asking for the large home answer until its handler has run; false when it failed.
bool askForHome(double& seconds, size_t& records) {
    const std::string url = LargeHome::shared().url();
    bool done = false, ok = false;
    const auto t0 = std::chrono::steady_clock::now();
    net::HttpClient::shared().sendForLists(
        net::Method::Post, url, {}, {}, homeLists(),
        [&](int64_t, base::Value&, std::vector<base::RecordList>& lists) {
            records = 0;
            for (const auto& l : lists)
                records += l.size();
            ok = done = true;
        },
        [&](int64_t status, const net::Error& e) {
            std::fprintf(stderr, "failed %ld %s\n", long(status), e.description.c_str());
            done = true;
        });
    base::RunLoop::main().runUntil([&] { return done; }, 120);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return ok;
}

void BM_LargeHomeAnswerAsItArrives(benchmark::State& state) {
    base::giveLargeBlocksBack();
    LargeHome::shared();
    std::vector<double> arriving, whole, ratio, readAhead;
    bool ok = true;
    size_t records = 0;
    // Once each before the rounds: the connection and the pages the answers use.
    for (const bool asItArrives : {true, false}) {
        net::detail::readAnswersAsTheyArrive(asItArrives);
        double seconds = 0;
        ok = askForHome(seconds, records) && ok;
    }
    int round = 0;
    for (auto _ : state) {
        double times[2] = {0, 0};
        size_t aheadBefore = 0, aheadAfter = 0;
        for (int i = 0; i < 2; ++i) {
            const bool asItArrives = (i + round) % 2 == 0;
            net::detail::readAnswersAsTheyArrive(asItArrives);
            if (asItArrives) aheadBefore = net::detail::answerBytesReadWhileArriving();
            ok = askForHome(times[asItArrives ? 0 : 1], records) && ok;
            if (asItArrives) aheadAfter = net::detail::answerBytesReadWhileArriving();
        }
        ++round;
        state.SetIterationTime(times[0]);
        arriving.push_back(times[0]);
        whole.push_back(times[1]);
        ratio.push_back(times[0] / times[1]);
        readAhead.push_back(double(aheadAfter - aheadBefore) / 1048576);
    }
    net::detail::readAnswersAsTheyArrive(true);
    if (!ok || records != 200000) state.SkipWithError("the home answer did not come as expected");
    state.counters["answer_MiB"] = double(LargeHome::shared().text().size()) / 1048576;
    state.counters["arriving_ms"] = benchsupport::median(arriving) * 1000;
    state.counters["whole_ms"] = benchsupport::median(whole) * 1000;
    state.counters["x_whole"] = benchsupport::median(ratio);
    state.counters["read_while_arriving_MiB"] = benchsupport::median(readAhead);
}
BENCHMARK(BM_LargeHomeAnswerAsItArrives)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ReadingAnArrivingText(benchmark::State& state) {
    base::giveLargeBlocksBack();
    const std::string& text = LargeHome::shared().text();
    const std::vector<base::ListPath> lists = homeLists();
    std::vector<double> whole, arriving, ratio;
    for (auto _ : state) {
        double times[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            base::Value tree;
            std::vector<base::RecordList> records;
            const auto t0 = std::chrono::steady_clock::now();
            if (i == 0) {
                base::ArrivingText all(text.data(), text.size());
                all.arrived(text.size());
                all.end(true);
                base::parseJsonLists(all, tree, lists, records);
            } else {
                base::parseJsonLists(text, tree, lists, records);
            }
            times[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        state.SetIterationTime(times[0]);
        arriving.push_back(times[0]);
        whole.push_back(times[1]);
        ratio.push_back(times[0] / times[1]);
    }
    state.counters["arriving_ms"] = benchsupport::median(arriving) * 1000;
    state.counters["whole_ms"] = benchsupport::median(whole) * 1000;
    state.counters["x_whole"] = benchsupport::median(ratio);
}
BENCHMARK(BM_ReadingAnArrivingText)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace arrivingbench
