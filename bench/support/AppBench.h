#pragma once
// The whole app as a person sees it, for the benchmarks of real screens: launched against the
// stand-in service in-process (fresh data folder, the manual clock, fake push and sharing), its
// answers landed and its pictures loaded. Beside it, a baseline window of the same chrome (status
// bar, navigation bar, tab bar with the app's tabs) whose screen is a plain table, for figures
// measured against it in the same run.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "TableBench.h"
#include "ui/ApplicationDelegate.h"
#include "ui/ViewController.h"

namespace testsupport {
class TestService;
class ManualClockScope;
} // namespace testsupport
namespace ui {
class NavigationController;
class TabBarController;
class Window;
} // namespace ui

namespace benchsupport {

// The invest tab's product list, whose answer the benches of large and hostile answers set.
inline constexpr const char* kTenderPath = "/appBorrowTender/getTenderBorrows.app";

class BenchApp {
public:
    // Launches the app on its home tab and waits for its first answers and pictures.
    BenchApp();
    // The same against a stand-in service of another process (`serviceUrl`, trusted through the CA
    // file `caFile`): a bench's child process measures the app alone. service() is not available.
    BenchApp(const std::string& serviceUrl, const std::string& caFile);
    ~BenchApp();
    BenchApp(const BenchApp&) = delete;
    BenchApp& operator=(const BenchApp&) = delete;

    std::shared_ptr<ui::Window> window() const;
    std::shared_ptr<ui::TabBarController> tabs() const;
    // The root screen of tab `index`.
    std::shared_ptr<ui::ViewController> tabRoot(int index) const;
    // Shows tab `index` and waits for what it loads.
    void selectTab(int index);
    // Runs the app's loop (real I/O, no clock movement) until every answer and picture asked for
    // has come, at most `realSeconds`.
    bool landAnswers(double realSeconds = 20);
    // Runs the app's loop until `until` holds, at most `realSeconds`.
    bool waitFor(const std::function<bool()>& until, double realSeconds = 20);
    // Makes the app's window the key window again (after a baseline window was).
    void makeKey();
    testsupport::TestService& service() { return *service_; }

private:
    void launch(const std::string& serviceUrl, const std::string& caFile);
    // Runs the clock on in steps, landing each step's answers and pictures before the next.
    void settle();
    std::filesystem::path dataDir_;
    std::unique_ptr<testsupport::TestService> service_;
    std::unique_ptr<testsupport::ManualClockScope> clock_;
    std::shared_ptr<ui::ApplicationDelegate> app_;
};

// A window like the app's — status bar, a navigation bar titled `title`, the app's four tabs with
// tab `selected` chosen — whose screen is a plain table of `rows` filling `tableFrame` (in the
// screen's coordinates) over the app's grey.
class BaselineWindow {
public:
    BaselineWindow(const std::string& title, int selected, const gfx::Rect& tableFrame,
                   std::shared_ptr<PlainRows> rows);
    ~BaselineWindow();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<PlainRows> rows;
    void makeKey();

private:
    std::shared_ptr<ui::TabBarController> tabs_;
};

// With BREVANTO_BENCH_SHOTS set to a folder, writes `root` there as NAME.png: what a benchmark
// measures, to look at.
void writeShot(ui::View& root, const std::string& name);

// Frames of a table that scrolls by a little more than half a row a frame (back to the top after
// its end): the offset moved, then the window laid out and drawn.
class ScrollingFrames {
public:
    ScrollingFrames(ui::TableView& table, ui::View& root) : table_(table), root_(root) {}
    void frame();
    // Frames until the cells in reuse have settled.
    void warmUp(int frames = 50);
    size_t cellsAsked() const;

private:
    ui::TableView& table_;
    ui::View& root_;
    double y_{0};
    FrameDrawer drawer_;
};

// The app's window drawn as it stands against the baseline window drawn, timed in alternating blocks
// of `framesPerBlock`; reports ms per frame, the baseline's and their ratio.
void framesAgainstBaseline(benchmark::State& state, int framesPerBlock, BenchApp& app,
                           BaselineWindow& baseline);

// Scroll frames of `screen` (in `app`'s window) against scroll frames of `baseline`, both warmed up
// first, timed in alternating blocks of `framesPerBlock`; reports ms per frame, the baseline's, their
// ratio and the new cells each asks for a frame.
void scrollFramesAgainstBaseline(benchmark::State& state, int framesPerBlock, BenchApp& app,
                                 ui::TableView& screen, BaselineWindow& baseline);

} // namespace benchsupport
