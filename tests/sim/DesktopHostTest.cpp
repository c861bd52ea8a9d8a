// The desktop host under a virtual X server: the window opens, a click reaches a button through
// the touch path, the window shows exactly what the headless renderer draws — a toast over an
// alert on top, as in the headless shots — and at rest it draws no frames. Skipped when no X
// server can be started.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "DesktopHost.h"
#include "HostMain.h"
#include "SlowPictureServer.h"
#include "VirtualDisplay.h"
#include "base/Clock.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/RefreshFooter.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TouchRouter.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using simtest::freshSession;
using simtest::OneScreenDelegate;
using simtest::pushMouse;
using simtest::VirtualDisplay;

// One screen with a button; taps are counted.
class ButtonScreen : public ui::ViewController {
public:
    int taps{0};
    std::shared_ptr<ui::Button> button;

protected:
    void viewDidLoad() override {
        view()->backgroundColor = gfx::Color::grey(245);
        auto title = std::make_shared<ui::Label>(gfx::Rect{0, 80, 375, 30});
        title->setText("桌面窗口");
        title->textAlignment = gfx::TextAlignment::Center;
        view()->addSubview(title);
        button = ui::Button::create(gfx::Rect{40, 300, 295, 44});
        button->setTitle("点我");
        button->backgroundColor = gfx::Color::rgb(19, 184, 245);
        button->setTitleColor(gfx::Color::white());
        std::weak_ptr<ui::ViewController> weak = sharedController();
        button->addAction(
            [weak](ui::Control&) {
                if (auto self = std::static_pointer_cast<ButtonScreen>(weak.lock())) ++self->taps;
            },
            ui::TouchUpInside);
        view()->addSubview(button);
    }
};

// Outcomes of the desktop session, as the child process's exit code.
enum Outcome {
    kPassed = 0,
    kNoWindow = 77,
    kNoFrame = 10,
    kClickLost = 11,
    kUnreadable = 12,
    kMismatch = 13,
    kStillOpen = 14,
    kToastHidden = 15,
    kRestless = 16,
    kGraphicsDriver = 17
};

// Whether the process has a GL driver (Mesa, LLVM) mapped: the window needs none to show a picture.
bool graphicsDriverLoaded() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libGL") != std::string::npos || line.find("libLLVM") != std::string::npos ||
            line.find("_dri.so") != std::string::npos)
            return true;
    return false;
}

// Opens the host, clicks the button, compares the window with the headless render, closes.
int desktopSession() {
    freshSession("x11");

    sim::DesktopHost host(2.0);
    std::string error;
    if (!host.open(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kNoWindow;
    }
    auto delegate = std::make_shared<OneScreenDelegate<ButtonScreen>>();
    sim::startApplication([delegate] { return delegate; });
    for (int i = 0; i < 20 && host.framesPresented() == 0; ++i)
        host.pump(0.05);
    if (host.framesPresented() == 0) return kNoFrame;
    if (graphicsDriverLoaded()) return kGraphicsDriver;

    // A click in window pixels at the button's centre.
    auto& button = *delegate->screen->button;
    gfx::Point centre = button.convertPointToView(button.bounds().center(), delegate->window.get());
    int px = static_cast<int>(centre.x * host.scale()), py = static_cast<int>(centre.y * host.scale());
    pushMouse(SDL_MOUSEBUTTONDOWN, host.windowId(), px, py);
    pushMouse(SDL_MOUSEBUTTONUP, host.windowId(), px, py);
    for (int i = 0; i < 5; ++i)
        host.pump(0.02);
    if (delegate->screen->taps != 1) return kClickLost;

    // A toast on the screen (drawn above all) and an alert's dimming and box over everything.
    auto toast = std::make_shared<ui::View>(gfx::Rect{100, 400, 175, 40});
    toast->setBackgroundColor(gfx::Color::rgb(40, 40, 40));
    toast->drawsAboveAll = true;
    delegate->screen->view()->addSubview(toast);
    auto dimming = std::make_shared<ui::View>(gfx::Rect{0, 0, 375, 667});
    dimming->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
    dimming->addSubview(std::make_shared<ui::View>(gfx::Rect{40, 250, 295, 200}));
    dimming->subviews().back()->setBackgroundColor(gfx::Color::white());
    delegate->window->addOverlay(dimming);

    // Let the button's highlight settle, then compare the window with a fresh headless render.
    for (int i = 0; i < 10; ++i)
        host.pump(0.02);
    auto shown = host.readWindow();
    auto expected = ui::Renderer::render(*delegate->window, 2.0);
    if (!shown || shown->width() != expected->width() || shown->height() != expected->height())
        return kUnreadable;
    size_t differing = 0;
    for (int y = 0; y < expected->height(); ++y) {
        for (int x = 0; x < expected->width(); ++x) {
            gfx::Color a = shown->pixel(x, y), b = expected->pixel(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 3.0 / 255) ++differing;
        }
    }
    if (differing != 0) {
        std::fprintf(stderr, "%zu pixels differ\n", differing);
        return kMismatch;
    }
    // The toast's own grey, over the alert's box.
    gfx::Color onTop = shown->pixel(2 * 187, 2 * 420);
    if (std::abs(onTop.r - 40 / 255.0) > 2 / 255.0) return kToastHidden;

    // At rest: nothing changes, nothing is drawn.
    const int frames = host.framesPresented();
    for (int i = 0; i < 10; ++i)
        host.pump(0.02);
    if (host.framesPresented() != frames) return kRestless;

    // Closing the window ends the host's loop.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    bool running = true;
    for (int i = 0; i < 10 && running; ++i)
        running = host.pump(0.02);
    return running ? kStillOpen : kPassed;
}

TEST(DesktopHost, ClickReachesButtonAndWindowMatchesHeadlessRender) {
    VirtualDisplay display;
    if (!display.start()) GTEST_SKIP() << "no X server could be started";
    // The session runs in a child process: the X and session-bus libraries keep allocations for
    // the life of a process that used them, and they end with the child.
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(desktopSession());
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the desktop session crashed";
    int outcome = WEXITSTATUS(status);
    if (outcome == kNoWindow) GTEST_SKIP() << "no window could be opened on the virtual display";
    EXPECT_NE(outcome, kNoFrame) << "the window never showed a picture";
    EXPECT_NE(outcome, kClickLost) << "the click did not reach the button";
    EXPECT_NE(outcome, kUnreadable) << "the window could not be read back";
    EXPECT_NE(outcome, kMismatch) << "the window differs from the headless render";
    EXPECT_NE(outcome, kStillOpen) << "closing the window did not end the loop";
    EXPECT_NE(outcome, kToastHidden) << "the toast is drawn under the alert in the window";
    EXPECT_NE(outcome, kRestless) << "the window drew frames while nothing changed";
    EXPECT_NE(outcome, kGraphicsDriver) << "the window loaded a GL driver to show its picture";
    EXPECT_EQ(outcome, kPassed);
}

// A list over the whole screen with a load-more strip; its loads are counted.
class ListScreen : public ui::ViewController {
public:
    int loads{0};
    std::shared_ptr<ui::ScrollView> list;

protected:
    void viewDidLoad() override {
        view()->backgroundColor = gfx::Color::white();
        list = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, 375, 667});
        list->alwaysBounceVertical = true;
        list->setContentSize({375, 2000});
        view()->addSubview(list);
        std::weak_ptr<ui::ViewController> weak = sharedController();
        ui::RefreshFooter::attach(list, [weak] {
            if (auto self = std::static_pointer_cast<ListScreen>(weak.lock())) ++self->loads;
        });
    }
};

enum FitOutcome {
    kFits = 0,
    kWrongScale = 30,
    kOffDisplay = 31,
    kHalfDarkEdge = 32,
    kWheelLoadsNothing = 33,
    kFitNoFrame = 34
};

// Opens the window at the scale it chooses on a display of `displayWidth` × `displayHeight`, and
// checks the scale, that the window lies on the display, that its last column and row are drawn
// as the others, and that the wheel turned on past the list's end loads its next page.
int windowFitSession(int displayWidth, int displayHeight, double expectedScale) {
    freshSession("x11");

    sim::DesktopHost host;
    std::string error;
    if (!host.open(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kNoWindow;
    }
    auto delegate = std::make_shared<OneScreenDelegate<ListScreen>>();
    sim::startApplication([delegate] { return delegate; });
    for (int i = 0; i < 20 && host.framesPresented() == 0; ++i)
        host.pump(0.05);
    if (host.framesPresented() == 0) return kFitNoFrame;
    if (host.scale() != expectedScale) {
        std::fprintf(stderr, "scale %g on %dx%d\n", host.scale(), displayWidth, displayHeight);
        return kWrongScale;
    }
    SDL_Window* window = SDL_GetWindowFromID(host.windowId());
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    if (x < 0 || y < 0 || x + w > displayWidth || y + h > displayHeight ||
        w != ui::Renderer::pixelsFor(375, expectedScale) ||
        h != ui::Renderer::pixelsFor(667, expectedScale)) {
        std::fprintf(stderr, "window %dx%d at %d,%d\n", w, h, x, y);
        return kOffDisplay;
    }
    // The screen is white to its last pixel.
    auto shown = host.readWindow();
    if (!shown) return kUnreadable;
    for (int at : {0, h / 2, h - 1}) {
        for (int column : {w - 2, w - 1}) {
            if (shown->pixel(column, at).r < 250 / 255.0) return kHalfDarkEdge;
        }
    }
    for (int row : {h - 2, h - 1})
        if (shown->pixel(w / 2, row).r < 250 / 255.0) return kHalfDarkEdge;

    // The wheel turned towards the user over the list, a notch at a time: to the end, then past it.
    auto& list = *delegate->screen->list;
    const int notches = int((list.maxContentOffset().y - list.contentOffset().y) / 40) + 3;
    for (int i = 0; i < notches; ++i) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = host.windowId();
        e.wheel.y = -1;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = w / 2;
        e.wheel.mouseY = h / 2;
        SDL_PushEvent(&e);
        host.pump(0.01);
    }
    for (int i = 0; i < 50 && delegate->screen->loads == 0; ++i)
        host.pump(0.02);
    if (delegate->screen->loads != 1) {
        std::fprintf(stderr, "%d loads, the list at %g of %g\n", delegate->screen->loads,
                     list.contentOffset().y, list.maxContentOffset().y);
        return kWheelLoadsNothing;
    }
    return kFits;
}

TEST(DesktopHost, TheWindowTakesTheLargestScaleThatFitsItsDisplay) {
    struct Case {
        int width, height;
        double scale;
    };
    // 1.5 (562 × 1000 and a title bar) fits 1100 rows; on 1024 rows 1.25 (468 × 833) does; on
    // 600, 0.75.
    for (const Case& c : {Case{1280, 1100, 1.5}, Case{1280, 1024, 1.25}, Case{800, 600, 0.75}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        VirtualDisplay display;
        if (!display.start(std::to_string(c.width) + "x" + std::to_string(c.height)))
            GTEST_SKIP() << "no X server could be started";
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(windowFitSession(c.width, c.height, c.scale));
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "the desktop session crashed";
        const int outcome = WEXITSTATUS(status);
        if (outcome == kNoWindow) GTEST_SKIP() << "no window could be opened on the virtual display";
        EXPECT_NE(outcome, kFitNoFrame) << "the window never showed a picture";
        EXPECT_NE(outcome, kWrongScale) << "the window did not take the largest scale that fits";
        EXPECT_NE(outcome, kOffDisplay) << "the window does not lie on the display at its scale's size";
        EXPECT_NE(outcome, kUnreadable) << "the window could not be read back";
        EXPECT_NE(outcome, kHalfDarkEdge) << "the window's last column or row is drawn darker";
        EXPECT_NE(outcome, kWheelLoadsNothing) << "the wheel past the list's end loaded nothing";
        EXPECT_EQ(outcome, kFits);
    }
}

// A screen that says "等待中", and at 1000 s of its clock "出现了" with a picture from a slow server
// beside it; at 2000 s "太晚了".
class LateTextScreen : public ui::ViewController {
public:
    explicit LateTextScreen(std::string url) : url_{std::move(url)} {}
    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::ImageView> picture;

protected:
    void viewDidLoad() override {
        view()->backgroundColor = gfx::Color::white();
        label = std::make_shared<ui::Label>(gfx::Rect{0, 80, 375, 30});
        label->setText("等待中");
        view()->addSubview(label);
        picture = std::make_shared<ui::ImageView>(gfx::Rect{20, 300, 100, 100});
        view()->addSubview(picture);
        std::weak_ptr<LateTextScreen> weak = std::static_pointer_cast<LateTextScreen>(sharedController());
        base::RunLoop::main().after<LateTextScreen>(1000, weak, [](LateTextScreen& self) {
            self.label->setText("出现了");
            self.picture->setImageWithURL(self.url_, nullptr);
        });
        base::RunLoop::main().after<LateTextScreen>(
            2000, weak, [](LateTextScreen& self) { self.label->setText("太晚了"); });
    }

private:
    std::string url_;
};

class LateTextDelegate : public ui::ApplicationDelegate {
public:
    explicit LateTextDelegate(std::string url) : url_{std::move(url)} {}
    bool didFinishLaunching(ui::Application&, const base::Value&) override {
        screen = std::make_shared<LateTextScreen>(url_);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<LateTextScreen> screen;
    std::shared_ptr<ui::Window> window;

private:
    std::string url_;
};

enum UntilShownOutcome {
    kShown = 0,
    kWrongTime = 20,
    kWrongText = 21,
    kNoPicture = 22,
    kNotOnScreen = 23,
    kFramesHeldBack = 24
};

// The launch figures' run of the desktop window, under SDL's dummy driver: it skips the app's own
// waits while nothing is in flight, and ends once the text is on screen with its picture drawn.
int untilShownSession(const std::string& url, const std::filesystem::path& data) {
    // A host that never ends (it skipped past the text while the picture was on its way) is killed.
    alarm(60);
    freshSession("dummy");
    base::Paths::setDataDir(data);

    sim::DesktopHost host(2.0);
    std::string error;
    if (!host.open(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kNoWindow;
    }
    auto delegate = std::make_shared<LateTextDelegate>(url);
    sim::startApplication([delegate] { return delegate; });
    sim::HostOptions options;
    options.untilShown = "出现了";
    options.skipIdleWaits = true;
    const double start = base::RunLoop::main().now();
    sim::runDesktop(host, options);
    const double waited = base::RunLoop::main().now() - start;
    auto fail = [](int outcome, const char* why) {
        std::fprintf(stderr, "%s\n", why);
        return outcome;
    };
    if (waited < 1000 || waited >= 2000)
        return fail(kWrongTime, "the app's clock did not skip to the text, or skipped past it");
    if (delegate->screen->label->text != "出现了")
        return fail(kWrongText, "the host ended before the text was shown");
    if (!delegate->screen->picture->image)
        return fail(kNoPicture, "the host ended before the picture had landed");
    // What the window shows is that screen with its picture.
    auto shown = host.readWindow();
    auto expected = ui::Renderer::render(*delegate->window, 2.0);
    if (!shown || shown->width() != expected->width() || shown->height() != expected->height())
        return kUnreadable;
    for (int y = 0; y < expected->height(); ++y)
        for (int x = 0; x < expected->width(); ++x) {
            gfx::Color a = shown->pixel(x, y), b = expected->pixel(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 3.0 / 255)
                return kNotOnScreen;
        }
    return kShown;
}

TEST(DesktopHost, UntilShownSkipsIdleWaitsButNotPicturesInFlight) {
    // The session runs in a fresh copy of this process (gtest executes it anew): the picture
    // loader's worker thread must be its own, which a forked child of a process that used it has not.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gfx::Image red(8, 8, 1);
    {
        gfx::Canvas canvas(red);
        canvas.fillRect({0, 0, 8, 8}, gfx::Color::rgb(230, 20, 20));
    }
    testsupport::SlowPictureServer server(red.pngData());
    auto data = std::filesystem::temp_directory_path() / ("brevanto-until-shown-" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    auto endedShown = [](int status) {
        return WIFEXITED(status) && (WEXITSTATUS(status) == kShown || WEXITSTATUS(status) == kNoWindow);
    };
    EXPECT_EXIT(std::exit(untilShownSession(server.url(), data)), endedShown, "");
    std::filesystem::remove_all(data);
}

// Work that keeps the loop busy turn after turn (each turn short) lets the window draw a frame
// once one is due, instead of running every turn first.
int framesBetweenTurnsSession() {
    alarm(60);
    freshSession("dummy");
    sim::DesktopHost host(2.0);
    std::string error;
    if (!host.open(error)) return kNoWindow;
    auto delegate = std::make_shared<OneScreenDelegate<ButtonScreen>>();
    sim::startApplication([delegate] { return delegate; });
    for (int i = 0; i < 20 && host.framesPresented() == 0; ++i)
        host.pump(0.05);
    if (host.framesPresented() == 0) return kNoFrame;
    // Sixty turns of 2 ms each, every one changing what the window shows.
    constexpr int kLinks = 60;
    int done = 0;
    std::function<void()> link = [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (std::chrono::steady_clock::now() < until) {
        }
        delegate->screen->button->setTitle("点我 " + std::to_string(++done));
        if (done < kLinks) base::RunLoop::main().post(link);
    };
    base::RunLoop::main().post(link);
    const int frames = host.framesPresented();
    host.pump(0);
    // A frame came before the work was all done.
    if (host.framesPresented() <= frames || done >= kLinks) return kFramesHeldBack;
    for (int i = 0; i < 200 && done < kLinks; ++i)
        host.pump(0);
    return done == kLinks ? kShown : kFramesHeldBack;
}

TEST(DesktopHost, AFrameDueIsDrawnBetweenTurnsOfWork) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto drawnBetween = [](int status) {
        return WIFEXITED(status) && (WEXITSTATUS(status) == kShown || WEXITSTATUS(status) == kNoWindow);
    };
    EXPECT_EXIT(std::exit(framesBetweenTurnsSession()), drawnBetween, "");
}

} // namespace
