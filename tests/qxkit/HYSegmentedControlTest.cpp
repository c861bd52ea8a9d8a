// The segmented title bar as a finger uses it: taps select a title, move the underline (after the
// bar scrolled, when it scrolls) and tell the delegate; selection from code; the titles replaced.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QXUI/HYSegmentedControl.h"
#include "base/Settings.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/UiDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

class Recorder : public HYSegmentedControlDelegate {
public:
    void hySegmentedControlSelectAtIndex(int64_t index) override { indices.push_back(index); }
    std::vector<int64_t> indices;
};

class HYSegmentedControlTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (auto alert = ui::AlertView::current()) alert->dismissWithClickedButtonIndex(0, false);
        window.reset();
        ui::Application::shared().reset();
        clock.reset();
        base::Settings::shared().clearOverrides();
        ui::Screen::main().reload();
    }

    // A bar of `titles` at the top of a window `screenWidth` points wide.
    std::shared_ptr<HYSegmentedControl> make(double screenWidth, const std::vector<std::string>& titles) {
        base::Settings::shared().setOverride("screenWidth", screenWidth);
        ui::Screen::main().reload();
        clock.reset();
        clock = std::make_unique<testsupport::ManualClockScope>();
        ui::Application::shared().reset();
        window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        auto bar = HYSegmentedControl::initWithOriginY(0, titles, recorder, 33, gfx::Color::rgb(19, 184, 245),
                                                       gfx::Color::grey(102));
        window->rootViewController()->view()->addSubview(bar);
        driver.setRoot(window);
        driver.settle();
        return bar;
    }

    std::vector<int> selected(const HYSegmentedControl& bar) const {
        std::vector<int> out;
        for (size_t i = 0; i < bar.array4Btn.size(); ++i)
            if (bar.array4Btn[i]->isSelected()) out.push_back(int(i));
        return out;
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::unique_ptr<testsupport::ManualClockScope> clock;
    std::shared_ptr<ui::Window> window;
    testsupport::UiDriver driver;
};

TEST_F(HYSegmentedControlTest, ThreeTitlesShareTheWidthAndATapMovesTheUnderlineWithoutScrolling) {
    auto bar = make(375, {"全部", "未读", "已读"});
    ASSERT_EQ(bar->array4Btn.size(), 3u);
    EXPECT_EQ(bar->frame(), (gfx::Rect{0, 0, 375, 33}));
    EXPECT_EQ(bar->array4Btn[2]->frame(), (gfx::Rect{250, 0, 125, 33}));
    EXPECT_EQ(bar->array4Btn[2]->tag, 1002);
    EXPECT_EQ(bar->bottomLineView->frame(), (gfx::Rect{5, 32, 115, 1}));
    EXPECT_EQ(selected(*bar), std::vector<int>{0});
    EXPECT_TRUE(recorder->indices.empty());

    ASSERT_TRUE(driver.tapText("已读"));
    // The delegate hears at once; the underline slides over 0.2 s; the bar never scrolls.
    EXPECT_EQ(recorder->indices, std::vector<int64_t>{2});
    EXPECT_EQ(selected(*bar), std::vector<int>{2});
    EXPECT_TRUE(bar->bottomLineView->isAnimating());
    driver.advance(0.25);
    EXPECT_FALSE(bar->bottomLineView->isAnimating());
    EXPECT_EQ(bar->bottomLineView->frame(), (gfx::Rect{255, 32, 115, 1}));
    EXPECT_EQ(bar->scrollView->contentOffset().x, 0);
    EXPECT_EQ(bar->array4Btn[2]->currentTitleColor(), gfx::Color::rgb(19, 184, 245));
    EXPECT_EQ(bar->array4Btn[0]->currentTitleColor(), gfx::Color::grey(102));

    // The selected title again: the same report again.
    ASSERT_TRUE(driver.tapText("已读"));
    EXPECT_EQ(recorder->indices, (std::vector<int64_t>{2, 2}));
    EXPECT_EQ(selected(*bar), std::vector<int>{2});
}

TEST_F(HYSegmentedControlTest, SixTitlesOnANarrowScreenScrollTheTappedTitleIntoViewThenMoveTheUnderline) {
    struct Case {
        int tap;
        double offset;
    };
    // Item width 80, content 480: the offset keeps four items in view.
    for (Case c : {Case{3, 120}, Case{4, 160}, Case{5, 160}, Case{2, 40}, Case{1, 0}, Case{0, 0}}) {
        SCOPED_TRACE("title " + std::to_string(c.tap));
        auto bar = make(320, {"一", "二", "三", "四", "五", "六"});
        EXPECT_EQ(bar->scrollView->contentSize(), (gfx::Size{480, 33}));
        // Start from a title at the other end, so that the bar and the underline have to move.
        bar->changeSegmentedControlWithIndex(c.tap >= 2 ? 0 : 5);
        driver.advance(0.6);
        gfx::Rect before = bar->bottomLineView->frame();
        recorder->indices.clear();
        bar->changeSegmentedControlWithIndex(c.tap);
        EXPECT_EQ(recorder->indices, std::vector<int64_t>{c.tap});
        // The underline waits for the scroll.
        driver.advance(0.15);
        EXPECT_EQ(bar->bottomLineView->frame(), before);
        driver.advance(0.2);
        EXPECT_EQ(bar->scrollView->contentOffset().x, c.offset);
        driver.advance(0.25);
        EXPECT_EQ(bar->bottomLineView->frame().x(), 80.0 * c.tap + 5);
        EXPECT_EQ(selected(*bar), std::vector<int>{c.tap});
        TearDown();
    }
}

TEST_F(HYSegmentedControlTest, AnIndexOutOfRangeShowsTheAlertAndChangesNothing) {
    auto bar = make(375, {"全部", "未读", "已读"});
    bar->changeSegmentedControlWithIndex(1);
    driver.advance(0.3);
    recorder->indices.clear();
    for (int64_t index : {int64_t(3), int64_t(-1)}) {
        bar->changeSegmentedControlWithIndex(index);
        driver.advance(0.3);
        auto alert = ui::AlertView::current();
        ASSERT_TRUE(alert) << index;
        EXPECT_EQ(alert->title, "提示");
        EXPECT_EQ(alert->message, "index 超出范围");
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "ok");
        alert->dismissWithClickedButtonIndex(0, false);
        driver.advance(0.5);
        EXPECT_EQ(selected(*bar), std::vector<int>{1});
        EXPECT_TRUE(recorder->indices.empty());
    }
}

TEST_F(HYSegmentedControlTest, AGoneDelegateIsNotToldAndAnEmptyBarTakesTapsAndNewTitles) {
    auto bar = make(375, {"全部", "未读", "已读"});
    recorder.reset();
    ASSERT_TRUE(driver.tapText("未读"));
    EXPECT_EQ(selected(*bar), std::vector<int>{1});

    recorder = std::make_shared<Recorder>();
    auto empty = make(375, {});
    EXPECT_TRUE(empty->array4Btn.empty());
    EXPECT_EQ(empty->scrollView->contentSize().width, 0);
    driver.tapAt({100, 16});
    empty->changeSegmentedControlWithIndex(0);
    driver.advance(0.3);
    EXPECT_TRUE(ui::AlertView::current());
    EXPECT_TRUE(recorder->indices.empty());

    // New titles: one button each, the first selected, the underline under it; nobody is told.
    empty->setArrTitles({});
    EXPECT_TRUE(empty->array4Btn.empty());
    empty->setArrTitles({"甲", "乙"});
    ASSERT_EQ(empty->array4Btn.size(), 2u);
    EXPECT_EQ(selected(*empty), std::vector<int>{0});
    EXPECT_EQ(empty->array4Btn[1]->frame(), (gfx::Rect{187.5, 0, 187.5, 33}));
    EXPECT_EQ(empty->bottomLineView->frame(), (gfx::Rect{5, 32, 177.5, 1}));
    EXPECT_TRUE(recorder->indices.empty());
}

// A button of titles since replaced is no longer the bar's: its action (a tap that was on its way
// when the titles changed) selects nothing and tells nobody.
TEST_F(HYSegmentedControlTest, AButtonOfReplacedTitlesSelectsNothingAndTellsNobody) {
    auto bar = make(375, {"全部", "未读", "已读"});
    auto replaced = bar->array4Btn[2];
    bar->setArrTitles({"甲", "乙"});
    recorder->indices.clear();
    bar->segmentedControlChange(*replaced);
    driver.advance(0.3);
    EXPECT_EQ(selected(*bar), std::vector<int>{0});
    EXPECT_EQ(bar->bottomLineView->frame(), (gfx::Rect{5, 32, 177.5, 1}));
    EXPECT_TRUE(recorder->indices.empty());
}

} // namespace
