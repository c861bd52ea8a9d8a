// Whole-process figures of the `brevanto` executable, each process started and waited for as a
// person's launch would be, against stand-in services started once for the whole run:
//  - LaunchToDrawnHome: from the start of the process until the home tab shows a product of the
//    home answer and its frame has been drawn with the banner pictures asked for (the scenario's
//    `draw` step), and the process has ended (headless; the data folder is the one earlier
//    launches left, as on a phone that has run the app before). The refresh header's 0.25 s start
//    animation takes no real time: the headless app's clock moves only with the scenario's wait.
//  - DesktopLaunchToDrawnHome: the same road in the desktop window under SDL's dummy video driver
//    with the real clock (`--until-shown`: the process ends once a frame showing the product, with
//    the pictures asked for landed, has been shown). With `--skip-idle-waits` the app's clock jumps
//    over its own waits while nothing is in flight, so the start animation is left out as in the
//    headless run; the counter real_clock_ms is the same launch waiting them out (and, with a
//    second build, compare_real_clock_ms and x_compare_real_clock its figure and the ratio).
//  - LaunchToDrawnHome43MB: the headless launch whose home answer is the service's own grown to
//    100,000 products and 100,000 banners (43 MB; the figure fails once the answer has another
//    size than its name says, and answer_MB says what it is), from the start of the process until a product
//    of it is on screen, its frame drawn with the banner pictures asked for, and the process ended.
//    The answer is made once, before the rounds, and served as it stands by a stand-in in this
//    process (on the cores this bench was given, never the app's).
//  - LaunchFirstTime: the headless launch with a fresh data folder each time (no cached pictures).
//  - BareStart and LibraryFloor, paired with each launch: `brevanto --help`, which loads the
//    executable and its libraries, reads the settings and exits; and a program that does nothing,
//    linked with the shared libraries the app needs (launch_floor): the floor every launch pays.
//    Each round runs the three (four with a second build), each first in turn; the counters give
//    the medians of each (ms) and of the rounds' ratios (x_bare_start, x_floor), so the launch
//    reads as a multiple of its floor on a loaded machine too.
//  - LifeCycleRoad: the longest scenario road (every main screen, over a hundred trips to the
//    background), with the service answering late as in CTest; the counters give the resident
//    size after the road (the app's `report-memory`, in MiB), the peak resident size of the
//    process (the kernel's count) and the time it took; once as CTest plays it, once without its
//    two screenshots (the app's own peak).
// Every process measured is started by a small copy of this bench forked before it grew
// (bench/support/Spawner.h): its peak resident size (peak_MiB) is its own, never this bench's;
// spawner_MiB is the least a process can report.
// `launch_bench --app=PATH --service=PATH` measures other builds of the app and the service;
// `--compare-app=PATH` runs a second build of the app in the same rounds of the launches (counters
// compare_ms and x_compare: this app's time over the other's, the median of the rounds' ratios;
// compare_x_floor and compare_peak_MiB the other's ratio to the floor and its peak);
// `--app-cpu=N` runs the app on core N alone (the services stay where they are).
// The executables are run as built; the environment carries no BREVANTO_* variable and points
// the XDG folders into the run's scratch folder. A process that has not ended after a minute is
// killed and the figure fails.
#include <benchmark/benchmark.h>

#include "GrownHome.h"
#include "Median.h"
#include "Spawner.h"
#include "service/TestService.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The executable measured: the one built beside this bench, or another build given as --app=PATH.
std::string appPath = BREVANTO_APP_PATH;
// The stand-in service: the one built beside this bench, or another build given as --service=PATH.
std::string servicePath = BREVANTO_SERVICE_PATH;
// The library floor: a program that does nothing, linked with the shared libraries of the app.
const std::string floorPath = BREVANTO_FLOOR_PATH;
// A second build of the app run in the same rounds (--compare-app=PATH), or none.
std::string compareAppPath;
// The core the app runs on (--app-cpu=N), or -1 for any.
int appCpu = -1;
const fs::path kSource = BREVANTO_SOURCE_DIR;
// A process still running after this long is killed.
constexpr auto kPatience = std::chrono::seconds(60);

struct Finished {
    int status{-1};
    double seconds{0};
    double peakMib{0};
};

// The environment of a child: ours without BREVANTO_* and XDG_*, with XDG folders under `root`.
std::vector<std::string> childEnvironment(const fs::path& root) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("BREVANTO_", 0) == 0 || entry.rfind("XDG_CONFIG_HOME=", 0) == 0 ||
            entry.rfind("XDG_DATA_HOME=", 0) == 0 || entry.rfind("XDG_CACHE_HOME=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("XDG_CONFIG_HOME=" + (root / "config").string());
    env.push_back("XDG_DATA_HOME=" + (root / "data").string());
    env.push_back("XDG_CACHE_HOME=" + (root / "cache").string());
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& t : texts)
        out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

// Starts `args` with its output going to `log`; returns its pid.
pid_t start(std::vector<std::string> args, std::vector<std::string> env, const fs::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    auto argv = pointers(args);
    auto envp = pointers(env);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(rc));
    return pid;
}

// Runs `args` to its end on the cores this bench runs on now (the app's core, once the stage set
// it): exit status, wall time from the start, the process's own peak resident size. Started by
// the spawner (bench/support/Spawner.h), not by this bench, whose own peak a child would report.
// One that runs past kPatience is killed.
Finished run(std::vector<std::string> args, std::vector<std::string> env, const fs::path& log) {
    cpu_set_t cores;
    sched_getaffinity(0, sizeof cores, &cores);
    const auto ended = benchsupport::Spawner::shared().run(args, env, log.string(), cores, kPatience);
    return {ended.status, ended.seconds, ended.peakMib};
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A stand-in service on a free port with a certificate made for the run.
class Service {
public:
    Service(const fs::path& root, const fs::path& certs, double answerDelay) : log_{root / "service.log"} {
        std::vector<std::string> args{servicePath,
                                      "--port",
                                      "0",
                                      "--cert",
                                      (certs / "server.pem").string(),
                                      "--key",
                                      (certs / "server.key").string(),
                                      "--fixed-code",
                                      "246810"};
        if (answerDelay > 0) {
            args.push_back("--answer-delay");
            args.push_back(std::to_string(answerDelay));
        }
        fs::create_directories(root);
        pid_ = start(args, childEnvironment(root), log_);
        static const std::regex address{R"(https://[0-9.]+:[0-9]+)"};
        for (int i = 0; i < 300 && address_.empty(); ++i) {
            std::smatch m;
            std::string text = readAll(log_);
            if (std::regex_search(text, m, address))
                address_ = m.str();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (address_.empty()) throw std::runtime_error("the service printed no address: " + readAll(log_));
    }
    ~Service() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    const std::string& address() const { return address_; }

private:
    fs::path log_;
    pid_t pid_{-1};
    std::string address_;
};

// What every launch of the run shares: scratch folder, certificates, the two services.
class Stage {
public:
    static Stage& shared() {
        static Stage stage;
        return stage;
    }
    fs::path root;
    fs::path certs;
    std::unique_ptr<Service> prompt;
    std::unique_ptr<Service> late;

    // The stand-in whose home answer is the service's own grown to 100,000 products (43 MB), a
    // product it shows and the answer's size; made once, on the cores the bench started with.
    testsupport::TestService& large() {
        if (!large_) {
            cpu_set_t mine;
            sched_getaffinity(0, sizeof mine, &mine);
            sched_setaffinity(0, sizeof started_, &started_);
            large_ = std::make_unique<testsupport::TestService>();
            largeProduct_ = growHome(*large_, largeBytes_);
            sched_setaffinity(0, sizeof mine, &mine);
        }
        return *large_;
    }
    const std::string& largeProduct() {
        large();
        return largeProduct_;
    }
    size_t largeBytes() {
        large();
        return largeBytes_;
    }

    // Runs a scenario headless against `service` with data kept under `appRoot`.
    Finished scenario(const Service& service, const fs::path& script, const fs::path& appRoot,
                      const std::string& app = appPath) {
        return scenario(service.address(), (certs / "ca.pem").string(), script, appRoot, app);
    }

    // Runs the desktop window under SDL's dummy video driver until it shows `text` drawn.
    Finished desktop(const Service& service, const std::string& text, bool skipIdleWaits,
                     const fs::path& appRoot, const std::string& app = appPath) {
        fs::create_directories(appRoot);
        std::vector<std::string> args{app,
                                      "--until-shown",
                                      text,
                                      "--service-host",
                                      service.address(),
                                      "--ca-file",
                                      (certs / "ca.pem").string(),
                                      "--data-dir",
                                      (appRoot / "app").string()};
        if (skipIdleWaits) args.push_back("--skip-idle-waits");
        auto env = childEnvironment(appRoot);
        env.push_back("SDL_VIDEODRIVER=dummy");
        return run(args, env, appRoot / "console.log");
    }

    Finished bareStart(const fs::path& appRoot, const std::string& app = appPath) {
        fs::create_directories(appRoot);
        return run({app, "--help"}, childEnvironment(appRoot), appRoot / "console.log");
    }

    Finished libraryFloor(const fs::path& root) {
        fs::create_directories(root);
        return run({floorPath}, childEnvironment(root), root / "console.log");
    }

    // Runs a scenario headless against the in-process stand-in `service`.
    Finished scenario(testsupport::TestService& service, const fs::path& script, const fs::path& appRoot,
                      const std::string& app) {
        return scenario(service.baseUrl(), testsupport::TestService::caFile(), script, appRoot, app);
    }

private:
    // Runs a scenario headless against the service at `serviceUrl`, trusted through `caFile`.
    Finished scenario(const std::string& serviceUrl, const std::string& caFile, const fs::path& script,
                      const fs::path& appRoot, const std::string& app) {
        fs::create_directories(appRoot);
        std::vector<std::string> args{app,
                                      "--headless",
                                      "--script",
                                      script.string(),
                                      "--shots",
                                      (appRoot / "shots").string(),
                                      "--service-host",
                                      serviceUrl,
                                      "--ca-file",
                                      caFile,
                                      "--data-dir",
                                      (appRoot / "app").string()};
        return run(args, childEnvironment(appRoot), appRoot / "console.log");
    }

    static std::string growHome(testsupport::TestService& service, size_t& bytes);
    cpu_set_t started_{};
    std::unique_ptr<testsupport::TestService> large_;
    std::string largeProduct_;
    size_t largeBytes_{0};

    Stage() {
        char pattern[] = "/tmp/brevanto-launch.XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("no scratch folder");
        root = pattern;
        certs = root / "certs";
        std::string make = "bash '" + (kSource / "service/make-certificate").string() + "' '" +
                           certs.string() + "' >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) throw std::runtime_error("make-certificate failed");
        prompt = std::make_unique<Service>(root / "service", certs, 0);
        late = std::make_unique<Service>(root / "service-late", certs, 0.1);
        sched_getaffinity(0, sizeof started_, &started_);
        // From here on every process started is the app: on the core asked for, the services not.
        if (appCpu >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(appCpu, &set);
            if (sched_setaffinity(0, sizeof set, &set) != 0)
                throw std::runtime_error("cannot run on core " + std::to_string(appCpu));
        }
    }
    ~Stage() {
        prompt.reset();
        late.reset();
        large_.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// The home answer of `service` with its sections' products grown to 100,000 in all and as many
// banners (each product with its own number and title), set as the answer it gives; returns the
// title of the first product shown, and the answer's size in `bytes`.
std::string Stage::growHome(testsupport::TestService& service, size_t& bytes) {
    const std::string path = "/appIndex/getBanner.app";
    base::Value answer;
    service.service().withApi([&](service::Api& api) {
        service::Call call;
        call.path = path;
        answer = api.endpoints.at(path).handle(call).body;
    });
    const std::string first = benchsupport::growHomeAnswer(answer);
    std::string body = answer.dump();
    bytes = body.size();
    service.setFault(path, service::Fault::withBody(std::move(body)));
    return first;
}

void failUnless(benchmark::State& state, const Finished& f, const fs::path& log) {
    if (f.status == 0) return;
    // The end of the app's console says which step failed.
    std::string console = readAll(log);
    if (console.size() > 2000) console = console.substr(console.size() - 2000);
    state.SkipWithError(("the app ended with " + std::to_string(f.status) + ": " + console).c_str());
}

const fs::path kHomeScript = kSource / "bench/launch/home-with-data.txt";
// The product of the home answer the launches wait for (as the script's `expect`).
const std::string kHomeProduct = "票链通-PL2612011期";

// Rounds of a launch paired with the bare start and the library floor (and with the other build's
// launch, when one is given), each first in turn; the counters are medians of the rounds.
class PairedLaunch {
public:
    using Launch = std::function<Finished(const std::string& app)>;
    PairedLaunch(benchmark::State& state, std::string name) : state_{state}, name_{std::move(name)} {}

    void round(const Launch& launch) {
        auto& stage = Stage::shared();
        const fs::path bareRoot = stage.root / "help";
        const fs::path floorRoot = stage.root / "floor";
        Finished bare, floor, ours, theirs;
        auto one = [&](int which) {
            if (which == 0) bare = checked(stage.bareStart(bareRoot), bareRoot);
            if (which == 1) floor = checked(stage.libraryFloor(floorRoot), floorRoot);
            if (which == 2) ours = launch(appPath);
            if (which == 3) theirs = launch(compareAppPath);
        };
        // The order turns each round: what runs first meets the caches the others left.
        const int n = compareAppPath.empty() ? 3 : 4;
        for (int i = 0; i < n; ++i)
            one((i + rounds_) % n);
        ++rounds_;
        state_.SetIterationTime(ours.seconds);
        launch_.push_back(ours.seconds);
        bare_.push_back(bare.seconds);
        floor_.push_back(floor.seconds);
        ratio_.push_back(ours.seconds / bare.seconds);
        floorRatio_.push_back(ours.seconds / floor.seconds);
        peak_.push_back(ours.peakMib);
        if (!compareAppPath.empty()) {
            compare_.push_back(theirs.seconds);
            compareRatio_.push_back(ours.seconds / theirs.seconds);
            compareFloorRatio_.push_back(theirs.seconds / floor.seconds);
            comparePeak_.push_back(theirs.peakMib);
        }
    }

    // The failure of a process ends the figure with the end of its console.
    Finished checked(const Finished& f, const fs::path& appRoot) {
        if (f.status != 0 && !failed_) {
            failed_ = true;
            std::string console = readAll(appRoot / "console.log");
            if (console.size() > 2000) console = console.substr(console.size() - 2000);
            state_.SkipWithError(
                (name_ + ": the app ended with " + std::to_string(f.status) + ": " + console).c_str());
        }
        return f;
    }

    ~PairedLaunch() {
        state_.counters["launch_ms"] = benchsupport::median(launch_) * 1000;
        state_.counters["bare_start_ms"] = benchsupport::median(bare_) * 1000;
        state_.counters["x_bare_start"] = benchsupport::median(ratio_);
        state_.counters["floor_ms"] = benchsupport::median(floor_) * 1000;
        state_.counters["x_floor"] = benchsupport::median(floorRatio_);
        state_.counters["peak_MiB"] = benchsupport::median(peak_);
        state_.counters["spawner_MiB"] = benchsupport::Spawner::shared().ownPeakMib();
        if (!compare_.empty()) {
            state_.counters["compare_ms"] = benchsupport::median(compare_) * 1000;
            state_.counters["x_compare"] = benchsupport::median(compareRatio_);
            state_.counters["compare_x_floor"] = benchsupport::median(compareFloorRatio_);
            state_.counters["compare_peak_MiB"] = benchsupport::median(comparePeak_);
        }
    }

private:
    benchmark::State& state_;
    std::string name_;
    int rounds_{0};
    bool failed_{false};
    std::vector<double> launch_, bare_, floor_, ratio_, floorRatio_, peak_, compare_, compareRatio_,
        compareFloorRatio_, comparePeak_;
};

// A folder for each build of the app, so the two never share their data.
fs::path rootFor(const std::string& name, const std::string& app) {
    return Stage::shared().root / (name + (app == appPath ? "" : "-compare"));
}

void LaunchToDrawnHome(benchmark::State& state) {
    auto& stage = Stage::shared();
    PairedLaunch paired(state, "headless launch");
    auto launch = [&](const std::string& app) {
        fs::path appRoot = rootFor("kept", app);
        return paired.checked(stage.scenario(*stage.prompt, kHomeScript, appRoot, app), appRoot);
    };
    // The first launch of each build fills its data folder and picture cache; it is not counted.
    launch(appPath);
    if (!compareAppPath.empty()) launch(compareAppPath);
    for (auto _ : state)
        paired.round(launch);
}
BENCHMARK(LaunchToDrawnHome)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The size of the large home answer the figure's name says, in MB (10^6 bytes).
constexpr int kLargeHomeMB = 43;

void LaunchToDrawnHome43MB(benchmark::State& state) {
    auto& stage = Stage::shared();
    auto& service = stage.large();
    const double answerMB = double(stage.largeBytes()) / 1e6;
    state.counters["answer_MB"] = answerMB;
    if (std::lround(answerMB) != kLargeHomeMB) {
        state.SkipWithError(("the large home answer is " + std::to_string(answerMB) + " MB now, not the " +
                             std::to_string(kLargeHomeMB) + " MB the figure's name says")
                                .c_str());
        return;
    }
    // The home-with-data road, waiting for a product of the large answer.
    const fs::path script = stage.root / "large-home.txt";
    {
        std::ifstream in(kHomeScript);
        std::ofstream out(script);
        std::string line;
        while (std::getline(in, line))
            out << (line.rfind("expect ", 0) == 0 ? "expect " + stage.largeProduct() : line) << "\n";
    }
    PairedLaunch paired(state, "headless launch of the large home");
    auto launch = [&](const std::string& app) {
        fs::path appRoot = rootFor("large", app);
        return paired.checked(stage.scenario(service, script, appRoot, app), appRoot);
    };
    launch(appPath);
    if (!compareAppPath.empty()) launch(compareAppPath);
    for (auto _ : state)
        paired.round(launch);
}
BENCHMARK(LaunchToDrawnHome43MB)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void DesktopLaunchToDrawnHome(benchmark::State& state) {
    auto& stage = Stage::shared();
    PairedLaunch paired(state, "desktop launch");
    auto launch = [&](const std::string& app) {
        fs::path appRoot = rootFor("desktop", app);
        return paired.checked(stage.desktop(*stage.prompt, kHomeProduct, true, appRoot, app), appRoot);
    };
    launch(appPath);
    if (!compareAppPath.empty()) launch(compareAppPath);
    std::vector<double> realClock, compareRealClock, realClockRatio;
    for (auto _ : state) {
        paired.round(launch);
        // The same launch waiting out the app's own animations on the real clock (and the other
        // build's, first in every other round).
        auto real = [&](const std::string& app) {
            fs::path appRoot = rootFor("desktop", app);
            return paired.checked(stage.desktop(*stage.prompt, kHomeProduct, false, appRoot, app), appRoot)
                .seconds;
        };
        if (compareAppPath.empty()) {
            realClock.push_back(real(appPath));
            continue;
        }
        const bool oursFirst = realClock.size() % 2 == 0;
        const double a = real(oursFirst ? appPath : compareAppPath);
        const double b = real(oursFirst ? compareAppPath : appPath);
        realClock.push_back(oursFirst ? a : b);
        compareRealClock.push_back(oursFirst ? b : a);
        realClockRatio.push_back(realClock.back() / compareRealClock.back());
    }
    state.counters["real_clock_ms"] = benchsupport::median(realClock) * 1000;
    if (!compareRealClock.empty()) {
        state.counters["compare_real_clock_ms"] = benchsupport::median(compareRealClock) * 1000;
        state.counters["x_compare_real_clock"] = benchsupport::median(realClockRatio);
    }
}
BENCHMARK(DesktopLaunchToDrawnHome)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void LaunchFirstTime(benchmark::State& state) {
    auto& stage = Stage::shared();
    static int count = 0;
    for (auto _ : state) {
        fs::path appRoot = stage.root / ("fresh-" + std::to_string(count++));
        Finished f = stage.scenario(*stage.prompt, kHomeScript, appRoot);
        failUnless(state, f, appRoot / "console.log");
        state.SetIterationTime(f.seconds);
        std::error_code ec;
        fs::remove_all(appRoot, ec);
    }
}
BENCHMARK(LaunchFirstTime)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The road's script as CTest plays it (or without its `screenshot` steps), ending with a
// `report-memory` step: the resident size after the road is read from the app's console.
fs::path roadScript(const fs::path& folder, bool screenshots) {
    fs::create_directories(folder);
    fs::path script = folder / "road.txt";
    std::ifstream in(kSource / "sim/scenarios/life-cycle-under-load.txt");
    std::ofstream out(script);
    std::string line;
    while (std::getline(in, line))
        if (screenshots || line.rfind("screenshot", 0) != 0) out << line << "\n";
    out << "report-memory\n";
    return script;
}

// The resident size the app reported after the road, in MiB (0 if it said nothing).
double residentAfterMib(const fs::path& console) {
    std::istringstream in(readAll(console));
    std::string line;
    double mb = 0;
    while (std::getline(in, line))
        if (std::sscanf(line.c_str(), "memory: resident %lf MB", &mb) == 1) break;
    return mb; // the app writes MB of 2^20 bytes
}

void playRoad(benchmark::State& state, const fs::path& appRoot, bool screenshots) {
    auto& stage = Stage::shared();
    const fs::path script = roadScript(appRoot.string() + "-script", screenshots);
    for (auto _ : state) {
        Finished f = stage.scenario(*stage.late, script, appRoot);
        failUnless(state, f, appRoot / "console.log");
        state.SetIterationTime(f.seconds);
        state.counters["peak_MiB"] = f.peakMib;
        state.counters["spawner_MiB"] = benchsupport::Spawner::shared().ownPeakMib();
        state.counters["resident_after_MiB"] = residentAfterMib(appRoot / "console.log");
    }
}

void LifeCycleRoad(benchmark::State& state) {
    playRoad(state, Stage::shared().root / "life-cycle", true);
}
BENCHMARK(LifeCycleRoad)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The same road without its `screenshot` steps: the app's own peak, without the 750 x 1334 picture
// and the PNG encoder that writing a screenshot holds for a moment (some 5 MiB).
void LifeCycleRoadWithoutScreenshots(benchmark::State& state) {
    playRoad(state, Stage::shared().root / "life-cycle-no-shots", false);
}
BENCHMARK(LifeCycleRoadWithoutScreenshots)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    // Before anything grows: the processes measured are started from this small copy of the bench.
    benchsupport::Spawner::startEarly();
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--app=", 0) == 0)
            appPath = arg.substr(6);
        else if (arg.rfind("--compare-app=", 0) == 0)
            compareAppPath = arg.substr(14);
        else if (arg.rfind("--app-cpu=", 0) == 0)
            appCpu = std::atoi(arg.c_str() + 10);
        else if (arg.rfind("--service=", 0) == 0)
            servicePath = arg.substr(10);
        else
            rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
