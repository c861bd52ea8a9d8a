/*
 * Runs the whole app for the screen benchmarks and builds a plain-table window beside it to
 * measure against. BenchApp::launch gives the app a fresh data folder, overrides for the service
 * host and CA file, a manual clock and fake push and share services, then launches the delegate
 * and settles. settle moves the clock on in steps and, after each, waits through landAnswers and
 * waitFor until outstanding() finds nothing left: unanswered requests, pages still loading,
 * carousel pictures missing from the image cache. BaselineWindow wraps PlainScreen tables in the
 * same tab chrome. The two frame helpers make each window key before each of its frames and report
 * the figures alternate() pairs.
 */
#include "AppBench.h"

#include <cstdio>
#include <cstdlib>
#include <random>

#include "AppDelegate.h"
#include "AppImages.h"
#include "AppMain.h"
#include "ZLImageViewDisplayView.h"
#include "base/Log.h"
#include "base/Memory.h"
#include "base/NotificationCenter.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"
#include "service/TestService.h"
#include "services/FakePushService.h"
#include "services/FakeShareService.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TabBarItem.h"
#include "ui/UiDriver.h"
#include "ui/Window.h"
#include "web/HtmlView.h"

namespace benchsupport {

namespace {

// Every view of the app's windows, depth first.
void eachView(const std::function<void(ui::View&)>& visit) {
    // Held in a std::function so the lambda can call itself for each subview; it captures itself
    // by reference.
    std::function<void(ui::View&)> walk = [&](ui::View& v) {
        visit(v);
        for (const auto& sub : v.subviews())
            walk(*sub);
    };
    for (const auto& window : ui::Application::shared().windows())
        walk(*window);
}

// Answers the app still waits for: requests, pages loading and carousel pictures not yet in memory.
// What the app still waits for: answers, pages loading, pictures the carousel has asked for. With
// `what`, each is named there.
size_t outstanding(std::string* what = nullptr) {
    size_t waiting = net::HttpClient::unansweredRequests();
    if (what && waiting) *what += std::to_string(waiting) + " answers; ";
    eachView([&](ui::View& v) {
        if (auto* page = dynamic_cast<web::HtmlView*>(&v); page && page->isLoading()) {
            ++waiting;
            if (what) *what += "a page; ";
        }
        // Only the pictures asked for so far: the carousel asks for those beside the one shown
        // half a second after it is built.
        if (auto* carousel = dynamic_cast<ZLImageViewDisplayView*>(&v)) {
            // A carousel picture counts only while its address starts with "http" and the shared
            // loader has no cached image for it, so an empty address never holds a wait up.
            for (const auto& imageView : carousel->imageViews)
                if (const std::string& address = imageView->imageURL();
                    address.starts_with("http") && !net::ImageLoader::shared().cachedImage(address)) {
                    ++waiting;
                    if (what) *what += address + "; ";
                }
        }
    });
    // Zero only when requests, pages and pictures are all clear, which is exactly what landAnswers
    // waits for.
    return waiting;
}

// A screen of a plain table: the baseline's screen.
class PlainScreen : public ui::ViewController {
public:
    // The rows are shared: BaselineWindow hands one PlainRows to all four screens.
    PlainScreen(std::string title, gfx::Rect tableFrame, std::shared_ptr<PlainRows> rows)
        : title_(std::move(title)), tableFrame_(tableFrame), rows_(std::move(rows)) {}
    // Null until viewDidLoad runs, so a reader must have the view loaded first, as BaselineWindow
    // does by laying out before reading it.
    std::shared_ptr<ui::TableView> table;

protected:
    void viewDidLoad() override {
        ui::ViewController::viewDidLoad();
        setTitle(title_);
        view()->setBackgroundColor(gfx::Color::grey(245));
        table = std::make_shared<ui::TableView>(tableFrame_, ui::TableViewStyle::Plain);
        table->dataSource = rows_;
        // The same rows object is both data source and delegate; static_pointer_cast needs
        // PlainRows to derive from ui::TableViewDelegate.
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(rows_));
        view()->addSubview(table);
    }

private:
    std::string title_;
    gfx::Rect tableFrame_;
    std::shared_ptr<PlainRows> rows_;
};

} // namespace

// The in-process service is built first because launch needs its address; it stays owned here for
// service().
BenchApp::BenchApp() {
    service_ = std::make_unique<testsupport::TestService>();
    launch(service_->baseUrl(), testsupport::TestService::caFile());
}

// service_ stays empty on this path.
BenchApp::BenchApp(const std::string& serviceUrl, const std::string& caFile) {
    launch(serviceUrl, caFile);
}

void BenchApp::launch(const std::string& serviceUrl, const std::string& caFile) {
    // As the hosts set the allocator up (a bench's child has no service of its own to do it).
    base::giveLargeBlocksBack();
    // A random number per launch gives each BenchApp its own folder, removed again by the
    // destructor.
    std::random_device rd;
    dataDir_ = std::filesystem::temp_directory_path() / ("brevanto-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dataDir_);
    // Storage and user defaults are pointed at the new folder before the app is made, so nothing
    // reads an earlier run's data.
    base::Paths::setDataDir(dataDir_);
    base::UserDefaults::standard().reload(dataDir_);
    auto& settings = base::Settings::shared();
    // Cleared first so overrides left by an earlier BenchApp do not carry into this one.
    settings.clearOverrides();
    settings.setOverride("serviceHost", serviceUrl);
    settings.setOverride("caFile", caFile);
    clock_ = std::make_unique<testsupport::ManualClockScope>();
    // The shared application is reset before the fakes, opener and delegate are installed on it.
    ui::Application::shared().reset();
    services::PushService::setShared(std::make_shared<services::FakePushService>());
    services::ShareService::setShared(std::make_shared<services::FakeShareService>());
    // Any address the app asks to open reports success without leaving the process.
    ui::Application::shared().urlOpener = [](const std::string&) { return true; };
    // The app's console lines would fill the benchmark's table.
    base::Log::setSink([](const std::string&) {});
    app_ = brevantoMakeAppDelegate();
    auto& application = ui::Application::shared();
    application.setDelegate(app_);
    application.launch();
    // Launch only starts the app; settle lands its first answers and pictures before the
    // constructor returns.
    settle();
}

void BenchApp::settle() {
    // A screen asks for its data once its pull-down strip is in (a quarter second), and an answer
    // starts more on the clock (rings filling, the carousel's neighbours half a second on): the
    // clock runs in steps with the answers of each step landed before the next, so that what an
    // answer starts runs its course however late the answer comes on this machine.
    for (double step : {0.0, 0.3, 0.6, 1.5}) {
        base::RunLoop::main().advance(step);
        // A wait that runs out does not stop settling: what is still outstanding goes to stderr
        // with the clock's time, and the next step runs anyway.
        if (!landAnswers()) {
            std::string what;
            outstanding(&what);
            std::fprintf(stderr, "bench: still outstanding after waiting at %.1f s: %s\n",
                         base::RunLoop::main().now(), what.c_str());
        }
    }
}

// Undoes launch: the application and delegate go first, then the clock, every notification
// observer, the service, the overrides and the log sink, and last the data folder, whose removal
// errors are ignored.
BenchApp::~BenchApp() {
    ui::Application::shared().reset();
    app_.reset();
    clock_.reset();
    base::NotificationCenter::defaultCenter().removeAll();
    service_.reset();
    base::Settings::shared().clearOverrides();
    base::Log::setSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

std::shared_ptr<ui::Window> BenchApp::window() const {
    // Null when the delegate is not an AppDelegate; tabs() and tabRoot() pass that null on.
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(app_);
    return delegate ? delegate->window : nullptr;
}

std::shared_ptr<ui::TabBarController> BenchApp::tabs() const {
    auto w = window();
    return w ? std::dynamic_pointer_cast<ui::TabBarController>(w->rootViewController()) : nullptr;
}

std::shared_ptr<ui::ViewController> BenchApp::tabRoot(int index) const {
    auto t = tabs();
    // An index outside the tab list gives null rather than throwing.
    if (!t || index < 0 || size_t(index) >= t->viewControllers().size()) return nullptr;
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(t->viewControllers()[size_t(index)]);
    return nav ? nav->viewControllers().front() : nullptr;
}

void BenchApp::selectTab(int index) {
    // The same clock steps as at launch, so what the newly shown tab asks for runs its course.
    tabs()->setSelectedIndex(index);
    settle();
}

bool BenchApp::waitFor(const std::function<bool()>& until, double realSeconds) {
    bool ok = base::RunLoop::main().runUntil(
        [&] {
            // advance(0) lets work that is already due run on every check without moving the
            // clock.
            base::RunLoop::main().advance(0);
            return until();
        },
        realSeconds);
    // Laid out after the wait, so the next frame measured does not include layout the answers left
    // pending.
    if (auto w = window()) w->layoutIfNeeded();
    return ok;
}

bool BenchApp::landAnswers(double realSeconds) {
    return waitFor([] { return outstanding() == 0; }, realSeconds);
}

void BenchApp::makeKey() {
    if (auto w = window()) w->makeKeyWindow();
}

BaselineWindow::BaselineWindow(const std::string& title, int selected, const gfx::Rect& tableFrame,
                               std::shared_ptr<PlainRows> plainRows)
    : rows(std::move(plainRows)) {
    window = std::make_shared<ui::Window>(gfx::Rect{0, 0, 375, 667});
    tabs_ = std::make_shared<ui::TabBarController>();
    std::vector<std::shared_ptr<ui::ViewController>> screens;
    // One title per tab, each with the icon named "ic" plus its position from one: tab 0 gets ic1,
    // tab 3 gets ic4.
    const char* titles[] = {"首页", "投资", "我的", "更多"};
    std::shared_ptr<PlainScreen> shown;
    for (int i = 0; i < 4; ++i) {
        auto screen = std::make_shared<PlainScreen>(title, tableFrame, rows);
        // Only the selected screen is kept, because its table is the one the benches scroll and
        // count.
        if (i == selected) shown = screen;
        auto nav = ui::NavigationController::create(screen);
        nav->setTabBarItem(
            std::make_shared<ui::TabBarItem>(titles[i], AppImages::named("ic" + std::to_string(i + 1))));
        screens.push_back(nav);
    }
    tabs_->setViewControllers(screens);
    tabs_->setSelectedIndex(selected);
    window->setRootViewController(tabs_);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    // Read after the first layout, since PlainScreen creates its table in viewDidLoad.
    table = shown->table;
    window->layoutIfNeeded();
    // Moves the run loop's clock on one second before any frame is drawn.
    base::RunLoop::main().advance(1.0);
}

BaselineWindow::~BaselineWindow() = default;

void BaselineWindow::makeKey() {
    window->makeKeyWindow();
}

void writeShot(ui::View& root, const std::string& name) {
    // Without the variable, or with it empty, nothing is written.
    const char* dir = std::getenv("BREVANTO_BENCH_SHOTS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    ui::Renderer::renderToPng(root, (std::filesystem::path(dir) / (name + ".png")).string());
}

void ScrollingFrames::frame() {
    // The largest offset that still fills the view: content 2000 high in a view 600 high gives
    // 1400.
    double max = table_.contentSize().height - table_.bounds().height();
    y_ += 23;
    // With that 1400, an offset of 1380 steps to 1403, past the end, so it goes back to the
    // table's top offset.
    if (y_ > max) y_ = table_.minContentOffset().y;
    table_.setContentOffset({0, y_});
    // Drawing the root lays out and draws the whole window, so each frame includes the table's
    // cell work.
    drawer_.draw(root_);
}

void ScrollingFrames::warmUp(int frames) {
    // Starts from where the table sits now, so warm-up continues from the current position.
    y_ = table_.contentOffset().y;
    for (int i = 0; i < frames; ++i)
        frame();
}

size_t ScrollingFrames::cellsAsked() const {
    // A running total; callers take differences of it around the frames they measure.
    return table_.cellRequests();
}

void framesAgainstBaseline(benchmark::State& state, int framesPerBlock, BenchApp& app,
                           BaselineWindow& baseline) {
    // A separate drawer per window, so neither window's drawing state carries into the other's.
    FrameDrawer a, b;
    auto window = app.window();
    Paired p = alternate(
        state, framesPerBlock,
        [&] {
            // Each block first makes its own window key, so both are drawn as the key window.
            baseline.makeKey();
            a.draw(*baseline.window);
        },
        [&] {
            app.makeKey();
            b.draw(*window);
        });
    state.counters["ms_per_frame"] = p.measured * 1000;
    state.counters["baseline_ms"] = p.baseline * 1000;
    state.counters["x_plain_same_rows"] = p.ratio;
}

void scrollFramesAgainstBaseline(benchmark::State& state, int framesPerBlock, BenchApp& app,
                                 ui::TableView& screen, BaselineWindow& baseline) {
    ScrollingFrames plain(*baseline.table, *baseline.window);
    ScrollingFrames measured(screen, *app.window());
    baseline.makeKey();
    // Each window is warmed up while it is the key window, as it will be when measured.
    plain.warmUp();
    app.makeKey();
    measured.warmUp();
    // Taken after warm-up, so the cell counts cover only the timed frames.
    size_t before = measured.cellsAsked(), plainBefore = plain.cellsAsked();
    Paired p = alternate(
        state, framesPerBlock,
        [&] {
            baseline.makeKey();
            plain.frame();
        },
        [&] {
            app.makeKey();
            measured.frame();
        });
    // The divisor for both cell counts: 10 iterations of 20-frame blocks give 200 frames.
    const double frames = double(state.iterations()) * framesPerBlock;
    state.counters["ms_per_frame"] = p.measured * 1000;
    state.counters["baseline_ms"] = p.baseline * 1000;
    state.counters["x_plain_same_rows"] = p.ratio;
    state.counters["cells_per_frame"] = double(measured.cellsAsked() - before) / frames;
    state.counters["baseline_cells_per_frame"] = double(plain.cellsAsked() - plainBefore) / frames;
}

} // namespace benchsupport
