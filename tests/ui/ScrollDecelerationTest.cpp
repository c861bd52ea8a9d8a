// What a scroll view does after the finger lifts: it glides on with the release velocity and slows
// down at the platform's rate, runs past an end and springs back, settles paged content on a page,
// and stops where it is under a new touch, which then taps nothing. All on the manual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TouchRouter.h"
#include "ui/UiDriver.h"

using namespace ui;
using testsupport::UiDriver;

namespace {

// The scroll delegate's calls, in order.
class Calls : public ScrollViewDelegate {
public:
    std::vector<std::string> log;
    void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        log.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { log.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { log.push_back("didEndDecelerating"); }
};

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<IndexPath> selected;
    int numberOfRowsInSection(TableView&, int) override { return 200; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
        cell->textLabel()->text = "第" + std::to_string(p.row) + "行";
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { selected.push_back(p); }
};

const std::vector<std::string> kGlide{"willBeginDragging", "didEndDragging decelerate",
                                      "willBeginDecelerating", "didEndDecelerating"};

class ScrollDecelerationTest : public ::testing::Test {
protected:
    testsupport::ManualClockScope clock;
    std::shared_ptr<View> root = std::make_shared<View>(gfx::Rect{0, 0, 375, 667});
    std::shared_ptr<ScrollView> list = std::make_shared<ScrollView>(gfx::Rect{0, 0, 375, 600});
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    UiDriver driver{root};

    void SetUp() override {
        list->setContentSize({375, 20000});
        list->setDelegate(calls);
        root->addSubview(list);
    }
    // A finger moving by `dy` points (negative pushes the content up) in `steps` even moves over
    // `seconds`, lifted where it stopped after `hold` seconds more.
    void flick(double dy, double seconds, int steps = 10, double hold = 0, double x = 187, double y = 300) {
        int id = driver.touchDown({x, y});
        ASSERT_GE(id, 0);
        for (int i = 1; i <= steps; ++i) {
            driver.advance(seconds / steps);
            driver.touchMove(id, {x, y + dy * i / steps});
        }
        if (hold > 0) driver.advance(hold);
        driver.touchUp(id, {x, y + dy});
    }
    // Advances frame by frame until the list rests (at most `limit` seconds); the offsets seen.
    std::vector<double> untilRest(double limit = 10) {
        std::vector<double> seen;
        for (double t = 0; t < limit && list->isDecelerating(); t += 1.0 / 60) {
            driver.advance(1.0 / 60);
            seen.push_back(list->contentOffset().y);
        }
        return seen;
    }
};

} // namespace

TEST_F(ScrollDecelerationTest, AReleasedFlickGlidesOnAndSlowsDownAtTheRateSet) {
    struct Case {
        double rate;
        double travel; // release velocity / (−ln(rate) · 1000)
    };
    // The drag takes the content 180 points up in its last 0.09 s: 2000 points per second.
    for (Case c : {Case{ScrollView::DecelerationRateNormal, 2000 / 2.002},
                   Case{ScrollView::DecelerationRateFast, 2000 / 10.05}}) {
        SCOPED_TRACE(c.rate);
        list->setContentOffset({0, 0});
        list->decelerationRate = c.rate;
        calls->log.clear();
        flick(-200, 0.1);
        EXPECT_NEAR(list->releaseVelocity().y, 2000, 1);
        EXPECT_EQ(list->releaseVelocity().x, 0);
        ASSERT_TRUE(list->isDecelerating());
        double released = list->contentOffset().y;
        EXPECT_DOUBLE_EQ(released, 180);
        auto seen = untilRest();
        ASSERT_FALSE(list->isDecelerating());
        ASSERT_GT(seen.size(), 10u);
        // Ever onwards, by ever smaller steps, to about velocity ÷ k further on.
        for (size_t i = 1; i + 1 < seen.size(); ++i) {
            EXPECT_GE(seen[i], seen[i - 1]);
            EXPECT_LE(seen[i + 1] - seen[i], seen[i] - seen[i - 1] + 0.5) << i;
        }
        EXPECT_NEAR(list->contentOffset().y, released + c.travel, 1);
        EXPECT_EQ(calls->log, kGlide);
    }
}

TEST_F(ScrollDecelerationTest, EveryDecelerationRateGlidesAndComesToRest) {
    struct Case {
        double rate;
        double travel; // after the release at 2000 points per second
    };
    // Rates that would never slow down are held to the slowest (0.9999: to the end of the list and
    // back onto it); no rate at all to the fastest (0.5: 2000 / 693 points).
    for (Case c : {Case{1.0, 19400 - 180}, Case{7.0, 19400 - 180}, Case{0.0, 2000 / 693.147},
                   Case{-1.0, 2000 / 693.147}, Case{std::nan(""), 2000 / 693.147}}) {
        SCOPED_TRACE(c.rate);
        list->setContentOffset({0, 0});
        list->decelerationRate = c.rate;
        flick(-200, 0.1);
        ASSERT_EQ(list->contentOffset().y, 180);
        driver.advance(200);
        EXPECT_FALSE(list->isDecelerating());
        EXPECT_NEAR(list->contentOffset().y, 180 + c.travel, 0.5);
    }
}

TEST_F(ScrollDecelerationTest, TheReleaseVelocityComesFromTheLastMovesOnly) {
    struct Case {
        const char* what;
        double dy, seconds, hold;
        int steps;
        bool glides;
    };
    for (Case c :
         {Case{"a fast drag held still before the finger lifts", -200, 0.1, 0.2, 10, false},
          Case{"a move of 60 points in a millisecond", -120, 0.002, 0, 2, true},
          Case{"a drag made in no time", -200, 0, 0, 10, false}, Case{"a slow drag", -200, 4, 0, 40, true}}) {
        SCOPED_TRACE(c.what);
        list->setContentOffset({0, 0});
        calls->log.clear();
        flick(c.dy, c.seconds, c.steps, c.hold);
        double released = list->contentOffset().y;
        EXPECT_EQ(list->isDecelerating(), c.glides);
        driver.advance(5);
        EXPECT_FALSE(list->isDecelerating());
        if (c.steps == 2) {
            // No finger is that fast: the content is released at 8000 points per second at most.
            EXPECT_EQ(list->releaseVelocity().y, 8000);
        } else if (c.glides) {
            // 50 points per second, the speed of its last moves: 25 points further at the normal rate.
            EXPECT_NEAR(list->releaseVelocity().y, 50, 0.5);
            EXPECT_NEAR(list->contentOffset().y, released + 50 / 2.002, 1);
        } else {
            EXPECT_EQ(list->releaseVelocity().y, 0);
            EXPECT_EQ(list->contentOffset().y, released);
            EXPECT_EQ(calls->log, (std::vector<std::string>{"willBeginDragging", "didEndDragging"}));
        }
    }
    // A slow drag ending in a quick move: the quick move sets the speed.
    list->setContentOffset({0, 0});
    int id = driver.touchDown({187, 400});
    for (int i = 1; i <= 20; ++i) {
        driver.advance(0.05);
        driver.touchMove(id, {187, 400 - 2.0 * i}); // 40 points per second for a second
    }
    for (int i = 1; i <= 15; ++i) {
        driver.advance(0.01);
        driver.touchMove(id, {187, 360 - 15.0 * i}); // then 1500 points per second
    }
    driver.touchUp(id, {187, 135});
    EXPECT_NEAR(list->releaseVelocity().y, 1500, 60);
}

TEST_F(ScrollDecelerationTest, AFlickIntoAnEndRunsPastItAndSpringsBackOntoIt) {
    list->setContentSize({375, 1000}); // ends at offsets 0 and 400
    struct Case {
        const char* what;
        double start, dy; // dy: the finger's move
        bool bounces;
        double end;
        double speed; // at release
    };
    // Released 100 points from the end at 3000 points per second (it would glide 1500 further),
    // or at the fastest.
    for (Case c : {Case{"the end", 240, -75, true, 400, 3000}, Case{"the top", 160, 75, true, 0, 3000},
                   Case{"the end without bouncing", 240, -75, false, 400, 3000},
                   Case{"the end, flicked hard", 240, -75, true, 400, 8000}}) {
        SCOPED_TRACE(c.what);
        list->bounces = c.bounces;
        list->setContentOffset({0, c.start});
        calls->log.clear();
        // Five moves of 15 points: the last four (60 points) after the drag began.
        flick(c.dy, 5 * 15 / c.speed, 5, 0, 187, c.dy < 0 ? 500 : 100);
        EXPECT_DOUBLE_EQ(list->contentOffset().y, c.dy < 0 ? 300 : 100);
        EXPECT_NEAR(std::abs(list->releaseVelocity().y), c.speed, 1);
        auto seen = untilRest(3);
        ASSERT_FALSE(list->isDecelerating());
        double furthest = c.end;
        for (double y : seen)
            furthest = c.dy < 0 ? std::max(furthest, y) : std::min(furthest, y);
        double past = std::abs(furthest - c.end);
        if (c.bounces) {
            // Past the end by a visible stretch, at most a quarter of the view, and back onto it.
            EXPECT_GT(past, c.speed > 3000 ? 140 : 20);
            EXPECT_LE(past, 150.5);
        } else {
            EXPECT_EQ(past, 0);
        }
        EXPECT_EQ(list->contentOffset().y, c.end);
        EXPECT_EQ(calls->log, kGlide);
    }
}

TEST_F(ScrollDecelerationTest, ContentDraggedPastAnEndSpringsBackOnRelease) {
    driver.pull(*list, 200); // in no time: nothing carries on but the spring
    EXPECT_DOUBLE_EQ(list->contentOffset().y, -90);
    EXPECT_TRUE(list->isDecelerating());
    auto seen = untilRest(2);
    EXPECT_FALSE(list->isDecelerating());
    EXPECT_EQ(list->contentOffset().y, 0);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]);
    // Back within about half a second.
    EXPECT_LE(seen.size(), 40u);
    EXPECT_EQ(calls->log, kGlide);
}

TEST_F(ScrollDecelerationTest, ATouchOnMovingContentStopsItThereAndTapsNoRow) {
    auto rows = std::make_shared<Rows>();
    auto table = std::make_shared<TableView>(gfx::Rect{0, 0, 375, 600}, TableViewStyle::Plain);
    table->dataSource = rows;
    table->setDelegate(std::static_pointer_cast<TableViewDelegate>(rows));
    root->addSubview(table);
    table->reloadData();

    driver.swipe({187, 500}, {187, 300}, 10, 0.1);
    driver.advance(0.3);
    ASSERT_TRUE(table->isDecelerating());
    double held = table->contentOffset().y;
    int id = driver.touchDown({187, 200});
    ASSERT_GE(id, 0);
    EXPECT_FALSE(table->isDecelerating());
    driver.advance(1);
    EXPECT_EQ(table->contentOffset().y, held);
    driver.touchUp(id, {187, 200});
    driver.advance(1);
    EXPECT_TRUE(rows->selected.empty());
    EXPECT_EQ(table->contentOffset().y, held);
    // The next tap, on content at rest, taps its row.
    ASSERT_TRUE(driver.tapAt({187, 200}));
    ASSERT_EQ(rows->selected.size(), 1u);

    // Caught while springing back from past the top, it stays under the finger, then springs back.
    list->removeFromSuperview();
    table->setContentOffset({0, 0});
    driver.pull(*table, 200);
    driver.advance(0.05);
    double caught = table->contentOffset().y;
    ASSERT_LT(caught, -10);
    id = driver.touchDown({187, 300});
    driver.touchMove(id, {187, 300});
    EXPECT_NEAR(table->contentOffset().y, caught, 1e-9);
    driver.touchMove(id, {187, 320}); // 20 further down: 10 past the top
    EXPECT_NEAR(table->contentOffset().y, caught - 10, 1e-9);
    driver.touchUp(id, {187, 320});
    driver.advance(1);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(rows->selected.size(), 1u);
}

TEST_F(ScrollDecelerationTest, ContentPlacedFromCodeEndsTheGlide) {
    flick(-200, 0.1);
    driver.advance(0.2);
    ASSERT_TRUE(list->isDecelerating());
    list->setContentOffset({0, 50});
    EXPECT_FALSE(list->isDecelerating());
    EXPECT_EQ(calls->log, kGlide);
    driver.advance(2);
    EXPECT_EQ(list->contentOffset().y, 50);
}

TEST_F(ScrollDecelerationTest, PagedContentSettlesOnThePageTheDragOrFlickPointsTo) {
    auto pages = std::make_shared<ScrollView>(gfx::Rect{0, 100, 300, 160});
    pages->pagingEnabled = true;
    pages->setContentSize({1500, 160});
    auto pageCalls = std::make_shared<Calls>();
    pages->setDelegate(pageCalls);
    root->addSubview(pages);
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> moves; // (x to move by, seconds it takes)
        double page;
    };
    for (Case c : {Case{"a short slow drag", {{-25, 0.5}}, 1}, Case{"a short flick", {{-25, 0.04}}, 2},
                   Case{"a long slow drag", {{-200, 1}}, 2},
                   Case{"a long drag flicked back", {{-200, 0.5}, {60, 0.05}}, 1},
                   Case{"a flick back", {{25, 0.04}}, 0},
                   Case{"a flick across several pages turns one", {{-700, 0.2}}, 2}}) {
        SCOPED_TRACE(c.what);
        pages->setContentOffset({300, 0});
        pageCalls->log.clear();
        gfx::Point at{250, 180};
        int id = driver.touchDown(at);
        for (auto [dx, seconds] : c.moves)
            for (int i = 0; i < 10; ++i) {
                driver.advance(seconds / 10);
                at.x += dx / 10;
                driver.touchMove(id, at);
            }
        driver.touchUp(id, at);
        driver.advance(1);
        EXPECT_FALSE(pages->isDecelerating());
        EXPECT_EQ(pages->contentOffset().x, c.page * 300);
        EXPECT_EQ(pageCalls->log, kGlide);
    }
}
