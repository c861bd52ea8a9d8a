#include "HostMain.h"

#include <cstdio>
#include <cstdlib>

#include "DesktopHost.h"
#include "ScriptRunner.h"
#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "ui/Application.h"
#include "ui/Screen.h"

namespace sim {

namespace {

std::string settingKey(std::string flag) {
    // "data-dir" → "dataDir": settings keys are camelCase.
    std::string key;
    bool upper = false;
    for (char c : flag) {
        if (c == '-') {
            upper = true;
            continue;
        }
        key += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return key;
}

base::Value settingValue(const std::string& text) {
    char* end = nullptr;
    double number = std::strtod(text.c_str(), &end);
    if (!text.empty() && end && *end == '\0') return number;
    return text;
}

} // namespace

bool parseArguments(int argc, char** argv, HostOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            error = "unexpected argument \"" + arg + "\"";
            return false;
        }
        std::string name = arg.substr(2), value;
        bool hasValue = false;
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        auto next = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) {
                error = "--" + name + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        if (name == "headless") {
            options.headless = true;
        } else if (name == "script") {
            if (!next()) return false;
            options.script = value;
        } else if (name == "shots") {
            if (!next()) return false;
            options.shots = value;
        } else if (name == "window-scale") {
            if (!next()) return false;
            options.windowScale = std::strtod(value.c_str(), nullptr);
            if (options.windowScale < 0.5 || options.windowScale > 4) {
                error = "--window-scale takes a number from 0.5 to 4";
                return false;
            }
        } else {
            if (!next()) return false;
            base::Settings::shared().setOverride(settingKey(name), settingValue(value));
        }
    }
    if (options.headless && (options.script.empty() || options.shots.empty())) {
        error = "--headless needs --script FILE and --shots DIR";
        return false;
    }
    return true;
}

void startApplication(const DelegateFactory& makeDelegate) {
    auto& app = ui::Application::shared();
    app.setDelegate(makeDelegate());
    app.launch();
}

int runHeadless(const HostOptions& options, const DelegateFactory& makeDelegate) {
    // The app's clock moves only with the scenario's waits, so runs repeat exactly.
    base::RunLoop::main().setClock(std::make_shared<base::ManualClock>());
    startApplication(makeDelegate);
    ScriptRunner runner(options.shots);
    std::string error;
    bool ok = runner.runFile(options.script, error);
    ui::Application::shared().terminate();
    if (!ok) {
        std::fprintf(stderr, "brevanto: %s: %s\n", options.script.c_str(), error.c_str());
        return 2;
    }
    for (auto& shot : runner.screenshots())
        std::printf("%s\n", shot.c_str());
    return 0;
}

int hostMain(int argc, char** argv, const DelegateFactory& makeDelegate) {
    HostOptions options;
    std::string error;
    if (!parseArguments(argc, argv, options, error)) {
        std::fprintf(stderr, "brevanto: %s\n", error.c_str());
        return 64;
    }
    ui::Screen::main().reload();
    if (options.headless) return runHeadless(options, makeDelegate);

    DesktopHost host(options.windowScale > 0 ? options.windowScale : ui::Screen::main().scale);
    if (!host.open(error)) {
        std::fprintf(stderr, "brevanto: %s\n", error.c_str());
        return 1;
    }
    startApplication(makeDelegate);
    return host.run();
}

} // namespace sim
