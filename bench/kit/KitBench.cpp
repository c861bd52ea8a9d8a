// Per-operation figures of the kit's hot paths, each next to a baseline measured in the same run;
// the ratios printed at the end are what to compare between machines and changes.
//   DES + Base64 of a password        vs  Base64 of the same bytes alone
//   100-row product-list envelope     vs  parsing its JSON text alone
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BaseRequest.h"
#include "QXTools/Category/Calculate.h"
#include "QXTools/QXDesOperation/QXDesOperation.h"
#include "base/Crypto.h"

namespace {

const std::string kPassword = " Passw0rd2024\n";

void BM_Base64Baseline(benchmark::State& state) {
    const std::string password = Calculate::trimmingWhitespaceAndNewlines(kPassword);
    for (auto _ : state)
        benchmark::DoNotOptimize(base::crypto::base64Encode(password));
}
BENCHMARK(BM_Base64Baseline);

void BM_PasswordDesBase64(benchmark::State& state) {
    for (auto _ : state) {
        const std::string password = Calculate::trimmingWhitespaceAndNewlines(kPassword);
        benchmark::DoNotOptimize(QXDesOperation::encryptUseDES(password, "HVNTKYEW", false));
    }
}
BENCHMARK(BM_PasswordDesBase64);

std::string productListEnvelope() {
    std::string rows;
    for (int i = 0; i < 100; ++i) {
        if (i) rows += ",";
        rows += R"({"borrowEid":")" + std::to_string(10000 + i) + R"(","borrowTitle":"票据贷第)" +
                std::to_string(i) +
                R"(期","borrowAnnualYield":"8.50","borrowSum":"1000000.00","borrowPeriod":"90",)"
                R"("borrowStatus":"2","tenderProgressRate":"45.5","loanType":"PIAO_JU",)"
                R"("endTime":"2026-06-01 12:00:00 +0800","minTenderAmount":"100"})";
    }
    return R"({"code":"0","message":"","result":{"totalPage":"5","tenderBorrows":[)" + rows + "]}}";
}

void BM_EnvelopeParseBaseline(benchmark::State& state) {
    const std::string text = productListEnvelope();
    for (auto _ : state) {
        base::Value answer;
        benchmark::DoNotOptimize(base::parseJson(text, answer, true));
    }
}
BENCHMARK(BM_EnvelopeParseBaseline);

// The road of a list answer: parse (fragments allowed), accept the envelope, take the rows.
class ListDecoder : public BaseRequest {
public:
    static std::vector<base::Value> rows(const std::string& text) {
        base::Value answer;
        base::parseJson(text, answer, true);
        int64_t code = 0;
        std::string message;
        std::vector<base::Value> out;
        if (!acceptedEnvelope(answer, 200, Variant::None, code, message)) return out;
        const base::Value& list = base::entry(base::entry(answer, "result"), "tenderBorrows");
        if (!list.is_array()) return out;
        out.reserve(list.size());
        for (const auto& row : list)
            if (row.is_object()) out.push_back(row);
        return out;
    }
};

void BM_ProductListEnvelopeToRows(benchmark::State& state) {
    const std::string text = productListEnvelope();
    for (auto _ : state) {
        auto rows = ListDecoder::rows(text);
        if (rows.size() != 100) state.SkipWithError("expected 100 rows");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ProductListEnvelopeToRows);

// Prints the usual table, then each measured operation as a ratio to its baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration) perOp_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("BM_PasswordDesBase64", "BM_Base64Baseline");
        ratio("BM_ProductListEnvelopeToRows", "BM_EnvelopeParseBaseline");
    }

private:
    void ratio(const std::string& measured, const std::string& baseline) {
        if (!perOp_.count(measured) || !perOp_.count(baseline) || perOp_[baseline] <= 0) return;
        std::printf("%-32s %6.2f x %s\n", measured.c_str(), perOp_[measured] / perOp_[baseline],
                    baseline.c_str());
    }
    std::map<std::string, double> perOp_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
