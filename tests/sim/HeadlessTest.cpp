// The headless host: a scenario run by the real executable writes screenshots that show the app
// (not a blank screen), and a scenario with a bad step stops at that step naming its line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "HostMain.h"
#include "SampleApp.h"
#include "ScriptRunner.h"
#include "ViewFinder.h"
#include "base/Clock.h"
#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "ui/Application.h"
#include "ui/TouchRouter.h"
#include "ui/Window.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path freshFolder(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("brevanto-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

int runExecutable(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

// Whatever app the executable runs (the sample screen, or the app once linked), the steps here
// apply to it; the steps that need particular texts are tested in-process below.
TEST(HeadlessHost, ScenarioWritesScreenshotsOfTheApp) {
    fs::path dir = freshFolder("headless");
    fs::path script = dir / "scenario.txt";
    std::ofstream(script) << "# start, look, swipe, look again\n"
                             "wait 1\n"
                             "screenshot first\n"
                             "swipe left\n"
                             "wait 2.5\n"
                             "screenshot second\n";
    fs::path shots = dir / "shots";
    ASSERT_EQ(runExecutable({BREVANTO_EXE, "--headless", "--script", script.string(), "--shots",
                             shots.string(), "--dataDir=" + (dir / "data").string()}),
              0);
    for (const char* name : {"first", "second"}) {
        auto img = gfx::Image::fromFile((shots / (std::string(name) + ".png")).string());
        ASSERT_TRUE(img) << name;
        EXPECT_EQ(img->width(), 750);
        EXPECT_EQ(img->height(), 1334);
        EXPECT_GT(colourCount(*img), 10u) << name << " looks blank";
    }
    fs::remove_all(dir);
}

TEST(HeadlessHost, BadFlagsAndUnreadableScriptsFail) {
    EXPECT_EQ(runExecutable({BREVANTO_EXE, "--headless"}), 64);
    EXPECT_EQ(
        runExecutable({BREVANTO_EXE, "--headless", "--script", "/nonexistent/s.txt", "--shots", "/tmp"}), 2);
}

class ScenarioSteps : public ::testing::Test {
protected:
    void SetUp() override {
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(std::make_shared<base::ManualClock>());
        ui::Application::shared().reset();
        sim::startApplication(&sim::makeSampleDelegate);
        dir = freshFolder("steps");
    }
    void TearDown() override {
        ui::TouchRouter::shared().cancelAll();
        ui::Application::shared().reset();
        base::RunLoop::main().reset();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(ScenarioSteps, FirstBadStepStopsWithItsLine) {
    struct Case {
        std::string script;
        std::string error;
    };
    std::vector<Case> cases = {
        {"wait 1\ntapp 首页\n", "line 2: unknown step \"tapp\""},
        {"wait 1\n\n# comment\ntap 不存在的按钮\nscreenshot never\n",
         "line 4: no visible view shows \"不存在的按钮\""},
        {"type 123\n", "line 1: nothing to type into"},
        {"wait soon\n", "line 1: wait needs a number of seconds"},
        {"pull sideways\n", "line 1: pull goes \"down\" or \"up\""},
        {"tap #9999\n", "line 1: no visible view shows \"#9999\""},
    };
    for (auto& c : cases) {
        sim::ScriptRunner runner(dir.string());
        std::string error;
        EXPECT_FALSE(runner.run(c.script, error)) << c.script;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(runner.screenshots().empty());
    }
}

TEST_F(ScenarioSteps, TypingGoesThroughTheFocusedField) {
    sim::ScriptRunner runner(dir.string());
    std::string error;
    ASSERT_TRUE(
        runner.run("wait 1\ntap 稳盈宝 3 期\nwait 1\ntap 请输入投资金额\ntype 12万\ntap 立即投资\n", error))
        << error;
    // The toast repeats what was typed; the pushed screen hides the tab bar.
    auto window = ui::Application::shared().keyWindow();
    EXPECT_TRUE(sim::ViewFinder::byText(window, "投资金额 12万 元"));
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

} // namespace
