#include "HostMain.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "DesktopHost.h"
#include "ScriptRunner.h"
#include "ViewFinder.h"
#include "base/Clock.h"
#include "base/Memory.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "gfx/Font.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"
#include "ui/Application.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace sim {

namespace {

// "dataDir" → "data-dir": the flag of a setting.
std::string flagName(const std::string& key) {
    std::string flag;
    for (char c : key) {
        if (std::isupper(static_cast<unsigned char>(c))) {
            if (!flag.empty()) flag += '-';
            flag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            flag += c;
        }
    }
    return flag;
}

bool usableKey(const std::string& key) {
    if (key.empty() || !std::isalpha(static_cast<unsigned char>(key[0]))) return false;
    for (char c : key)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// A flag's text as the value of a setting, of the kind the settings files give it (a number stays
// a number, a text stays a text even when it is all digits). False when it cannot be one.
bool settingValue(const base::Value& kind, const std::string& text, base::Value& out) {
    if (kind.is_number()) {
        char* end = nullptr;
        double number = std::strtod(text.c_str(), &end);
        if (text.empty() || !end || *end != '\0' || !std::isfinite(number)) return false;
        out = number;
        return true;
    }
    if (kind.is_boolean()) {
        if (text == "true" || text == "1")
            out = true;
        else if (text == "false" || text == "0")
            out = false;
        else
            return false;
        return true;
    }
    out = text;
    return true;
}

} // namespace

bool parseArguments(int argc, char** argv, HostOptions& options, std::string& error) {
    CLI::App cli{"Brevanto: the app in a desktop window, or with --headless a scenario run without one.",
                 "brevanto"};
    // A flag given twice: the last one counts.
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli.set_help_flag("-h,--help", "Shows the flags and the settings, then exits");
    cli.footer("Scenario steps (--script, one a line):\n" + ScriptRunner::stepsHelp());
    cli.add_flag("--headless", options.headless,
                 "Runs a scenario without a window, then exits (needs --script and --shots)");
    cli.add_option("--script", options.script,
                   "The scenario to run with --headless (steps: sim/ScriptRunner.h)")
        ->type_name("FILE");
    cli.add_option("--shots", options.shots, "Where the scenario's screenshots go")->type_name("DIR");
    cli.add_option("--until-shown", options.untilShown,
                   "Desktop window: closes once a frame showing TEXT, with the pictures asked for landed, "
                   "has been shown (launch figures)")
        ->type_name("TEXT");
    cli.add_flag("--skip-idle-waits", options.skipIdleWaits,
                 "Desktop window: while nothing is in flight, the app's clock jumps to its next timer "
                 "instead of waiting for it (launch figures without the app's own animations)");
    cli.add_option("--window-scale", options.windowScale,
                   "Pixels per point of the desktop window (0.5 to 4; default: the largest of 2, 1.5, "
                   "1.25, 1, 0.75 and 0.5 at which the window fits the display)")
        ->check(CLI::Range(0.5, 4.0))
        ->type_name("S");

    // Every setting is a flag as well, over the settings files and BREVANTO_* variables.
    auto& settings = base::Settings::shared();
    const std::string group = "Settings (also in settings.json and as BREVANTO_* variables)";
    std::map<std::string, std::pair<CLI::Option*, std::string>> given;
    for (const auto& key : settings.keys()) {
        if (!usableKey(key)) continue;
        base::Value kind = settings.fileValue(key);
        std::string names = "--" + flagName(key);
        if (flagName(key) != key) names += ",--" + key;
        auto& [option, text] = given[key];
        try {
            option =
                cli.add_option(names, text, "setting \"" + key + "\" (" + base::Settings::envName(key) + ")")
                    ->type_name(kind.is_number()    ? "NUMBER"
                                : kind.is_boolean() ? "BOOL"
                                                    : "TEXT")
                    ->group(group);
        } catch (const CLI::Error&) {
            // A key whose flag the host uses already: it is set through the files or the environment.
            given.erase(key);
        }
    }

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        options.help = cli.help();
        return true;
    } catch (const CLI::ParseError& e) {
        error = std::string(e.what()) + " (brevanto --help lists the flags)";
        return false;
    }
    for (const auto& [key, entry] : given) {
        if (entry.first->count() == 0) continue;
        base::Value value;
        base::Value kind = settings.fileValue(key);
        if (!settingValue(kind, entry.second, value)) {
            error = "--" + flagName(key) + " takes " + (kind.is_number() ? "a number" : "true or false") +
                    ", not \"" + entry.second + "\"";
            return false;
        }
        settings.setOverride(key, value);
    }
    if (options.headless && (options.script.empty() || options.shots.empty())) {
        error = "--headless needs --script FILE and --shots DIR";
        return false;
    }
    if (options.headless && (!options.untilShown.empty() || options.skipIdleWaits)) {
        error = "--until-shown and --skip-idle-waits are for the desktop window, not --headless";
        return false;
    }
    return true;
}

namespace {

// The steady clock plus the waits skipped so far.
class IdleSkippingClock : public base::SystemClock {
public:
    double now() const override { return SystemClock::now() + skipped_; }
    double wallNow() const override { return SystemClock::wallNow() + skipped_; }
    void skip(double seconds) { skipped_ += seconds; }

private:
    double skipped_{0};
};

double realNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Nothing is under way that the app's time must wait for: no transfer, no answer, no picture.
bool idle() {
    return !base::RunLoop::main().watchesIo() && net::HttpClient::unansweredRequests() == 0 &&
           net::ImageLoader::picturesInFlight() == 0;
}

} // namespace

int runDesktop(DesktopHost& host, const HostOptions& options) {
    auto& loop = base::RunLoop::main();
    std::shared_ptr<IdleSkippingClock> skipping;
    if (options.skipIdleWaits) {
        // It reads as the steady clock until a wait is skipped, so what is scheduled already keeps its time.
        skipping = std::make_shared<IdleSkippingClock>();
        loop.setClock(skipping);
    }
    // A frame is checked at most this often (the window's frame rate, with room to spare).
    constexpr double kFrameCheck = 2.0 / 60;
    double shownSince = -1;
    for (;;) {
        // Once the text is shown, the app's time stands until its frame is on screen: skipping on
        // to the next timer could change the screen before the window has shown it.
        if (skipping && shownSince < 0 && idle()) {
            if (double due = loop.nextDue(); due > 0) skipping->skip(due);
        }
        const int frames = host.framesPresented();
        if (!host.pump(0.1)) break;
        if (options.untilShown.empty()) continue;
        auto window = ui::Application::shared().keyWindow();
        const bool shown = window && ViewFinder::byText(window, options.untilShown) &&
                           net::ImageLoader::picturesInFlight() == 0;
        if (!shown) {
            shownSince = -1;
            continue;
        }
        // The pump draws after running what was due: a frame shown in it shows what is there now.
        if (host.framesPresented() > frames) break;
        // Or no frame was shown because the one on screen is that picture already.
        if (shownSince < 0)
            shownSince = realNow();
        else if (realNow() - shownSince > kFrameCheck)
            break;
    }
    ui::Application::shared().terminate();
    return 0;
}

void startApplication(const DelegateFactory& makeDelegate) {
    auto& app = ui::Application::shared();
    app.setDelegate(makeDelegate());
    app.launch();
}

std::shared_ptr<base::ManualClock> headlessClock() {
    using namespace std::chrono;
    return std::make_shared<base::ManualClock>(
        duration<double>(system_clock::now().time_since_epoch()).count());
}

int runHeadless(const HostOptions& options, const DelegateFactory& makeDelegate,
                const ScreenCatalog& screens) {
    base::RunLoop::main().setClock(headlessClock());
    // The runner launches the app once the stored state the scenario starts from is in place.
    ScriptRunner runner(options.shots, screens, [makeDelegate] { startApplication(makeDelegate); });
    std::string error;
    bool ok = runner.runFile(options.script, error);
    std::string failureShot;
    if (!ok) {
        // What was on screen when the step failed.
        if (auto window = ui::Application::shared().keyWindow()) {
            std::error_code ec;
            std::filesystem::create_directories(options.shots, ec);
            std::string path = (std::filesystem::path(options.shots) / "failed.png").string();
            if (ui::Renderer::renderToPng(*window, path, ui::Screen::main().scale)) failureShot = path;
        }
    }
    if (ui::Application::shared().hasLaunched()) ui::Application::shared().terminate();
    for (auto& shot : runner.screenshots())
        std::printf("%s\n", shot.c_str());
    std::fflush(stdout);
    if (!ok) {
        std::fprintf(stderr, "scenario: %d steps passed, then %s: %s%s\n", runner.stepsPassed(),
                     options.script.c_str(), error.c_str(),
                     failureShot.empty() ? "" : (" (screen: " + failureShot + ")").c_str());
        return 2;
    }
    std::printf("scenario: %d steps passed\n", runner.stepsPassed());
    return 0;
}

int hostMain(int argc, char** argv, const DelegateFactory& makeDelegate, const ScreenCatalog& screens) {
    // Pictures and answers of megabytes come and go: their memory goes back when they do.
    base::giveLargeBlocksBack();
    HostOptions options;
    std::string error;
    if (!parseArguments(argc, argv, options, error)) {
        std::fprintf(stderr, "brevanto: %s\n", error.c_str());
        return 64;
    }
    if (!options.help.empty()) {
        std::printf("%s", options.help.c_str());
        return 0;
    }
    // The fonts are read and opened meanwhile: the window, the settings and the first screens come
    // before the first text.
    gfx::Font::prepareSystemFonts();
    // The built-in settings hold the service's credentials and the password key: no start without them.
    if (const auto& why = base::Settings::shared().loadError(); !why.empty()) {
        std::fprintf(stderr, "brevanto: the app's settings cannot be read (%s)\n", why.c_str());
        return 1;
    }
    ui::Screen::main().reload();
    if (options.headless) return runHeadless(options, makeDelegate, screens);

    DesktopHost host(options.windowScale);
    if (!host.open(error)) {
        std::fprintf(stderr, "brevanto: %s\n", error.c_str());
        return 1;
    }
    startApplication(makeDelegate);
    if (options.untilShown.empty() && !options.skipIdleWaits) return host.run();
    return runDesktop(host, options);
}

} // namespace sim
