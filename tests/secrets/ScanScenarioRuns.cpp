// Looks for the passwords, codes, identity and card numbers the headless scenarios type.
//   secrets_scan SCENARIOS_DIR RUNS_DIR
//     After the scenarios ran: through what each run kept (scripts/run-scenario leaves it in
//     RUNS_DIR/NAME), also for the session outside the defaults and for files or folders of the
//     data folder open to others.
//   secrets_scan SCENARIOS_DIR --output FILE...
//     Through the output of a test run (ctest's Testing/Temporary/LastTest.log), where the
//     in-process tests print what the app and the stand-in service write to the console.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SecretScan.h"
#include "base/Paths.h"
#include "base/Settings.h"

namespace fs = std::filesystem;
using namespace secretscan;

namespace {

struct Secrets {
    std::vector<fs::path> scenarios;
    size_t typed{0};
    std::vector<Needle> needles;
};

// The secrets typed by every scenario, each form once: a password typed by many scenarios is
// reported under the first place that typed it.
std::optional<Secrets> collect(const fs::path& folder) {
    if (!base::Settings::shared().loadError().empty()) {
        std::fprintf(stderr, "secrets_scan: the settings cannot be read (%s)\n",
                     base::Settings::shared().loadError().c_str());
        return std::nullopt;
    }
    Secrets out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".txt") out.scenarios.push_back(entry.path());
    if (ec || out.scenarios.empty()) {
        std::fprintf(stderr, "secrets_scan: no scenarios in %s\n", folder.c_str());
        return std::nullopt;
    }
    std::sort(out.scenarios.begin(), out.scenarios.end());
    std::set<std::string> forms;
    for (const auto& file : out.scenarios) {
        std::string text;
        if (!base::Paths::readFile(file, text)) {
            std::fprintf(stderr, "secrets_scan: cannot read %s\n", file.c_str());
            return std::nullopt;
        }
        for (const auto& secret : typedSecrets(text, file.filename().string())) {
            ++out.typed;
            for (auto& needle : needlesFor(secret))
                if (forms.insert(needle.bytes).second) out.needles.push_back(std::move(needle));
        }
    }
    return out;
}

std::vector<Finding> scanRuns(const Secrets& secrets, const fs::path& runs) {
    std::vector<Finding> findings;
    for (const auto& file : secrets.scenarios) {
        const fs::path run = runs / file.stem();
        if (!fs::is_directory(run)) {
            findings.push_back({run, "is missing: the scenario did not run, or its run was not kept"});
            continue;
        }
        for (auto& f : scanRun(run, secrets.needles))
            findings.push_back(std::move(f));
        for (auto& f : checkModes(run / "app"))
            findings.push_back(std::move(f));
    }
    return findings;
}

std::vector<Finding> scanOutputs(const Secrets& secrets, const std::vector<fs::path>& files) {
    std::vector<Finding> findings;
    for (const auto& file : files) {
        std::string content;
        if (!base::Paths::readFile(file, content)) {
            findings.push_back({file, "cannot be read"});
            continue;
        }
        for (const auto& label : labelsFoundIn(withoutCodeDeliveries(content), secrets.needles))
            findings.push_back({file, "holds the " + label});
    }
    return findings;
}

} // namespace

int main(int argc, char** argv) {
    const bool outputs = argc >= 4 && std::string(argv[2]) == "--output";
    if (argc != 3 && !outputs) {
        std::fprintf(stderr, "usage: secrets_scan SCENARIOS_DIR RUNS_DIR\n"
                             "       secrets_scan SCENARIOS_DIR --output FILE...\n");
        return 2;
    }
    auto secrets = collect(argv[1]);
    if (!secrets) return 2;
    std::vector<Finding> findings = outputs
                                        ? scanOutputs(*secrets, std::vector<fs::path>(argv + 3, argv + argc))
                                        : scanRuns(*secrets, argv[2]);
    for (const auto& f : findings)
        std::printf("%s %s\n", f.file.c_str(), f.what.c_str());
    std::printf("secrets_scan: %s, %zu typed secrets in %zu forms: %s\n",
                outputs ? "test output"
                        : (std::to_string(secrets->scenarios.size()) + " scenario runs").c_str(),
                secrets->typed, secrets->needles.size(), findings.empty() ? "nothing found" : "see above");
    return findings.empty() ? 0 : 1;
}
