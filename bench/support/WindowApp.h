#pragma once
// The app in the desktop window, for the window's benchmarks: the stand-in service in-process (a
// fresh data folder, fake push and sharing), the window opened on SDL's video driver of the
// environment (the dummy driver, which shows nothing, when no display is set), and the app played
// by scenario steps as sim/ScriptRunner.h describes them, launched by the first step that is not a
// `default`, as the hosts launch it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace sim {
class DesktopHost;
class ScriptRunner;
} // namespace sim
namespace testsupport {
class TestService;
} // namespace testsupport
namespace ui {
class Window;
} // namespace ui

namespace benchsupport {

class WindowApp {
public:
    // `realClock`: the app's clock is the steady clock, as in the desktop host; otherwise a manual
    // clock that moves with the steps' waits. `answerDelay`: seconds the service waits before each
    // answer.
    explicit WindowApp(bool realClock, double answerDelay = 0);
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    // Runs one step; a step that fails ends the process with its message (the figures after it
    // would mean nothing).
    void step(const std::string& line);
    // Runs the steps of a scenario file, calling `afterEachStep` after each.
    void play(const std::filesystem::path& scenario, const std::function<void()>& afterEachStep);
    // The demo user logged in on the My tab (its gesture prompt skipped), the figures landed.
    void logInOnMyTab();

    sim::DesktopHost& host() { return *host_; }
    std::shared_ptr<ui::Window> window() const;

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<testsupport::TestService> service_;
    std::unique_ptr<sim::DesktopHost> host_;
    std::unique_ptr<sim::ScriptRunner> runner_;
};

// The scenario file `name` of sim/scenarios.
std::filesystem::path scenarioFile(const std::string& name);

// The process's resident size and the heap in use, in MiB.
double residentMiB();
double heapMiB();

} // namespace benchsupport
