/*
 * Sets up the app in a desktop window for the window benchmarks and takes it down again. The
 * constructor points the process's shared state at a fresh temporary data folder and an in-process
 * test service, chooses the run loop's clock, opens the desktop host and builds the script runner
 * that launches the app. Steps then run through that runner, and play unrolls a scenario's repeat
 * blocks before stepping. The destructor resets the same shared state for the next WindowApp in
 * the process.
 */
#include "WindowApp.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

#include "AppDelegate.h"
#include "AppMain.h"
#include "DesktopHost.h"
#include "HostMain.h"
#include "ScriptRunner.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "service/TestService.h"
#include "services/FakePushService.h"
#include "services/FakeShareService.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/TouchRouter.h"
#include "ui/Window.h"

namespace benchsupport {

WindowApp::WindowApp(bool realClock, double answerDelay) {
    // Without a display the window opens on SDL's dummy driver: everything but the showing.
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    // A random suffix gives each WindowApp its own folder, so two benches running at the same time
    // do not share files.
    std::random_device rd;
    dataDir_ = std::filesystem::temp_directory_path() / ("brevanto-window-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dataDir_);
    // Paths and user defaults move to the new folder before the service or the app can read them,
    // so nothing from an earlier run is seen.
    base::Paths::setDataDir(dataDir_);
    base::UserDefaults::standard().reload(dataDir_);
    service_ = std::make_unique<testsupport::TestService>(
        [answerDelay](service::Options& o) { o.answerDelaySeconds = answerDelay; });
    auto& settings = base::Settings::shared();
    // Overrides left by an earlier bench are cleared before the host and the CA file are pointed
    // at this service.
    settings.clearOverrides();
    settings.setOverride("serviceHost", service_->baseUrl());
    settings.setOverride("caFile", testsupport::TestService::caFile());
    base::RunLoop::main().reset();
    if (realClock)
        base::RunLoop::main().setClock(std::make_shared<base::SystemClock>());
    else
        base::RunLoop::main().setClock(std::make_shared<base::ManualClock>());
    // The application and the screen are reset before the host is built, since the host takes its
    // scale from the main screen.
    ui::Application::shared().reset();
    ui::Screen::main().reload();
    services::PushService::setShared(std::make_shared<services::FakePushService>());
    services::ShareService::setShared(std::make_shared<services::FakeShareService>());
    ui::Application::shared().urlOpener = [](const std::string&) { return true; };
    base::Log::setSink([](const std::string&) {});
    host_ = std::make_unique<sim::DesktopHost>(ui::Screen::main().scale);
    std::string error;
    // Without an open window nothing can be measured, so the process ends with status 1 and the
    // host's error.
    if (!host_->open(error)) {
        std::fprintf(stderr, "window bench: %s\n", error.c_str());
        std::exit(1);
    }
    // The runner's shots folder lies inside the data folder, so the destructor removes it too; the
    // launch function is handed over, not called here.
    sim::ScreenCatalog screens{&brevantoMakeScreen, &brevantoScreenNames};
    runner_ = std::make_unique<sim::ScriptRunner>((dataDir_ / "shots").string(), screens, [] {
        sim::startApplication([] { return brevantoMakeAppDelegate(); });
    });
}

// The order matters: touches are cancelled and the app terminated (only if it launched) before the
// runner and the host go, and the service stops only after the app is gone. The error_code keeps a
// failed folder removal from throwing.
WindowApp::~WindowApp() {
    ui::TouchRouter::shared().cancelAll();
    if (ui::Application::shared().hasLaunched()) ui::Application::shared().terminate();
    ui::Application::shared().reset();
    runner_.reset();
    host_.reset();
    base::RunLoop::main().reset();
    base::RunLoop::main().setClock(std::make_shared<base::SystemClock>());
    base::NotificationCenter::defaultCenter().removeAll();
    service_.reset();
    base::Settings::shared().clearOverrides();
    base::Log::setSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

void WindowApp::step(const std::string& line) {
    std::string error;
    if (!runner_->step(line, error)) {
        std::fprintf(stderr, "window bench: step \"%s\" failed: %s\n", line.c_str(), error.c_str());
        std::exit(1);
    }
}

namespace {

// The steps of `lines` from `at`, repeat blocks unrolled, up to the `end` of the block they are in.
void unroll(const std::vector<std::string>& lines, size_t& at, std::vector<std::string>& out) {
    // Lines are read through the shared index `at`, so a nested call consumes its block up to its
    // `end` and the caller resumes after it; an `end` at the outermost level stops reading.
    while (at < lines.size()) {
        std::string line = lines[at++];
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        if (line.empty() || line[0] == '#' || line.starts_with("screenshot")) continue;
        if (line == "end") return;
        if (line.starts_with("repeat ")) {
            // The count is the number after `repeat `; text that is not a number reads as 0 and
            // drops the block. Example: repeat 2, tap A, end, tap B gives tap A, tap A, tap B.
            const int times = std::atoi(line.c_str() + 7);
            std::vector<std::string> block;
            unroll(lines, at, block);
            for (int i = 0; i < times; ++i)
                out.insert(out.end(), block.begin(), block.end());
            continue;
        }
        out.push_back(line);
    }
}

} // namespace

void WindowApp::play(const std::filesystem::path& scenario, const std::function<void()>& afterEachStep) {
    std::ifstream in(scenario);
    if (!in) {
        std::fprintf(stderr, "window bench: cannot read %s\n", scenario.c_str());
        std::exit(1);
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::vector<std::string> steps;
    size_t at = 0;
    unroll(lines, at, steps);
    for (const std::string& line : steps) {
        step(line);
        afterEachStep();
    }
}

// The `default` lines come first because the first other step launches the app, so they are in
// place at launch; the `expect` step ends the process unless the masked number appears.
void WindowApp::logInOnMyTab() {
    for (const char* line : {"default JSESSIONID null", "default UserToken null", "default gesture \"0\"",
                             "default 13800138000 \"1\"", "wait 2", "tap 我的", "wait 1", "tap 请输入手机号",
                             "type 13800138000", "tap 请输入6～16位的登录密码", "type abc12345", "tap 登录",
                             "wait 4", "expect 138****8000", "wait 2"})
        step(line);
}

std::shared_ptr<ui::Window> WindowApp::window() const {
    return ui::Application::shared().keyWindow();
}

// The folder comes from BREVANTO_SOURCE_DIR at build time: life-cycle-under-load gives
// <source>/sim/scenarios/life-cycle-under-load.txt.
std::filesystem::path scenarioFile(const std::string& name) {
    return std::filesystem::path(BREVANTO_SOURCE_DIR) / "sim" / "scenarios" / (name + ".txt");
}

double residentMiB() {
    return double(sim::ScriptRunner::residentBytes()) / (1024.0 * 1024.0);
}

double heapMiB() {
    return double(sim::ScriptRunner::heapInUse()) / (1024.0 * 1024.0);
}

} // namespace benchsupport
