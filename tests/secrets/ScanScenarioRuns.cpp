// After the headless scenarios ran: looks through what each run kept (scripts/run-scenario leaves
// it in RUNS_DIR/NAME) for the passwords, codes, identity and card numbers any scenario typed, for
// the session outside the defaults, and for files or folders of the data folder open to others.
//   secrets_scan SCENARIOS_DIR RUNS_DIR
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "QXTools/QXDesOperation/QXDesOperation.h"
#include "SecretScan.h"
#include "base/Paths.h"
#include "base/Settings.h"

namespace fs = std::filesystem;
using namespace secretscan;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: secrets_scan SCENARIOS_DIR RUNS_DIR\n");
        return 2;
    }
    const fs::path scenarios = argv[1];
    const fs::path runs = argv[2];
    if (!base::Settings::shared().loadError().empty()) {
        std::fprintf(stderr, "secrets_scan: the settings cannot be read (%s)\n",
                     base::Settings::shared().loadError().c_str());
        return 2;
    }
    const std::string key = QXDesOperation::appKey();

    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(scenarios, ec))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    if (ec || files.empty()) {
        std::fprintf(stderr, "secrets_scan: no scenarios in %s\n", scenarios.c_str());
        return 2;
    }
    std::sort(files.begin(), files.end());

    // One needle per form: the same password typed by many scenarios is reported once, under the
    // first place that typed it.
    std::vector<Needle> needles;
    std::set<std::string> forms;
    size_t secrets = 0;
    for (const auto& file : files) {
        std::string text;
        if (!base::Paths::readFile(file, text)) {
            std::fprintf(stderr, "secrets_scan: cannot read %s\n", file.c_str());
            return 2;
        }
        for (const auto& secret : typedSecrets(text, file.filename().string())) {
            ++secrets;
            for (auto& needle : needlesFor(secret, key))
                if (forms.insert(needle.bytes).second) needles.push_back(std::move(needle));
        }
    }

    std::vector<Finding> findings;
    for (const auto& file : files) {
        const fs::path run = runs / file.stem();
        if (!fs::is_directory(run)) {
            findings.push_back({run, "is missing: the scenario did not run, or its run was not kept"});
            continue;
        }
        for (auto& f : scanRun(run, needles))
            findings.push_back(std::move(f));
        for (auto& f : checkModes(run / "app"))
            findings.push_back(std::move(f));
    }

    for (const auto& f : findings)
        std::printf("%s %s\n", f.file.c_str(), f.what.c_str());
    std::printf("secrets_scan: %zu scenario runs, %zu typed secrets in %zu forms: %s\n", files.size(),
                secrets, needles.size(), findings.empty() ? "nothing found" : "see above");
    return findings.empty() ? 0 : 1;
}
