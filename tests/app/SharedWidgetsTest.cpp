// The segment bar and the progress ring that the product and investment lists share: what a person
// sees after tapping a title, what the list screen hears through the delegate, and what the ring
// draws and writes in its centre.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BaseViewController.h"
#include "CustomSegment.h"
#include "WCRedCicle.h"
#include "ui/Button.h"
#include "ui/ProgressHUD.h"
#include "ui/Renderer.h"
#include "ui/UiDriver.h"

namespace {

class Listener : public CustomSegmentDelegate {
public:
    void customSegment(CustomSegment&, int64_t index) override { heard.push_back(index); }
    std::vector<int64_t> heard;
};

class SegmentTest : public ::testing::Test {
protected:
    testsupport::ManualClockScope clock;
    std::shared_ptr<ui::View> root = std::make_shared<ui::View>(gfx::Rect{0, 0, 375, 667});
    testsupport::UiDriver driver{root};
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();

    std::shared_ptr<CustomSegment> make(const std::vector<std::string>& titles) {
        auto segment = CustomSegment::initWithBtnTitles(titles, gfx::Color::rgb(19, 184, 245),
                                                        gfx::Color::rgb(102, 102, 102), "progressSelectIndex",
                                                        gfx::Rect{0, 0, 375, 34});
        root->addSubview(segment);
        segment->setDelegate(listener);
        return segment;
    }
};

// A failure with no words (an answer dropped because its session ended) shows no empty toast.
TEST_F(SegmentTest, AToastWithoutWordsIsNotShown) {
    BaseViewController::showMessageOnView(root, "");
    EXPECT_TRUE(driver.findAll<ui::ProgressHUD>().empty());
    BaseViewController::showMessageOnView(root, "网络连接已断开");
    EXPECT_EQ(driver.findAll<ui::ProgressHUD>().size(), 1u);
}

TEST_F(SegmentTest, EqualButtonsAndTheFirstSelectedSilently) {
    auto segment = make({"项目", "转让", "其他"});
    ASSERT_EQ(segment->arrBtn.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(segment->arrBtn[i]->frame().width(), 125);
        EXPECT_DOUBLE_EQ(segment->arrBtn[i]->frame().x(), 125.0 * double(i));
        EXPECT_EQ(segment->arrBtn[i]->tag, int(i));
    }
    EXPECT_EQ(segment->selectIndex(), 0);
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_EQ(segment->arrBtn[0]->currentTitleColor(), gfx::Color::rgb(19, 184, 245));
    EXPECT_EQ(segment->arrBtn[1]->currentTitleColor(), gfx::Color::rgb(102, 102, 102));
    // The indicator: one point high, a screen width / n wide, under the first title.
    EXPECT_DOUBLE_EQ(segment->vSelectFlag->frame().height(), 1);
    EXPECT_DOUBLE_EQ(segment->vSelectFlag->frame().width(), 125);
    EXPECT_DOUBLE_EQ(segment->vSelectFlag->center().x, 62.5);
    EXPECT_DOUBLE_EQ(segment->vSelectFlag->center().y, 33.5);
}

TEST_F(SegmentTest, TapsAndCallsReachTheDelegateOutOfRangeIsIgnored) {
    auto segment = make({"全部", "票据", "保理"});
    // A tap on the selected title says nothing; a tap on another selects it.
    ASSERT_TRUE(driver.tapText("全部"));
    EXPECT_TRUE(listener->heard.empty());
    ASSERT_TRUE(driver.tapText("保理"));
    EXPECT_EQ(listener->heard, std::vector<int64_t>{2});
    EXPECT_EQ(segment->arrBtn[2]->currentTitleColor(), gfx::Color::rgb(19, 184, 245));
    EXPECT_EQ(segment->arrBtn[0]->currentTitleColor(), gfx::Color::rgb(102, 102, 102));
    // The indicator slides under the new title in 0.2 s.
    driver.advance(0.25);
    EXPECT_DOUBLE_EQ(segment->vSelectFlag->presentationFrame().center().x, 312.5);

    // Code that sets the same index is heard again (the list screens reload through it).
    segment->setSelectIndex(2);
    EXPECT_EQ(listener->heard, (std::vector<int64_t>{2, 2}));
    for (int64_t bad : {3, -1, 100}) {
        segment->setSelectIndex(bad);
        EXPECT_EQ(segment->selectIndex(), 2) << bad;
    }
    EXPECT_EQ(listener->heard.size(), 2u);
}

TEST_F(SegmentTest, WithoutTitlesAnEmptyWhiteBar) {
    auto segment = make({});
    EXPECT_TRUE(segment->arrBtn.empty());
    EXPECT_EQ(segment->backgroundColor, gfx::Color::white());
    segment->setSelectIndex(0);
    EXPECT_TRUE(listener->heard.empty());
}

// The ring on a white page, drawn four pixels to the point once its 0.8 s stroke has run.
class RingTest : public ::testing::Test {
protected:
    testsupport::ManualClockScope clock;
    std::shared_ptr<ui::View> page = std::make_shared<ui::View>(gfx::Rect{0, 0, 60, 60});
    std::shared_ptr<WCRedCicle> ring = std::make_shared<WCRedCicle>(gfx::Rect{5, 5, 50, 50});
    testsupport::UiDriver driver{page};
    void SetUp() override {
        page->setBackgroundColor(gfx::Color::white());
        page->addSubview(ring);
    }
    // The colour on the ring's line at `degrees` clockwise from the top.
    gfx::Color onRing(const gfx::Image& image, double degrees) const {
        const double r = 24.4, a = (degrees - 90) * 3.14159265358979 / 180;
        const double x = 5 + 25 + r * std::cos(a), y = 5 + 25 + r * std::sin(a);
        return image.pixel(int(x * 4), int(y * 4));
    }
};

TEST_F(RingTest, PercentWithoutTextDrawsTheArcClockwiseFromTheTop) {
    ring->showRedCircleWithPercent(0.456, "");
    EXPECT_EQ(ring->centerLabel->text, "46%");
    ASSERT_EQ(ring->centerLabel->runs.size(), 1u);
    EXPECT_EQ(ring->centerLabel->runs[0].length, 2u);
    EXPECT_EQ(ring->centerLabel->runs[0].color, WCRedCicle::digitsColor());
    EXPECT_TRUE(ring->redLayer->animationForKey("strokeEnd"));

    driver.advance(0.9);
    auto image = ui::Renderer::render(*page, 4);
    ASSERT_TRUE(image);
    // Red up to 0.456 of the turn (164°), the pale track beyond it.
    for (double deg : {5.0, 90.0, 160.0})
        EXPECT_LT(onRing(*image, deg).g, 0.45) << deg;
    for (double deg : {175.0, 270.0, 350.0})
        EXPECT_GT(onRing(*image, deg).g, 0.5) << deg;
}

TEST_F(RingTest, StatusWordTakesTheArcRedAndKeepsItsFont) {
    ring->showRedCircleWithPercent(1.0, "已满标");
    EXPECT_EQ(ring->centerLabel->text, "已满标");
    EXPECT_TRUE(ring->centerLabel->runs.empty());
    EXPECT_EQ(ring->centerLabel->textColor, WCRedCicle::arcColor());
    EXPECT_EQ(ring->centerLabel->font.pointSize, 13);
    // A later percentage keeps the word's font and colour; a new arc replaces the old one.
    ring->showRedCircleWithPercent(0, "");
    EXPECT_EQ(ring->centerLabel->text, "0%");
    EXPECT_EQ(ring->centerLabel->font.pointSize, 13);
    driver.advance(0.9);
    auto image = ui::Renderer::render(*page, 4);
    EXPECT_GT(onRing(*image, 90).g, 0.5);
}

TEST_F(RingTest, TheCentreTextStaysInsideTheRing) {
    // The widest texts the rows put in the centre, in the fonts they use; nothing of them may reach
    // the track (no arc is drawn at 0, so any strong red near the track is text).
    struct Case {
        const char* text;
        double size;
    };
    for (const Case& c : {Case{"100.00%", 13}, Case{"82.40%", 13}, Case{"100.00%", 11}, Case{"转让成功", 10},
                          Case{"已满标", 13}}) {
        ring->showRedCircleWithPercent(0, "%");
        ring->centerLabel->setText(c.text);
        ring->centerLabel->font = gfx::Font::systemFont(c.size);
        driver.advance(0.9);
        auto image = ui::Renderer::render(*page, 4);
        ASSERT_TRUE(image);
        int inked = 0, nearTrack = 0;
        for (int py = 0; py < 240; ++py) {
            for (int px = 0; px < 240; ++px) {
                const double dx = px / 4.0 - 30, dy = py / 4.0 - 30, r = std::hypot(dx, dy);
                const bool ink = image->pixel(px, py).g < 0.55;
                if (ink && r < 21) ++inked;
                if (ink && r >= 21 && r < 23.3) ++nearTrack;
            }
        }
        EXPECT_GT(inked, 40) << c.text;    // the text is there, not cut away
        EXPECT_EQ(nearTrack, 0) << c.text; // and keeps clear of the track
        // The label keeps the font it was given; only its drawing is smaller.
        EXPECT_EQ(ring->centerLabel->font.pointSize, c.size);
    }
}

} // namespace
