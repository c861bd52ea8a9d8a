// The headless host: a scenario run by the real executable writes screenshots that show the app
// (not a blank screen) and closes with a line saying how it went; a scenario with a bad step or a
// failed check stops at that step naming its line and what was on screen. The steps themselves are
// driven in-process against the sample screens.
#include <gtest/gtest.h>

#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "HostMain.h"
#include "SampleApp.h"
#include "ScriptRunner.h"
#include "SlowPictureServer.h"
#include "ViewFinder.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"
#include "net/Reachability.h"
#include "process/RunProgram.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TabBarController.h"
#include "ui/TouchRouter.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

namespace fs = std::filesystem;
using testsupport::runProgram;

fs::path freshFolder(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("brevanto-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Number of distinct colours among a sample of pixels: a blank screen has one.
size_t colourCount(const gfx::Image& img) {
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < img.height(); y += 7) {
        for (int x = 0; x < img.width(); x += 7) {
            gfx::Color c = img.pixel(x, y);
            colours.insert({int(c.r * 255), int(c.g * 255), int(c.b * 255)});
        }
    }
    return colours.size();
}

// The executable, headless, with its own data folder and a service address nothing answers on.
std::vector<std::string> headless(const fs::path& dir, const fs::path& script) {
    return {BREVANTO_EXE,
            "--headless",
            "--script",
            script.string(),
            "--shots",
            (dir / "shots").string(),
            "--dataDir=" + (dir / "data").string(),
            "--service-host",
            "https://127.0.0.1:1"};
}

// Whatever app the executable runs (the sample screen, or the app once linked), the steps here
// apply to it; the steps that need particular texts are tested in-process below.
TEST(HeadlessHost, ScenarioWritesScreenshotsOfTheAppAndClosesWithTheStepsPassed) {
    fs::path dir = freshFolder("headless");
    fs::path script = dir / "scenario.txt";
    std::ofstream(script) << "# start, look, swipe, look again\n"
                             "wait 1\n"
                             "screenshot first\n"
                             "\n"
                             "swipe left\n"
                             "wait 2.5\n"
                             "screenshot second\n";
    auto run = runProgram(headless(dir, script));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.lastLineStartingWith("scenario: "), "scenario: 5 steps passed") << run.output;
    for (const char* name : {"first", "second"}) {
        auto img = gfx::Image::fromFile((dir / "shots" / (std::string(name) + ".png")).string());
        ASSERT_TRUE(img) << name;
        EXPECT_EQ(img->width(), 750);
        EXPECT_EQ(img->height(), 1334);
        EXPECT_GT(colourCount(*img), 10u) << name << " looks blank";
    }
    fs::remove_all(dir);
}

TEST(HeadlessHost, AFailedCheckStopsTheRunNamingItsLineAndWhatIsOnScreen) {
    fs::path dir = freshFolder("failing");
    fs::path script = dir / "scenario.txt";
    // Both apps the executable may run show a tab titled 首页.
    std::ofstream(script) << "wait 1\n"
                             "expect 首页\n"
                             "# the next check fails on purpose\n"
                             "expect 不在屏幕上的字\n"
                             "screenshot never\n";
    auto run = runProgram(headless(dir, script));
    EXPECT_EQ(run.status, 2) << run.output;
    std::string last = run.lastLineStartingWith("scenario: ");
    EXPECT_EQ(last.rfind("scenario: 2 steps passed, then " + script.string() +
                             ": line 4: expected \"不在屏幕上的字\" on screen; on screen: ",
                         0),
              0u)
        << run.output;
    EXPECT_NE(last.find("\"首页\""), std::string::npos) << last;
    // The screen of the failure is kept; the steps after it never ran.
    EXPECT_NE(last.find((dir / "shots" / "failed.png").string()), std::string::npos) << last;
    EXPECT_TRUE(fs::exists(dir / "shots" / "failed.png"));
    EXPECT_FALSE(fs::exists(dir / "shots" / "never.png"));
    fs::remove_all(dir);
}

#if BREVANTO_HAVE_APP
// The executable hands the app's catalogue of screens to the `open` step.
TEST(HeadlessHost, OpenReachesTheAppsScreens) {
    fs::path dir = freshFolder("open");
    fs::path script = dir / "scenario.txt";
    std::ofstream(script) << "wait 1\n"
                             "open SetVC\n"
                             "wait 1\n"
                             "expect 退出登录\n"
                             "back\n"
                             "wait 1\n"
                             "expect-not 退出登录\n"
                             "open NoSuchVC\n";
    auto run = runProgram(headless(dir, script));
    EXPECT_EQ(run.status, 2) << run.output;
    std::string last = run.lastLineStartingWith("scenario: ");
    EXPECT_NE(last.find("7 steps passed, then " + script.string() +
                        ": line 8: no screen is named \"NoSuchVC\" (screens: "),
              std::string::npos)
        << last;
    EXPECT_NE(last.find("SetVC"), std::string::npos) << last;
    fs::remove_all(dir);
}
#endif

TEST(HeadlessHost, BadFlagsAndUnreadableScriptsFail) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    for (const auto& c : std::vector<Case>{
             {{BREVANTO_EXE, "--headless"}, 64, "--headless needs --script FILE and --shots DIR"},
             {{BREVANTO_EXE, "--no-such-flag", "1"}, 64, "--no-such-flag"},
             {{BREVANTO_EXE, "--window-scale", "9"}, 64, "--window-scale"},
             {{BREVANTO_EXE, "--screen-width", "wide"}, 64, "--screen-width takes a number, not \"wide\""},
             {{BREVANTO_EXE, "--headless", "--script", "s.txt", "--shots", "/tmp", "--until-shown", "首页"},
              64,
              "--until-shown and --skip-idle-waits are for the desktop window, not --headless"},
             {{BREVANTO_EXE, "--headless", "--script", "/nonexistent/s.txt", "--shots", "/tmp"},
              2,
              "cannot read the scenario file /nonexistent/s.txt"},
         }) {
        auto run = runProgram(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[1] << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

TEST(HeadlessHost, NoStartWithoutTheBuiltInSettings) {
    // The credentials and the password key live only in the settings file.
    ::setenv("BREVANTO_RESOURCES_DIR", "/nonexistent-resources", 1);
    auto app = runProgram({BREVANTO_EXE, "--headless", "--script", "/nonexistent/s.txt", "--shots", "/tmp"});
    ::unsetenv("BREVANTO_RESOURCES_DIR");
    EXPECT_EQ(app.status, 1) << app.output;
    EXPECT_NE(app.output.find("the app's settings cannot be read"), std::string::npos) << app.output;
    EXPECT_NE(app.output.find("settings.default.json"), std::string::npos) << app.output;
}

// "dataDir" → "data-dir".
std::string dashed(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (std::isupper(static_cast<unsigned char>(c))) {
            out += '-';
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            out += c;
        }
    }
    return out;
}

TEST(HeadlessHost, HelpListsEveryFlagAndEverySettingKey) {
    auto run = runProgram({BREVANTO_EXE, "--help"});
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* flag : {"--headless", "--script", "--shots", "--window-scale", "--data-dir,--dataDir",
                             "--resources-dir,--resourcesDir"})
        EXPECT_NE(run.output.find(flag), std::string::npos) << flag;
    std::string text;
    ASSERT_TRUE(base::Paths::readFile(fs::path(BREVANTO_RESOURCES_DIR) / "settings.default.json", text));
    base::Value defaults;
    ASSERT_TRUE(base::parseJson(text, defaults, false));
    // Each setting under both spellings ("--data-dir,--dataDir").
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        std::string names =
            "--" + dashed(it.key()) + (dashed(it.key()) == it.key() ? " " : ",--" + it.key() + " ");
        EXPECT_NE(run.output.find(names), std::string::npos) << it.key();
    }
}

// The help lists the scenario language too: every step, with what follows it.
TEST(HeadlessHost, HelpListsEveryScenarioStep) {
    auto run = runProgram({BREVANTO_EXE, "--help"});
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* line : {"  tap TEXT | TEXT in TEXT | @NAME\n",
                             "  type TEXT\n",
                             "  wait SECONDS\n",
                             "  pull down | up\n",
                             "  swipe left | right | up | down\n",
                             "  drag X,Y X,Y ...\n",
                             "  back\n",
                             "  expect TEXT\n",
                             "  expect-not TEXT\n",
                             "  background\n",
                             "  activate\n",
                             "  default KEY JSON\n",
                             "  offline\n",
                             "  online\n",
                             "  open CLASS\n",
                             "  screenshot NAME\n",
                             "  draw\n",
                             "  repeat N\n",
                             "  end\n",
                             "  expect-no-calls-to-closed-screens\n",
                             "  mark-memory\n",
                             "  expect-memory-growth-below MB\n",
                             "  report-memory\n",
                             "  wait-for-request\n"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line;
}

// Flags set settings of the kind the settings file gives them, under either spelling.
// The headless host's clock moves only with the scenario, from 0, while its wall time starts at
// the real time: countdowns against the service's times read as a user would see them.
TEST(HeadlessHost, TheClockMovesWithTheScenarioFromTheRealTime) {
    using namespace std::chrono;
    const double before = duration<double>(system_clock::now().time_since_epoch()).count();
    auto clock = sim::headlessClock();
    const double after = duration<double>(system_clock::now().time_since_epoch()).count();
    EXPECT_EQ(clock->now(), 0);
    EXPECT_GE(clock->wallNow(), before);
    EXPECT_LE(clock->wallNow(), after);
    auto& loop = base::RunLoop::main();
    loop.reset();
    loop.setClock(clock);
    loop.advance(90);
    EXPECT_EQ(clock->now(), 90);
    EXPECT_NEAR(clock->wallNow(), before + 90, after - before + 1e-6);
    loop.reset();
    loop.setClock(std::make_shared<base::SystemClock>());
}

TEST(HostFlags, SettingFlagsKeepTheKindOfTheirSetting) {
    struct Case {
        std::vector<std::string> args;
        std::string key;
        base::Value value;
    };
    for (const auto& c : std::vector<Case>{
             {{"--screen-width=414"}, "screenWidth", 414.0},
             {{"--screenWidth", "414"}, "screenWidth", 414.0},
             // An all-digit credential is a text, and keeps its leading zero.
             {{"--qq-app-id", "0123"}, "qqAppId", "0123"},
             {{"--data-dir", "/tmp/x", "--data-dir", "/tmp/y"}, "dataDir", "/tmp/y"},
         }) {
        std::vector<std::string> args = {"brevanto"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        sim::HostOptions options;
        std::string error;
        ASSERT_TRUE(sim::parseArguments(int(argv.size()), argv.data(), options, error)) << error;
        auto& settings = base::Settings::shared();
        if (c.value.is_number())
            EXPECT_EQ(settings.number(c.key), c.value.get<double>()) << c.args[0];
        else
            EXPECT_EQ(settings.string(c.key), c.value.get<std::string>()) << c.args[0];
        EXPECT_EQ(settings.fileValue(c.key).is_number(), c.value.is_number()) << c.key;
        base::Settings::shared().clearOverrides();
    }
}

// The sample screens, launched as the host launches them, with a delegate that notes the life
// cycle calls it hears.
class RecordingDelegate : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(ui::Application& app, const base::Value& options) override {
        return sample->didFinishLaunching(app, options);
    }
    void didBecomeActive(ui::Application&) override { calls.push_back("didBecomeActive"); }
    void willResignActive(ui::Application&) override { calls.push_back("willResignActive"); }
    void didEnterBackground(ui::Application&) override { calls.push_back("didEnterBackground"); }
    void willEnterForeground(ui::Application&) override { calls.push_back("willEnterForeground"); }

    std::shared_ptr<ui::ApplicationDelegate> sample = sim::makeSampleDelegate();
    std::vector<std::string> calls;
};

class ScenarioSteps : public ::testing::Test {
protected:
    void SetUp() override {
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(std::make_shared<base::ManualClock>());
        ui::Application::shared().reset();
        dir = freshFolder("steps");
        base::UserDefaults::standard().reload(dir / "data");
        ui::ViewController::resetClosedScreenCalls();
    }
    void TearDown() override {
        ui::TouchRouter::shared().cancelAll();
        ui::Application::shared().reset();
        base::RunLoop::main().reset();
        fs::remove_all(dir);
    }
    void launch() {
        sim::startApplication([this] { return delegate; });
        delegate->calls.clear();
    }
    std::shared_ptr<ui::Window> window() const { return ui::Application::shared().keyWindow(); }
    bool shows(const std::string& text) const { return sim::ViewFinder::byText(window(), text) != nullptr; }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    fs::path dir;
};

TEST_F(ScenarioSteps, FirstBadStepStopsWithItsLine) {
    launch();
    struct Case {
        std::string script;
        std::string error;
    };
    std::vector<Case> cases = {
        {"wait 1\ntapp 首页\n", "line 2: unknown step \"tapp\""},
        {"wait 1\n\n# comment\ntap 不存在的按钮\nscreenshot never\n",
         "line 4: no visible view shows \"不存在的按钮\"; on screen: "},
        {"type 123\n", "line 1: nothing to type into"},
        {"wait soon\n", "line 1: wait needs a number of seconds"},
        {"wait 3601\n", "line 1: wait needs a number of seconds, not \"3601\""},
        {"pull sideways\n", "line 1: pull goes \"down\" or \"up\""},
        {"tap @MyVC.btnNone\n", "line 1: no visible view shows \"@MyVC.btnNone\""},
        {"tap 首页 in 不存在的行\n", "line 1: no visible view shows \"首页 in 不存在的行\""},
        {"expect\n", "line 1: expect needs a text"},
        {"drag 10,10\n", "line 1: drag needs at least two points"},
        {"drag 10,10 20;20\n", "line 1: drag goes through points written X,Y, not \"20;20\""},
        {"drag 10,10 10,9999\n", "line 1: drag: 10,9999 is off the screen"},
        {"default gesture\n", "line 1: default needs a key and a JSON value"},
        {"default gesture 1\ndefault gesture yes\n", "line 2: default gesture: yes is not a JSON value"},
        {"activate\n", "line 1: the app is active already"},
        {"background\nbackground\n", "line 2: the app is in the background already"},
        {"back\n", "line 1: the screen on top is the first of its tab: there is nothing to go back to"},
        {"offline now\n", "line 1: offline takes nothing after it"},
        {"open SetVC\n", "line 1: this host opens no screens by name"},
        {"repeat 0\nwait 1\nend\n",
         "line 1: repeat needs a whole number of rounds from 1 to 1000, not \"0\""},
        {"repeat 1.5\nwait 1\nend\n", "line 1: repeat needs a whole number of rounds"},
        {"repeat 1001\nwait 1\nend\n",
         "line 1: repeat needs a whole number of rounds from 1 to 1000, not \"1001\""},
        // A block without its end is refused before any step runs.
        {"wait 1\nrepeat 2\nwait 1\n", "line 2: repeat without its end"},
        {"wait 1\nend\n", "line 2: end without a repeat before it"},
        {"repeat 3\nwait 0.1\nrepeat 2\ntap 不存在的按钮\nend\nend\n",
         "line 4 (round 1 of 3) (round 1 of 2): no visible view shows"},
        {"wait-for-request\n", "line 1: no request was sent within 5 seconds"},
        {"expect-memory-growth-below 5\n",
         "line 1: expect-memory-growth-below needs a mark-memory before it"},
        {"mark-memory\nexpect-memory-growth-below lots\n",
         "line 2: expect-memory-growth-below needs a number of megabytes above 0, not \"lots\""},
    };
    for (auto& c : cases) {
        sim::ScriptRunner runner(dir.string());
        runner.expectTimeout = 0.1;
        std::string error;
        EXPECT_FALSE(runner.run(c.script, error)) << c.script;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(runner.screenshots().empty());
    }
    // wait-for-request gives up after five seconds of app time, no sooner and no later.
    sim::ScriptRunner runner(dir.string());
    std::string error;
    const double before = base::RunLoop::main().now();
    EXPECT_FALSE(runner.run("wait-for-request\n", error));
    EXPECT_NEAR(base::RunLoop::main().now() - before, 5, 0.06);
}

TEST_F(ScenarioSteps, TypingGoesThroughTheFocusedField) {
    launch();
    sim::ScriptRunner runner(dir.string());
    std::string error;
    ASSERT_TRUE(runner.run(
        "wait 1\ntap 稳盈宝 3 期\nwait 1\ntap 请输入投资金额\ntype 12万\ntap 立即投资\nwait 0.5\n", error))
        << error;
    // The toast (faded in) repeats what was typed; the pushed screen hides the tab bar.
    EXPECT_TRUE(shows("投资金额 12万 元"));
    EXPECT_FALSE(runner.run("tap 更多\n", error));
    EXPECT_NE(error.find("no visible view"), std::string::npos) << error;
    ASSERT_TRUE(runner.run("screenshot typed\nswipe right\nwait 1\npull down\nscreenshot pulled\n", error))
        << error;
    auto typed = gfx::Image::fromFile((dir / "typed.png").string());
    auto pulled = gfx::Image::fromFile((dir / "pulled.png").string());
    ASSERT_TRUE(typed && pulled);
    EXPECT_GT(colourCount(*typed), 10u);
    EXPECT_FALSE(
        std::equal(typed->data(), typed->data() + typed->stride() * typed->height(), pulled->data()));
}

TEST_F(ScenarioSteps, ExpectMatchesWholeTextsAndListsTheScreenWhenItFails) {
    launch();
    sim::ScriptRunner runner(dir.string());
    runner.expectTimeout = 0.1;
    std::string error;
    ASSERT_TRUE(runner.run("wait 1\nexpect 稳盈宝 1 期\nexpect-not 产品详情\n", error)) << error;
    EXPECT_EQ(runner.stepsPassed(), 3);
    // A part of a text is no match.
    EXPECT_FALSE(runner.run("expect 稳盈宝\n", error));
    EXPECT_EQ(error.rfind("line 1: expected \"稳盈宝\" on screen; on screen: ", 0), 0u) << error;
    EXPECT_NE(error.find("\"稳盈宝 1 期\""), std::string::npos) << error;
    EXPECT_NE(error.find("\"首页\""), std::string::npos) << error;
    EXPECT_FALSE(runner.run("expect-not 稳盈宝 2 期\n", error));
    EXPECT_EQ(error.rfind("line 1: did not expect \"稳盈宝 2 期\" on screen; on screen: ", 0), 0u) << error;
    // A check that does not hold fails once its time-out has passed, not later: three of 0.1 s
    // take less than one of the default five seconds, however busy the machine.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(runner.run("expect 稳盈宝\nexpect-not 稳盈宝 2 期\n", error));
    EXPECT_FALSE(runner.run("expect-not 稳盈宝 2 期\n", error));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

// What is drawn counts: a screen sliding in is seen where its animation has it, an opaque screen
// over a text hides it (and takes its taps), a translucent one does not, and a fading-in text is
// seen once it is drawn.
TEST_F(ScenarioSteps, ChecksSeeWhatIsDrawnNow) {
    launch();
    sim::ScriptRunner runner(dir.string());
    runner.expectTimeout = 0.1;
    std::string error;
    ASSERT_TRUE(runner.run("wait 1\nexpect 稳盈宝 1 期\n", error)) << error;
    auto w = window();
    gfx::Rect screen = w->bounds();
    auto sheet = std::make_shared<ui::View>(screen.offsetBy(0, screen.height()));
    sheet->backgroundColor = gfx::Color::white();
    auto title = std::make_shared<ui::Label>(gfx::Rect{20, 100, 300, 30});
    title->setText("滑入的页面");
    sheet->addSubview(title);
    w->addSubview(sheet);
    ui::View::animate(0.4, [&] { sheet->setFrame(screen); });
    EXPECT_FALSE(runner.run("expect 滑入的页面\n", error));
    ASSERT_TRUE(
        runner.run("expect 稳盈宝 1 期\nwait 0.5\nexpect 滑入的页面\nexpect-not 稳盈宝 1 期\n", error))
        << error;
    EXPECT_FALSE(runner.run("tap 稳盈宝 1 期\n", error));

    sheet->removeFromSuperview();
    auto dim = std::make_shared<ui::View>(screen);
    dim->backgroundColor = gfx::Color::black().withAlpha(0.4);
    w->addSubview(dim);
    auto toast = std::make_shared<ui::Label>(gfx::Rect{20, 300, 300, 30});
    toast->setText("淡入的提示");
    toast->setAlpha(0);
    w->addSubview(toast);
    ui::View::animate(0.3, [&] { toast->setAlpha(1); });
    EXPECT_FALSE(runner.run("expect 淡入的提示\n", error));
    ASSERT_TRUE(runner.run("expect 稳盈宝 1 期\nwait 0.5\nexpect 淡入的提示\n", error)) << error;

    // Fading out, the text is still drawn: it is seen until it has faded, in the check as in the
    // screenshot taken right after it.
    const gfx::Rect toastRect = toast->frame();
    toast->backgroundColor = gfx::Color::rgb(230, 20, 20);
    ui::View::animate(0.3, [&] { toast->setAlpha(0); });
    const auto redAtToast = [&](const std::string& name) {
        auto shot = gfx::Image::fromFile((dir / (name + ".png")).string());
        if (!shot) return false;
        const double scale = shot->width() / w->bounds().width();
        const gfx::Color c =
            shot->pixel(int((toastRect.minX() + 5) * scale), int(toastRect.center().y * scale));
        return c.r > 0.5 && c.g < 0.3;
    };
    EXPECT_FALSE(runner.run("expect-not 淡入的提示\n", error));
    ASSERT_TRUE(runner.run("expect 淡入的提示\nscreenshot fading\n", error)) << error;
    EXPECT_TRUE(redAtToast("fading"));
    ASSERT_TRUE(runner.run("wait 0.5\nexpect-not 淡入的提示\nscreenshot faded\n", error)) << error;
    EXPECT_FALSE(redAtToast("faded"));
}

TEST_F(ScenarioSteps, ExpectWaitsForAnAnswerWithoutMovingTheAppClock) {
    launch();
    double before = base::RunLoop::main().now();
    // An answer from another thread, a moment later, as the network's would come.
    std::thread network([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        base::RunLoop::main().post([] {
            auto label = std::make_shared<ui::Label>(gfx::Rect{20, 300, 300, 30});
            label->setText("迟到的回复");
            ui::Application::shared().keyWindow()->addSubview(label);
        });
    });
    sim::ScriptRunner runner(dir.string());
    std::string error;
    bool ok = runner.run("expect 迟到的回复\n", error);
    network.join();
    EXPECT_TRUE(ok) << error;
    EXPECT_EQ(base::RunLoop::main().now(), before);
}

TEST_F(ScenarioSteps, AScreenshotWaitsForThePicturesAlreadyAskedFor) {
    base::Paths::setDataDir(dir / "data");
    launch();
    gfx::Image red(8, 8, 1);
    {
        gfx::Canvas canvas(red);
        canvas.fillRect({0, 0, 8, 8}, gfx::Color::rgb(230, 20, 20));
    }
    testsupport::SlowPictureServer server(red.pngData());
    auto picture = std::make_shared<ui::ImageView>(gfx::Rect{20, 300, 100, 100});
    window()->addSubview(picture);
    picture->setImageWithURL(server.url(), nullptr);

    const double before = base::RunLoop::main().now();
    sim::ScriptRunner runner(dir.string());
    std::string error;
    ASSERT_TRUE(runner.run("screenshot picture\n", error)) << error;
    auto shot = gfx::Image::fromFile((dir / "picture.png").string());
    ASSERT_TRUE(shot);
    const double scale = shot->width() / window()->bounds().width();
    const gfx::Color middle = shot->pixel(int(70 * scale), int(350 * scale));
    EXPECT_GT(middle.r, 0.8);
    EXPECT_LT(middle.g, 0.2);
    // The app's clock stayed where it was.
    EXPECT_EQ(base::RunLoop::main().now(), before);
}

// `draw` draws the frame a window would show once the pictures asked for have landed, and keeps
// nothing: the picture is in its view when the frame is drawn, the app's clock where it was.
TEST_F(ScenarioSteps, ADrawWaitsForThePicturesAlreadyAskedFor) {
    base::Paths::setDataDir(dir / "data");
    launch();
    gfx::Image red(8, 8, 1);
    {
        gfx::Canvas canvas(red);
        canvas.fillRect({0, 0, 8, 8}, gfx::Color::rgb(230, 20, 20));
    }
    testsupport::SlowPictureServer server(red.pngData());
    auto picture = std::make_shared<ui::ImageView>(gfx::Rect{20, 300, 100, 100});
    window()->addSubview(picture);
    picture->setImageWithURL(server.url(), nullptr);

    const double before = base::RunLoop::main().now();
    sim::ScriptRunner runner(dir.string());
    std::string error;
    ASSERT_TRUE(runner.run("draw\n", error)) << error;
    ASSERT_TRUE(picture->image);
    EXPECT_EQ(picture->image->width(), 8);
    EXPECT_EQ(base::RunLoop::main().now(), before);
    EXPECT_TRUE(runner.screenshots().empty());
    EXPECT_FALSE(runner.run("draw now\n", error));
    EXPECT_NE(error.find("draw takes nothing after it"), std::string::npos) << error;
}

// A listening socket on 127.0.0.1 that takes connections and requests but never answers, as a
// service that hangs; closing it ends what is still waiting on it.
class SilentServer {
public:
    SilentServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(socket_, 8);
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { close(); }
    void close() {
        if (socket_ >= 0) ::close(socket_);
        socket_ = -1;
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int socket_{-1};
    int port_{0};
};

// A picture or an answer that never comes holds a screenshot or a wait only for the runner's
// patience: then the step goes on without it (the picture still missing, the clock moved).
TEST_F(ScenarioSteps, AScreenshotAndAWaitGiveUpOnWhatNeverComes) {
    base::Paths::setDataDir(dir / "data");
    launch();
    SilentServer server;
    auto picture = std::make_shared<ui::ImageView>(gfx::Rect{20, 300, 100, 100});
    window()->addSubview(picture);
    picture->setImageWithURL(server.url("/never.png"), nullptr);
    bool answered = false;
    net::HttpClient::shared().send(
        net::Method::Get, server.url("/never"), {}, {}, [&](int64_t, base::Value&) { answered = true; },
        [&](int64_t, const net::Error&) { answered = true; });
    ASSERT_GT(net::ImageLoader::picturesInFlight(), 0u);
    ASSERT_GT(net::HttpClient::unansweredRequests(), 0u);

    sim::ScriptRunner runner(dir.string());
    runner.picturePatience = 0.2;
    runner.networkPatience = 0.2;
    const double before = base::RunLoop::main().now();
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    ASSERT_TRUE(runner.run("screenshot unanswered\nwait 1\n", error)) << error;
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(fs::exists(dir / "unanswered.png"));
    EXPECT_GT(net::ImageLoader::picturesInFlight(), 0u);
    EXPECT_FALSE(answered);
    EXPECT_EQ(base::RunLoop::main().now(), before + 1);
    // Both waits together (0.2 s each), short of one default patience of five seconds, however busy
    // the machine.
    EXPECT_LT(took, std::chrono::seconds(4));

    // Closed, the service ends what waited on it before the next case.
    server.close();
    EXPECT_TRUE(base::RunLoop::main().runUntil(
        [] {
            return net::ImageLoader::picturesInFlight() == 0 && net::HttpClient::unansweredRequests() == 0;
        },
        10));
}

TEST_F(ScenarioSteps, BackgroundAndActivateCallTheDelegateInThePlatformsOrder) {
    launch();
    sim::ScriptRunner runner(dir.string());
    std::string error;
    ASSERT_TRUE(runner.run("background\n", error)) << error;
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willResignActive", "didEnterBackground"}));
    EXPECT_EQ(ui::Application::shared().applicationState(), ui::ApplicationState::Background);
    ASSERT_TRUE(runner.run("activate\n", error)) << error;
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willResignActive", "didEnterBackground",
                                                         "willEnterForeground", "didBecomeActive"}));
    EXPECT_EQ(ui::Application::shared().applicationState(), ui::ApplicationState::Active);
}

// Notes every position of the finger that touches it.
class TouchPad : public ui::View {
public:
    using ui::View::View;
    void touchesBegan(const ui::TouchSet& t, const ui::Event&) override { note("began", t); }
    void touchesMoved(const ui::TouchSet& t, const ui::Event&) override { note("moved", t); }
    void touchesEnded(const ui::TouchSet& t, const ui::Event&) override { note("ended", t); }
    void touchesCancelled(const ui::TouchSet& t, const ui::Event&) override { note("cancelled", t); }
    void note(const std::string& phase, const ui::TouchSet& touches) {
        for (auto& t : touches)
            log.push_back({phase, t->locationInView(this), t->id});
    }
    struct Entry {
        std::string phase;
        gfx::Point at;
        int finger;
    };
    std::vector<Entry> log;
};

TEST_F(ScenarioSteps, DragMovesOneFingerAlongThePoints) {
    launch();
    auto pad = std::make_shared<TouchPad>(window()->bounds());
    window()->addSubview(pad);
    sim::ScriptRunner runner(dir.string());
    std::string error;
    ASSERT_TRUE(runner.run("drag 20,100 120,100 120,300.5\n", error)) << error;
    ASSERT_GE(pad->log.size(), 3u);
    EXPECT_EQ(pad->log.front().phase, "began");
    EXPECT_EQ(pad->log.front().at, (gfx::Point{20, 100}));
    EXPECT_EQ(pad->log.back().phase, "ended");
    EXPECT_EQ(pad->log.back().at, (gfx::Point{120, 300.5}));
    // One finger, reported often enough to pass over whatever lies between the points (a gesture
    // grid's middle circle), and never off the two straight stretches.
    bool nearCorner = false;
    for (size_t i = 1; i < pad->log.size(); ++i) {
        const auto& e = pad->log[i];
        EXPECT_EQ(e.finger, pad->log.front().finger);
        const auto& prev = pad->log[i - 1].at;
        EXPECT_LE(std::hypot(e.at.x - prev.x, e.at.y - prev.y), 10.0) << e.at.x << "," << e.at.y;
        bool onFirst = std::abs(e.at.y - 100) < 1e-9 && e.at.x >= 20 && e.at.x <= 120;
        bool onSecond = std::abs(e.at.x - 120) < 1e-9 && e.at.y >= 100 && e.at.y <= 300.5;
        EXPECT_TRUE(onFirst || onSecond) << e.at.x << "," << e.at.y;
        if (e.at == gfx::Point{120, 100}) nearCorner = true;
    }
    EXPECT_TRUE(nearCorner);
}

TEST_F(ScenarioSteps, DefaultsAtTheTopAreTheStateTheAppLaunchesFrom) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject("gone", "old");
    base::Value atLaunch;
    sim::ScriptRunner runner(dir.string(), {}, [&] {
        atLaunch = defaults.all();
        launch();
    });
    std::string error;
    ASSERT_TRUE(runner.run("# stored state\n"
                           "default gesture \"1\"\n"
                           "default record {\"a\": [1, 2], \"b\": null}\n"
                           "default gone null\n"
                           "expect 首页\n"
                           "default later 5\n",
                           error))
        << error;
    EXPECT_EQ(atLaunch["gesture"], "1");
    EXPECT_EQ(atLaunch["record"], base::Value::parse(R"({"a": [1, 2], "b": null})"));
    EXPECT_FALSE(atLaunch.contains("gone"));
    EXPECT_FALSE(atLaunch.contains("later"));
    EXPECT_EQ(defaults.objectForKey("later"), 5);
    // Written out, as the app's own changes are.
    defaults.reload(dir / "data");
    EXPECT_EQ(defaults.objectForKey("gesture"), "1");
    EXPECT_EQ(runner.stepsPassed(), 5);
}

// A default the app would start from already (the key as stored, or missing for null) writes
// nothing; a change is written, and a write that fails stops the scenario at its line.
TEST_F(ScenarioSteps, ADefaultThatChangesNothingWritesNothing) {
    auto& defaults = base::UserDefaults::standard();
    const fs::path file = dir / "data" / "defaults.json";
    std::string error;
    sim::ScriptRunner fresh(dir.string(), {}, [&] { launch(); });
    ASSERT_TRUE(fresh.run("default JSESSIONID null\ndefault gesture null\n", error)) << error;
    EXPECT_FALSE(fs::exists(file)) << "nothing to write on a fresh data folder";

    ASSERT_TRUE(defaults.setObject("gesture", "1"));
    ASSERT_TRUE(defaults.setObject("record", base::Value::parse(R"({"a": [1, 2]})")));
    // From here on every write fails: a folder stands where the file is written to.
    fs::remove(file);
    fs::create_directory(file);
    sim::ScriptRunner same(dir.string(), {}, [&] { launch(); });
    ASSERT_TRUE(
        same.run("default gesture \"1\"\ndefault record {\"a\": [1, 2]}\ndefault JSESSIONID null\n", error))
        << error;
    const std::vector<std::pair<std::string, std::string>> changes = {
        {"default gesture \"0\"\n", "line 1: default gesture: the defaults could not be written"},
        {"default gesture 1\n", "line 1: default gesture: the defaults could not be written"},
        {"default record {\"a\": [2, 1]}\n", "line 1: default record: the defaults could not be written"},
        {"default record null\n", "line 1: default record: the defaults could not be written"},
        {"default later 5\n", "line 1: default later: the defaults could not be written"},
    };
    for (const auto& [script, why] : changes) {
        SCOPED_TRACE(script);
        sim::ScriptRunner changing(dir.string(), {}, [&] { launch(); });
        EXPECT_FALSE(changing.run(script, error));
        EXPECT_EQ(error, why);
    }
}

TEST_F(ScenarioSteps, BackTapsTheBackButtonWhateverItShows) {
    launch();
    sim::ScriptRunner runner(dir.string());
    std::string error;
    // The platform's own "<" button titled with the screen below.
    ASSERT_TRUE(runner.run("wait 1\ntap 稳盈宝 2 期\nwait 1\nexpect 产品详情\nback\nwait 1\n", error))
        << error;
    EXPECT_FALSE(shows("产品详情"));
    EXPECT_TRUE(shows("稳盈宝 2 期"));

    // A screen's own back button showing an image only.
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(window()->rootViewController());
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
    auto screen = std::make_shared<ui::ViewController>();
    screen->setTitle("图片返回");
    int tapped = 0;
    screen->navigationItem().setLeftBarButtonItem(
        ui::BarButtonItem::withImage(std::make_shared<gfx::Image>(22, 22, 2.0), [&] { ++tapped; }));
    stack->pushViewController(screen, false);
    ASSERT_TRUE(runner.run("expect 图片返回\nback\n", error)) << error;
    EXPECT_EQ(tapped, 1);

    // A tab's first screen has nothing to go back to, whatever its bar shows on the left.
    stack->popToRootViewController(false);
    stack->viewControllers().front()->navigationItem().setLeftBarButtonItem(
        ui::BarButtonItem::withImage(std::make_shared<gfx::Image>(22, 22, 2.0), [&] { ++tapped; }));
    EXPECT_FALSE(runner.run("back\n", error));
    EXPECT_EQ(error.rfind("line 1: the screen on top is the first of its tab", 0), 0u) << error;
    EXPECT_EQ(tapped, 1);
}

TEST_F(ScenarioSteps, OpenPushesANamedScreenOntoTheSelectedTab) {
    launch();
    sim::ScreenCatalog catalog{[](const std::string& name) -> std::shared_ptr<ui::ViewController> {
                                   if (name != "PlainVC") return nullptr;
                                   auto screen = std::make_shared<ui::ViewController>();
                                   screen->setTitle("按名打开");
                                   return screen;
                               },
                               [] {
                                   return std::vector<std::string>{"OtherVC", "PlainVC"};
                               }};
    sim::ScriptRunner runner(dir.string(), catalog);
    runner.expectTimeout = 0.1;
    std::string error;
    EXPECT_FALSE(runner.run("open NoSuchVC\n", error));
    EXPECT_EQ(error, "line 1: no screen is named \"NoSuchVC\" (screens: OtherVC, PlainVC)");
    ASSERT_TRUE(
        runner.run("tap 更多\nopen PlainVC\nexpect 按名打开\nback\nexpect 布雷万托 · 示例界面\n", error))
        << error;
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(window()->rootViewController());
    EXPECT_EQ(tabs->selectedIndex(), 1u);
}

TEST_F(ScenarioSteps, RepeatRunsItsStepsRoundAfterRound) {
    launch();
    sim::ScriptRunner runner(dir.string());
    std::string error;
    // Three rounds of a wait and two of a pull: the list is refreshed six times, one step at a time.
    ASSERT_TRUE(runner.run("wait 1\nrepeat 3\nwait 0.5\nrepeat 2\npull down\nwait 1\nend\nend\n", error))
        << error;
    EXPECT_EQ(runner.stepsPassed(), 1 + 3 * (1 + 2 * 2));
    EXPECT_TRUE(shows("稳盈宝 1 期"));
}

// What a late callback does through a screen already closed is counted and named; what it does
// through a screen only covered, or shown again, is not.
TEST_F(ScenarioSteps, CallsThroughAClosedScreenAreCountedAndNamed) {
    launch();
    sim::ScriptRunner runner(dir.string());
    runner.expectTimeout = 0.1;
    std::string error;
    ASSERT_TRUE(runner.run("wait 1\ntap 稳盈宝 2 期\nwait 1\nexpect 产品详情\n", error)) << error;
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(window()->rootViewController());
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
    // Held as a request's answer holds its screen.
    auto detail = stack->topViewController();
    auto list = stack->viewControllers().front();
    EXPECT_EQ(detail->navigationController(), stack);

    // Covered by a presented screen, the tabs and the list are not closed.
    auto covering = std::make_shared<ui::ViewController>();
    tabs->presentViewController(covering, false);
    ASSERT_TRUE(runner.run("wait 1\n", error)) << error;
    EXPECT_FALSE(tabs->isClosed());
    EXPECT_FALSE(list->isClosed());
    list->tabBarController();
    covering->dismissViewController(false);
    ASSERT_TRUE(runner.run("wait 1\nback\nwait 1\nexpect-no-calls-to-closed-screens\n", error)) << error;

    // Dismissed and popped: each is closed, and a late call through either is counted.
    EXPECT_TRUE(covering->isClosed());
    EXPECT_TRUE(detail->isClosed());
    base::RunLoop::main().post([detail, covering] {
        if (auto nav = detail->navigationController()) nav->popViewController(true);
        covering->presentViewController(std::make_shared<ui::ViewController>(), false);
    });
    EXPECT_FALSE(runner.run("wait 0.1\nexpect-no-calls-to-closed-screens\n", error));
    EXPECT_NE(error.find("line 2: 2 call(s) reached screens already closed:"), std::string::npos) << error;
    EXPECT_NE(error.find("DetailScreen"), std::string::npos) << error;
    EXPECT_NE(error.find("asked for its navigation controller"), std::string::npos) << error;
    EXPECT_NE(error.find("presented a screen"), std::string::npos) << error;
    // Nothing was presented or popped through them.
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    // However many calls come, all are counted and the first eight named.
    for (int i = 0; i < 20; ++i)
        detail->navigationController();
    EXPECT_EQ(ui::ViewController::closedScreenCalls(), 22);
    EXPECT_EQ(ui::ViewController::closedScreenCallLog().size(), 8u);

    // Shown again, the screen is no longer closed.
    stack->pushViewController(detail, false);
    ASSERT_TRUE(runner.run("wait 1\n", error)) << error;
    EXPECT_FALSE(detail->isClosed());
    int counted = ui::ViewController::closedScreenCalls();
    detail->navigationController();
    EXPECT_EQ(ui::ViewController::closedScreenCalls(), counted);
}

TEST_F(ScenarioSteps, MemoryGrowthIsMeasuredFromTheMarkHalfwayThrough) {
    launch();
    sim::ScriptRunner runner(dir.string());
    std::string error;
    ASSERT_TRUE(runner.run("wait 1\nmark-memory\n", error)) << error;
    // Sixteen megabytes held: the growth is seen, and named.
    std::vector<char> held(16u << 20, 1);
    EXPECT_FALSE(runner.run("expect-memory-growth-below 8\n", error));
    EXPECT_NE(error.find("line 1: the heap in use grew by 1"), std::string::npos) << error;
    EXPECT_NE(error.find("since mark 1 of 1"), std::string::npos) << error;
    EXPECT_NE(error.find("not less than 8 MB"), std::string::npos) << error;
    // Marked twice more, the second of three marks is the one measured from: the growth came
    // before it (a warm-up), not after.
    ASSERT_TRUE(runner.run("mark-memory\nmark-memory\nexpect-memory-growth-below 8\n", error)) << error;
    EXPECT_EQ(held[12345], 1);
}

TEST_F(ScenarioSteps, OfflineAndOnlineSetTheNetworkTheAppSees) {
    launch();
    auto monitor = net::Reachability::withHostName("127.0.0.1");
    ASSERT_TRUE(monitor->startNotifier());
    std::vector<int64_t> heard;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        net::Reachability::changedNotification,
        [&](const base::Notification&) { heard.push_back(monitor->currentStatus()); }, monitor.get());
    sim::ScriptRunner runner(dir.string());
    std::string error;
    // Each change is announced, as a change of the real network would be.
    ASSERT_TRUE(runner.run("offline\n", error)) << error;
    EXPECT_EQ(monitor->currentStatus(), net::Reachability::NotReachable);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), net::Reachability::NotReachable);
    ASSERT_TRUE(runner.run("online\n", error)) << error;
    EXPECT_EQ(monitor->currentStatus(), net::Reachability::ReachableViaWiFi);
    EXPECT_EQ(heard.back(), net::Reachability::ReachableViaWiFi);
    net::Reachability::setTestStatus(std::nullopt);
    monitor->stopNotifier();
}

} // namespace
