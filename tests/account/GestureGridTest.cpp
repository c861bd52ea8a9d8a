// The gesture grid and the stored pattern: which circles a finger reaches, what the delegate
// hears, the error look and its timer, what the path looks like, and how the pattern is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AccountImages.h"
#include "LLLockPassword.h"
#include "LLLockView.h"
#include "base/Clock.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/TouchRouter.h"

namespace {

// Delegate that keeps every call in order, so a test can compare the whole call history: patterns
// holds each lockString argument, and tips pairs each tip text with the drawing that came with it.
struct Recorder : LLLockDelegate {
    std::vector<std::string> patterns;
    std::vector<std::pair<std::string, std::string>> tips;
    void lockString(const std::string& pattern) override { patterns.push_back(pattern); }
    void setErrorTip(const std::string& tip, const std::string& drawing) override {
        tips.emplace_back(tip, drawing);
    }
};

class GestureGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory name joins the process id and the current test name, so separate tests and
        // parallel runs never share stored defaults; remove_all clears whatever an earlier run
        // left there.
        dir_ = std::filesystem::temp_directory_path() /
               ("brevanto-grid-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        base::Paths::setDataDir(dir_);
        // Reloading the defaults from the emptied directory means each test starts with no "lock"
        // record and no "AlreadyAsk" flag, which the pattern and flag tests rely on.
        base::UserDefaults::standard().reload(dir_);
        base::RunLoop::main().reset();
        // With a ManualClock, time moves only through RunLoop::advance, so the timer tests can
        // stop at exactly 0.99 s and then 1.01 s.
        base::RunLoop::main().setClock(std::make_shared<base::ManualClock>());
        auto& settings = base::Settings::shared();
        // The overrides must be set before Screen::main().reload() to take effect; the first
        // test's circle side of 70.3125 is 375 × 3/16 exactly.
        settings.setOverride("screenWidth", 375);
        settings.setOverride("screenHeight", 667);
        settings.setOverride("screenScale", 2);
        ui::Screen::main().reload();
        // Cancelling here as well as in TearDown keeps a touch left over from an earlier test from
        // reaching the new grid.
        ui::TouchRouter::shared().cancelAll();
        grid = std::make_shared<LLLockView>(gfx::Rect{0, 0, 375, 352});
        recorder = std::make_shared<Recorder>();
        grid->setDelegate(recorder);
    }
    void TearDown() override {
        ui::TouchRouter::shared().cancelAll();
        base::RunLoop::main().reset();
        std::filesystem::remove_all(dir_);
    }

    // Takes a 1-based circle number, 1 to 9, and reads buttonArray at number - 1.
    gfx::Point centre(int number) const { return grid->buttonArray()[size_t(number - 1)]->center(); }

    // One finger: down at the first point, through the others, up at the last.
    void drag(const std::vector<gfx::Point>& points) {
        auto& router = ui::TouchRouter::shared();
        // Every drag uses touch id 1. A single point gives a down and an up at the same spot with
        // no move. The list must not be empty, because front() and back() on an empty vector are
        // undefined.
        router.touchDown(1, points.front(), grid);
        for (size_t i = 1; i < points.size(); ++i)
            router.touchMove(1, points[i]);
        router.touchUp(1, points.back());
    }
    void drawCircles(const std::string& numbers) {
        std::vector<gfx::Point> points;
        // Each character must be a digit from '1' to '9', so "1236" becomes the centres of circles
        // 1, 2, 3 and 6 in that order.
        for (char c : numbers)
            points.push_back(centre(c - '0'));
        drag(points);
    }

    std::filesystem::path dir_;
    std::shared_ptr<LLLockView> grid;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(GestureGridTest, CirclesFollowTheScreenWidthAndCutPositionsToWholePoints) {
    // On a 375-point screen: side 70.3125, positions 46/152/257 across and 36/142/247 down.
    const double xs[] = {46, 152, 257};
    const double ys[] = {36, 142, 247};
    ASSERT_EQ(grid->buttonArray().size(), 9u);
    for (int i = 0; i < 9; ++i) {
        const auto& circle = grid->buttonArray()[size_t(i)];
        EXPECT_EQ(circle->tag, 10001 + i);
        // Circle i sits in column i % 3 and row i / 3, so i = 5 (circle 6) is expected at x 257, y
        // 142, with tag 10006.
        EXPECT_DOUBLE_EQ(circle->frame().x(), xs[i % 3]) << i;
        EXPECT_DOUBLE_EQ(circle->frame().y(), ys[i / 3]) << i;
        EXPECT_DOUBLE_EQ(circle->frame().width(), 70.3125);
        // The circles take no touches themselves, so every touch goes to the grid and its own hit
        // test.
        EXPECT_FALSE(circle->userInteractionEnabled);
    }
}

TEST_F(GestureGridTest, ReportsThePatternOrTheTooShortTip) {
    struct Case {
        const char* name;
        std::string drawn;    // circles passed over, in order (repeats allowed)
        std::string pattern;  // handed to lockString, or "" when none
        std::string shortOne; // handed to setErrorTip, or "-" when none
    } cases[] = {
        {"three circles", "123", "", "123"},
        {"four circles", "1236", "1236", "-"},
        {"an L", "14789", "14789", "-"},
        {"back over a reached circle", "12321456", "123456", "-"},
        {"all nine", "123654789", "123654789", "-"},
    };
    // The recorder is cleared before each case, so each case's checks see only its own drag. In
    // "12321456", the return over 2 and 1 adds nothing, because both are already reached; only 4,
    // 5 and 6 are added, which gives "123456".
    for (const auto& c : cases) {
        recorder->patterns.clear();
        recorder->tips.clear();
        drawCircles(c.drawn);
        if (c.pattern.empty())
            EXPECT_TRUE(recorder->patterns.empty()) << c.name;
        else
            EXPECT_EQ(recorder->patterns, std::vector<std::string>{c.pattern}) << c.name;
        if (c.shortOne == "-") {
            EXPECT_TRUE(recorder->tips.empty()) << c.name;
        } else {
            // Being an ASSERT, a failure here leaves the test function, so the later cases do not
            // run.
            ASSERT_EQ(recorder->tips.size(), 1u) << c.name;
            EXPECT_EQ(recorder->tips[0].first, "请连接至少4个点");
            EXPECT_EQ(recorder->tips[0].second, c.shortOne);
        }
        // The drawn path is gone from the grid once the finger is up.
        EXPECT_TRUE(grid->selectedButtonArray().empty()) << c.name;
    }
}

TEST_F(GestureGridTest, TouchAndLiftOutsideEveryCircleGivesTheTipWithAnEmptyDrawing) {
    // Both points lie above and to the left of circle 1, whose frame starts at 46, 36, so no
    // circle is reached.
    drag({{5, 5}, {6, 6}});
    ASSERT_EQ(recorder->tips.size(), 1u);
    EXPECT_EQ(recorder->tips[0], std::make_pair(std::string("请连接至少4个点"), std::string()));
    EXPECT_TRUE(recorder->patterns.empty());
}

TEST_F(GestureGridTest, OnlyReportedPositionsReachCircles) {
    // A fast stroke straight from 1 to 3 does not fill in 2.
    drag({centre(1), centre(3), centre(6), centre(9)});
    EXPECT_EQ(recorder->patterns, std::vector<std::string>{"1369"});
}

TEST_F(GestureGridTest, HitBoxIsThirtySixPointsEachWayStrictly) {
    auto& router = ui::TouchRouter::shared();
    gfx::Point c = centre(5);
    // The point is 35.9 off on both axes, about 50.8 from the centre along the diagonal, and it
    // still reaches 5. So the box is a square, with a strict 36-point bound on each axis.
    router.touchDown(1, {c.x + 35.9, c.y - 35.9}, grid);
    EXPECT_EQ(grid->selectedPattern(), "5");
    // Exactly 36 off on one axis is outside the box, so 5 stays the only circle reached. A
    // one-circle drawing is too short and gets the tip with "5".
    router.touchMove(1, {c.x + 36, c.y});
    router.touchMove(1, {c.x, c.y + 36});
    router.touchUp(1, {c.x, c.y + 36});
    ASSERT_EQ(recorder->tips.size(), 1u);
    EXPECT_EQ(recorder->tips[0].second, "5");

    recorder->tips.clear();
    // A new touch id starts a separate drawing, exactly 36 to the left, which reaches nothing.
    router.touchDown(2, {c.x - 36, c.y}, grid);
    EXPECT_EQ(grid->selectedPattern(), "");
    router.touchUp(2, {c.x - 36, c.y});
    EXPECT_EQ(recorder->tips[0].second, "");
}

TEST_F(GestureGridTest, ErrorLookLastsOneSecondOrUntilTheNextTouch) {
    // Selects the named circles with the wrong image and starts the timer. At 0.99 s the look is
    // still on, and by 1.01 s it is gone and the selection is cleared.
    grid->showErrorCircles("1235");
    EXPECT_TRUE(grid->isWrongColor());
    EXPECT_EQ(grid->selectedPattern(), "1235");
    auto wrong = AccountImages::named("circle_wrong");
    for (int n : {1, 2, 3, 5})
        EXPECT_EQ(grid->buttonArray()[size_t(n - 1)]->backgroundImageForState(ui::StateSelected), wrong);
    base::RunLoop::main().advance(0.99);
    EXPECT_TRUE(grid->isWrongColor());
    base::RunLoop::main().advance(0.02);
    EXPECT_FALSE(grid->isWrongColor());
    EXPECT_TRUE(grid->selectedButtonArray().empty());
    EXPECT_EQ(grid->buttonArray()[0]->backgroundImageForState(ui::StateSelected),
              AccountImages::named("circle_selected"));

    // A new touch ends the look at once and starts a fresh drawing.
    grid->showErrorCircles("1235");
    auto& router = ui::TouchRouter::shared();
    router.touchDown(1, centre(9), grid);
    EXPECT_FALSE(grid->isWrongColor());
    EXPECT_EQ(grid->selectedPattern(), "9");
    // The earlier look's timer fires during the drawing and leaves it alone.
    router.touchMove(1, centre(8));
    // The 1.5 s passes the first look's deadline while the finger is still down, and the drawing
    // survives. The cancel ends the touch before TearDown.
    base::RunLoop::main().advance(1.5);
    EXPECT_EQ(grid->selectedPattern(), "98");
    router.touchCancel(1);
}

TEST_F(GestureGridTest, PathIsBlueWhileDrawingAndOrangeInTheErrorLook) {
    // The point halfway between circles 1 and 2 lies outside both circles, on the path.
    gfx::Point a = centre(1), b = centre(2);
    // The render scale is 2, so point coordinates are doubled. If the centres sit mid-frame at x
    // 81.15625 and 187.15625, then px = int(134.15625 × 2) = 268 and py = int(71.15625 × 2) = 142.
    const int px = int((a.x + b.x) / 2 * 2), py = int(a.y * 2);
    auto& router = ui::TouchRouter::shared();
    router.touchDown(1, a, grid);
    router.touchMove(1, b);
    // The last move reaches no circle, so the path keeps the segment from 1 to 2 while it is
    // rendered.
    router.touchMove(1, {b.x, b.y + 60});
    auto drawing = ui::Renderer::render(*grid, 2.0);
    EXPECT_EQ(drawing->pixel(px, py), LLLockView::pathColor());
    router.touchUp(1, {b.x, b.y + 60});

    grid->showErrorCircles("1236");
    auto error = ui::Renderer::render(*grid, 2.0);
    EXPECT_EQ(error->pixel(px, py), LLLockView::errorColor());

    base::RunLoop::main().advance(1.0);
    auto rest = ui::Renderer::render(*grid, 2.0);
    // After one second the look and its path are gone, so the sampled pixel is fully transparent.
    EXPECT_EQ(rest->pixel(px, py).a, 0.0);
}

TEST_F(GestureGridTest, GridGoneBeforeItsErrorTimerIsHarmless) {
    grid->showErrorCircles("1236");
    // The grid is destroyed while its error timer is still pending. Advancing past the deadline
    // must not touch it; the test passes if nothing fails.
    grid.reset();
    base::RunLoop::main().advance(2.0);
    SUCCEED();
}

// ---- the stored pattern ---------------------------------------------------------------------

TEST_F(GestureGridTest, StoredPatternIsASaltedHashThatOnlyMatchesTheSameDrawing) {
    // SetUp emptied the defaults, so no record exists yet.
    EXPECT_FALSE(LLLockPassword::loadLockPassword());
    LLLockPassword::saveLockPassword("14789");
    auto record = LLLockPassword::loadLockPassword();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->find("14789"), std::string::npos);
    EXPECT_TRUE(LLLockPassword::isLockPassword(record, "14789"));
    // A prefix, an extension, the reversed pattern, the empty string and a trailing space are all
    // rejected.
    for (const char* other : {"1478", "147896", "98741", "", "14789 "})
        EXPECT_FALSE(LLLockPassword::isLockPassword(record, other)) << other;
    EXPECT_FALSE(LLLockPassword::isLockPassword(std::nullopt, "14789"));

    // The same pattern saved again gets a new salt, and the file holds no digits of it either.
    LLLockPassword::saveLockPassword("14789");
    // A fresh salt makes the second record differ, even though the pattern is the same.
    EXPECT_NE(*LLLockPassword::loadLockPassword(), *record);
    std::string file;
    // Reads the raw defaults.json in the data directory, not the parsed values.
    ASSERT_TRUE(base::Paths::readFile(dir_ / "defaults.json", file));
    EXPECT_EQ(file.find("14789"), std::string::npos);

    // Saving nullopt removes the "lock" key outright rather than storing an empty value.
    LLLockPassword::saveLockPassword(std::nullopt);
    EXPECT_FALSE(base::UserDefaults::standard().has("lock"));
}

TEST_F(GestureGridTest, EmptyNullTextAndForeignValuesMeanNoPattern) {
    auto& defaults = base::UserDefaults::standard();
    // Each value overwrites "lock" in turn: an empty string, the literal "(null)", the pattern as
    // plain text, a number and an object. None of them loads as a record.
    for (const base::Value& stored : {base::Value(""), base::Value("(null)"), base::Value("14789"),
                                      base::Value(12), base::Value::object()}) {
        defaults.setObject("lock", stored);
        EXPECT_FALSE(LLLockPassword::loadLockPassword()) << stored.dump();
    }
}

TEST_F(GestureGridTest, AlreadyAskedFlag) {
    // On fresh defaults the call returns true; after the setter it returns false, and "AlreadyAsk"
    // holds "YES".
    EXPECT_TRUE(LLLockPassword::isAlreadyAskedCreateLockPassword());
    LLLockPassword::setAlreadyAskedCreateLockPassword();
    EXPECT_FALSE(LLLockPassword::isAlreadyAskedCreateLockPassword());
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("AlreadyAsk"), "YES");
}

} // namespace
