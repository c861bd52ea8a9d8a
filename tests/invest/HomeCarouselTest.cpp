// The banner carousel on its own, on the manual clock: the loop over three images with its dots,
// one image, taps on every position, drags forward and back, an empty list, a zero width, and a
// carousel that is stopped or let go. Then the two home rows with their figures.
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <vector>

#include "AppImages.h"
#include "HomeBidDetailCell.h"
#include "HomeBidListCell.h"
#include "WCRedCicle.h"
#include "ZLImageViewDisplayView.h"
#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "ui/ImageView.h"
#include "ui/PageControl.h"
#include "ui/UiDriver.h"

namespace {

constexpr double kWidth = 320;
constexpr double kHeight = 160;

class CarouselTest : public ::testing::Test {
protected:
    testsupport::ManualClockScope clock;
    std::shared_ptr<ui::View> root = std::make_shared<ui::View>(gfx::Rect{0, 0, kWidth, 400});
    testsupport::UiDriver driver{root};
    std::shared_ptr<ZLImageViewDisplayView> carousel;
    std::vector<int64_t> taps;

    void make(const std::vector<std::string>& images, double width = kWidth) {
        carousel = ZLImageViewDisplayView::zlImageViewDisplayViewWithFrame({0, 0, width, kHeight}, images);
        root->addSubview(carousel);
    }
    static double now() { return base::RunLoop::main().now(); }
    // Moves the clock on to `t` seconds after the start.
    void at(double t) { driver.advance(t - now()); }
    int dot() const { return carousel->imageViewPageControl->currentPage(); }
    // The strip position shown (its offset in image widths).
    double position() const { return carousel->mainScrollView->contentOffset().x / kWidth; }
    // A finger dragging the strip by `dx` (negative: on to the next image) and lifting it; returns
    // when the strip has come to rest at `position` (the time it did).
    double drag(double dx, double restsAt) {
        carousel->mainScrollView->drag({dx, 0});
        for (int i = 0; i < 100 && position() != restsAt; ++i)
            driver.advance(0.005);
        // The end of the drag is told on the frame that puts the strip in place, or the next one.
        driver.advance(1.0 / 60);
        EXPECT_EQ(position(), restsAt);
        return now();
    }
    void tapInCarousel() { driver.tapAt({kWidth / 2, kHeight / 2}); }
};

TEST_F(CarouselTest, ThreeImagesLoopForwardOneTickApart) {
    make({"a", "b", "c"});
    EXPECT_EQ(carousel->imageViewPageControl->numberOfPages(), 3);
    EXPECT_EQ(carousel->positions(), 4);
    EXPECT_EQ(carousel->imageViews.size(), 3u);
    EXPECT_EQ(dot(), 0);
    EXPECT_EQ(position(), 1);
    // Dots 1, 2, 0, 1 one tick (3.0 s) apart. After the last image the strip stands on its copy
    // at position 0, so the tick after it scrolls forward to position 1, never backwards.
    struct Tick {
        int dot;
        double positionAfter;
    };
    const std::vector<Tick> ticks = {{1, 2}, {2, 0}, {0, 1}, {1, 2}};
    double t = 0;
    for (const auto& tick : ticks) {
        t += 3.0;
        at(t - 0.05);
        const int before = dot();
        at(t + 0.01);
        EXPECT_NE(dot(), before) << "at " << t;
        EXPECT_EQ(dot(), tick.dot) << "at " << t;
        at(t + 0.3);
        EXPECT_TRUE(carousel->mainScrollView->isAnimating());
        at(t + 0.8);
        EXPECT_EQ(position(), tick.positionAfter) << "at " << t;
    }
    // Position 0 and position 3 both show the last address.
    EXPECT_EQ(carousel->addressAt(0), "c");
    EXPECT_EQ(carousel->addressAt(3), "c");
    ASSERT_TRUE(carousel->imageViewAt(3));
    EXPECT_EQ(carousel->imageViewAt(3)->imageURL(), "c");
    at(t + 3.8);
    ASSERT_EQ(position(), 0);
    ASSERT_TRUE(carousel->imageViewAt(0));
    EXPECT_EQ(carousel->imageViewAt(0)->imageURL(), "c");
}

// A strip of many images keeps three image views and three tap areas, which follow it: the
// position shown and its neighbours always have a view with their own image, and a tap there
// reports the image's index.
TEST_F(CarouselTest, ALongStripKeepsOnlyTheViewsItShows) {
    std::vector<std::string> images;
    for (int i = 1; i <= 200000; ++i)
        images.push_back("image-" + std::to_string(i));
    make(images);
    carousel->addTapEventForImageWithBlock([this](int64_t i) { taps.push_back(i); });
    EXPECT_EQ(carousel->positions(), 200001);
    EXPECT_EQ(carousel->imageViews.size(), 3u);
    EXPECT_EQ(carousel->mainScrollView->subviews().size(), 6u);
    // The pictures beside the one in view are asked for a moment later.
    driver.advance(ZLImageViewDisplayView::kNeighboursAfter);
    auto shows = [&](int64_t k) {
        auto view = carousel->imageViewAt(k);
        return view && view->imageURL() == carousel->addressAt(k) &&
               view->frame() == gfx::Rect{double(k) * kWidth, 0, kWidth, kHeight};
    };
    EXPECT_TRUE(shows(0) && shows(1) && shows(2));
    // Two ticks on: positions 2 to 4 have the views.
    at(6.8);
    ASSERT_EQ(position(), 3);
    EXPECT_TRUE(shows(2) && shows(3) && shows(4));
    EXPECT_FALSE(carousel->imageViewAt(0));
    tapInCarousel();
    // A drag back by one image: the view of the image before it is there again.
    drag(kWidth * 0.6, 2);
    EXPECT_TRUE(shows(1) && shows(2) && shows(3));
    tapInCarousel();
    // Far along the strip (as if many ticks had passed), then on by a tick.
    carousel->mainScrollView->setContentOffset({kWidth * 150000, 0});
    EXPECT_TRUE(shows(149999) && shows(150000) && shows(150001));
    tapInCarousel();
    EXPECT_EQ(taps, (std::vector<int64_t>{3, 2, 150000}));
    EXPECT_EQ(carousel->imageViews.size(), 3u);
    EXPECT_EQ(carousel->mainScrollView->subviews().size(), 6u);
}

// A carousel over records reads the address of a record only when a view stands on its position
// (the picture in view at once, those beside it later, the three again as they move on a tick),
// never the whole list; a record without an address shows the placeholder.
TEST_F(CarouselTest, ACarouselOverRecordsReadsOnlyThePositionsItShows) {
    auto records = std::make_shared<base::RecordList>();
    for (int i = 1; i <= 100000; ++i)
        records->push_back(base::Value{{"bannerUrl", "banner-" + std::to_string(i)}, {"linkUrl", "x"}});
    records->push_back(base::Value{{"title", "no address"}});
    carousel = ZLImageViewDisplayView::zlImageViewDisplayViewWithFrame({0, 0, kWidth, kHeight},
                                                                       CarouselImages(records, "bannerUrl"));
    root->addSubview(carousel);
    const auto& shown = carousel->imageViewArray;
    EXPECT_EQ(shown.size(), 100001u);
    EXPECT_EQ(shown.reads(), 1u);
    EXPECT_EQ(carousel->imageViewAt(1)->imageURL(), "banner-1");
    at(ZLImageViewDisplayView::kNeighboursAfter);
    EXPECT_EQ(shown.reads(), 3u);
    EXPECT_EQ(carousel->imageViewAt(0)->imageURL(), ""); // the last record: no address
    EXPECT_EQ(carousel->imageViewAt(2)->imageURL(), "banner-2");
    at(3.8);
    EXPECT_EQ(position(), 2);
    EXPECT_EQ(shown.reads(), 6u); // the three views moved on by one position
    EXPECT_EQ(carousel->imageViewAt(3)->imageURL(), "banner-3");
    // Read directly: past the end is "" and reads nothing.
    EXPECT_EQ(shown[1], "banner-2");
    EXPECT_EQ(shown[100001], "");
    EXPECT_EQ(shown.reads(), 7u);
}

// The picture in view is asked for at once; those beside it once the carousel has stood for
// kNeighboursAfter, or as soon as the strip moves: a first frame waits for one picture only.
TEST_F(CarouselTest, PicturesBesideTheOneInViewAreAskedForLater) {
    const auto placeholder = AppImages::named(ZLImageViewDisplayView::kPlaceholderImage);
    for (bool moves : {false, true}) {
        make({"a", "b", "c"});
        ASSERT_TRUE(carousel->imageViewAt(0) && carousel->imageViewAt(1) && carousel->imageViewAt(2));
        auto asked = [&] {
            return carousel->imageViewAt(0)->imageURL() + "," + carousel->imageViewAt(1)->imageURL() + "," +
                   carousel->imageViewAt(2)->imageURL();
        };
        EXPECT_EQ(asked(), ",a,") << moves;
        EXPECT_EQ(carousel->imageViewAt(0)->shownImage(), placeholder) << moves;
        EXPECT_EQ(carousel->imageViewAt(2)->shownImage(), placeholder) << moves;
        if (moves) {
            carousel->mainScrollView->setContentOffset({kWidth * 1.2, 0});
        } else {
            driver.advance(ZLImageViewDisplayView::kNeighboursAfter - 0.01);
            EXPECT_EQ(asked(), ",a,");
            driver.advance(0.02);
        }
        EXPECT_EQ(asked(), "c,a,b") << moves;
        carousel->removeFromSuperview();
    }
}

TEST_F(CarouselTest, OneImageMovesNothingVisibleAndTapsReportIndexes) {
    make({"only"});
    carousel->addTapEventForImageWithBlock([this](int64_t i) { taps.push_back(i); });
    // A second block is ignored.
    carousel->addTapEventForImageWithBlock([this](int64_t) { taps.push_back(-1); });
    at(3.8);
    EXPECT_EQ(dot(), 0);
    EXPECT_EQ(position(), 0); // the copy at position 0: the same image
    tapInCarousel();
    at(6.8);
    EXPECT_EQ(position(), 0);
    tapInCarousel();
    EXPECT_EQ(taps, (std::vector<int64_t>{1, 1}));

    // Three images: the copy of the last one at position 0 reports 3.
    taps.clear();
    carousel->stop();
    carousel->removeFromSuperview();
    make({"a", "b", "c"});
    carousel->addTapEventForImageWithBlock([this](int64_t i) { taps.push_back(i); });
    const double start = now();
    tapInCarousel();
    at(start + 3.8);
    tapInCarousel();
    at(start + 6.8);
    ASSERT_EQ(position(), 0);
    tapInCarousel();
    EXPECT_EQ(taps, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(CarouselTest, DragsForwardAndBack) {
    make({"a", "b", "c"});
    carousel->scrollInterval = 2.0;
    carousel->animationInterVale = 0.6;
    // A drag from the first image back onto position 0 shows the last image and its dot at once.
    at(1.0);
    drag(kWidth * 0.6, 3);
    EXPECT_EQ(dot(), 2);
    // A drag back to an image but the first leaves the count and the dot as they were.
    drag(kWidth * 0.6, 2);
    EXPECT_EQ(dot(), 2);
    // The timer kept its schedule: at 3.0 the strip goes on from the last image to the first.
    at(2.95);
    EXPECT_EQ(dot(), 2);
    at(3.0 + 0.7);
    EXPECT_EQ(dot(), 0);
    EXPECT_EQ(position(), 1);

    // A forward drag by one image: the next tick comes 1.4 s (2.0 − 0.6) after it, not at 6.0,
    // and moves on from the image reached.
    at(4.0);
    const double dragEnd = drag(-kWidth * 0.6, 2);
    EXPECT_EQ(dot(), 1);
    at(dragEnd + 1.35);
    EXPECT_EQ(dot(), 1);
    at(dragEnd + 1.45);
    EXPECT_EQ(dot(), 2);
    // From then on the period is the one fixed at creation, 3.0 s.
    at(dragEnd + 1.4 + 2.95);
    EXPECT_EQ(dot(), 2);
    at(dragEnd + 1.4 + 3.05);
    EXPECT_EQ(dot(), 0);
}

TEST_F(CarouselTest, AFlickTurnsToTheNeighbourAndAFingerOnTheMovingStripTapsNothing) {
    make({"a", "b", "c"});
    carousel->addTapEventForImageWithBlock([this](int64_t i) { taps.push_back(i); });
    at(0.5);
    // 25 points to the left in 0.04 s: a flick, though a drag that short would fall back.
    gfx::Point finger{200, kHeight / 2};
    int id = driver.touchDown(finger);
    for (int i = 0; i < 10; ++i) {
        driver.advance(0.004);
        finger.x -= 2.5;
        driver.touchMove(id, finger);
    }
    driver.touchUp(id, finger);
    EXPECT_TRUE(carousel->mainScrollView->isDecelerating());
    // A finger on the strip while it moves holds it; lifted, the strip settles on the nearer image
    // and no banner opens.
    driver.advance(0.15);
    double held = position();
    EXPECT_GT(held, 1.5);
    EXPECT_LT(held, 2);
    id = driver.touchDown({kWidth / 2, kHeight / 2});
    driver.advance(0.2);
    EXPECT_EQ(position(), held);
    driver.touchUp(id, {kWidth / 2, kHeight / 2});
    driver.advance(0.5);
    EXPECT_EQ(position(), 2);
    EXPECT_EQ(dot(), 1);
    EXPECT_TRUE(taps.empty());
    // At rest, a tap opens the banner shown.
    tapInCarousel();
    EXPECT_EQ(taps, (std::vector<int64_t>{2}));
}

TEST_F(CarouselTest, ManyBannersKeepTheirDotsWithinTheBanner) {
    make(std::vector<std::string>(60, "1"));
    auto dots = carousel->imageViewPageControl;
    // The dots alone, drawn over nothing: every painted pixel is a dot.
    testsupport::UiDriver control(dots);
    auto runs = [&](int page) {
        dots->setCurrentPage(page);
        auto image = control.render();
        std::vector<std::pair<int, int>> found; // first and last pixel of each dot on the middle row
        const int y = image->height() / 2;
        for (int x = 0; x < image->width(); ++x) {
            if (image->pixel(x, y).a < 0.5) continue;
            if (found.empty() || found.back().second != x - 1)
                found.emplace_back(x, x);
            else
                found.back().second = x;
        }
        return found;
    };
    for (int page : {0, 30, 59}) {
        SCOPED_TRACE(page);
        auto found = runs(page);
        // As many dots as fit with a dot's spacing free at each side (19 in 320 points), all of
        // them inside the banner.
        ASSERT_EQ(found.size(), 19u);
        EXPECT_GE(found.front().first, 9 * 2 - 1);
        EXPECT_LE(found.back().second, int(kWidth - 9) * 2 + 1);
        // The current page's dot is among them, in the current dot's colour.
        auto image = control.render();
        int current = 0;
        for (auto [a, b] : found) {
            gfx::Color c = image->pixel((a + b) / 2, image->height() / 2);
            if (std::abs(c.g - 129 / 255.0) < 0.02) ++current;
        }
        EXPECT_EQ(current, 1);
    }
    // Few banners: every dot, centred as before.
    make({"a", "b", "c"});
    testsupport::UiDriver three(carousel->imageViewPageControl);
    auto image = three.render();
    int dotsSeen = 0;
    for (int x = 1; x < image->width(); ++x)
        if (image->pixel(x, image->height() / 2).a >= 0.5 && image->pixel(x - 1, image->height() / 2).a < 0.5)
            ++dotsSeen;
    EXPECT_EQ(dotsSeen, 3);

    make(std::vector<std::string>(60, "1"));
    std::error_code ec;
    std::filesystem::create_directories(BREVANTO_SHOTS_DIR, ec);
    carousel->imageViewPageControl->setCurrentPage(40);
    testsupport::UiDriver whole(carousel);
    if (!ec) whole.screenshot(std::string(BREVANTO_SHOTS_DIR) + "/carousel-many-banners.png");
}

TEST_F(CarouselTest, EmptyListZeroWidthAndStoppedOrReleasedCarousels) {
    // No address: one placeholder position, no dots, no timer.
    make({});
    EXPECT_EQ(carousel->imageViews.size(), 1u);
    EXPECT_EQ(carousel->imageViews[0]->shownImage(),
              AppImages::named(ZLImageViewDisplayView::kPlaceholderImage));
    EXPECT_EQ(carousel->imageViewPageControl->numberOfPages(), 0);
    EXPECT_FALSE(carousel->isRunning());
    carousel->addTapEventForImageWithBlock([this](int64_t i) { taps.push_back(i); });
    tapInCarousel();
    carousel->scrollViewDidEndDecelerating(*carousel->mainScrollView);
    EXPECT_TRUE(taps.empty());

    // A zero width never divides: the end of a drag changes nothing.
    make({"a", "b"}, 0);
    carousel->scrollViewDidEndDecelerating(*carousel->mainScrollView);
    EXPECT_EQ(carousel->currentPage, 1);

    // An address that loads nothing keeps the placeholder.
    make({"1"});
    EXPECT_EQ(carousel->imageViews[1]->shownImage(),
              AppImages::named(ZLImageViewDisplayView::kPlaceholderImage));

    // Stopped: it stays where it is.
    make({"a", "b", "c"});
    carousel->stop();
    EXPECT_FALSE(carousel->isRunning());
    driver.advance(10);
    EXPECT_EQ(dot(), 0);
    EXPECT_EQ(position(), 1);

    // Let go by its owner: the timer does not keep it alive.
    make({"a", "b", "c"});
    std::weak_ptr<ZLImageViewDisplayView> weak = carousel;
    carousel->removeFromSuperview();
    carousel.reset();
    EXPECT_TRUE(weak.expired());
    driver.advance(10);
}

// The home rows on their own.
class HomeRowTest : public ::testing::Test {
protected:
    testsupport::ManualClockScope clock;

    static double arc(const WCRedCicle& ring) {
        const auto& elements = ring.redPath.elements();
        if (elements.empty()) return 0;
        return (elements.back().end - elements.back().start) / (2 * std::numbers::pi);
    }
};

TEST_F(HomeRowTest, FiguresOfAProductRow) {
    struct Case {
        base::Value record;
        const char* rate;
        const char* term;
        const char* scale;
        const char* centre;
    };
    const std::vector<Case> cases = {
        {{{"rate", "10"},
          {"borrowTimeLimit", "6"},
          {"isday", "2"},
          {"borrowSum", "8000"},
          {"tenderProgressRate", "45.5"}},
         "10.0%",
         "6个月",
         "0.80万",
         "45.5%"},
        {{{"rate", "9.5"},
          {"borrowTimeLimit", "30"},
          {"isday", "1"},
          {"borrowSum", "10050"},
          {"tenderProgressRate", "100"},
          {"borrowStatus", "已满标"}},
         "9.50%",
         "30天",
         "1.01万",
         "已满标"},
        {{{"rate", "9.99"},
          {"borrowTimeLimit", "15"},
          {"isDay", "2"},
          {"borrowSum", "1234567.89"},
          {"tenderProgressRate", "99.999"},
          {"borrowStatus", "已满标"}},
         "9.99%",
         "15天",
         "123.46万",
         "99.999%"},
        {{{"rate", "12"},
          {"borrowTimeLimit", "3"},
          {"isday", "2"},
          {"borrowSum", "300000.00"},
          {"tenderProgressRate", "0"}},
         "12.0%",
         "3个月",
         "30.00万",
         "0%"},
    };
    auto cell = std::make_shared<HomeBidDetailCell>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        cell->setConfigHomeBidListCellWith(c.record, {0, 0});
        EXPECT_EQ(cell->lblRateValues->text, c.rate);
        EXPECT_EQ(cell->lblTermValue->text, c.term);
        EXPECT_EQ(cell->lblScaleValue->text, c.scale);
        EXPECT_EQ(cell->vCircle->centerLabel->text, c.centre);
        EXPECT_NEAR(arc(*cell->vCircle), base::floatValue(c.record, "tenderProgressRate") / 100.0, 1e-6);
        // Only the "%" is grey and small; the number keeps the red 30 points.
        ASSERT_EQ(cell->lblRateValues->runs.size(), 2u);
        const size_t last = base::utf16::length(c.rate) - 1;
        for (const auto& run : cell->lblRateValues->runs) {
            EXPECT_EQ(run.location, last);
            EXPECT_EQ(run.length, 1u);
        }
        EXPECT_EQ(cell->lblRateValues->font.pointSize, 30);
    }
    EXPECT_EQ(cell->lblRateTitle->text, "约定年化收益率");
    EXPECT_EQ(cell->lblTermTitle->text, "项目期限");
    EXPECT_EQ(cell->lblScaleTitle->text, "项目规模");
}

TEST_F(HomeRowTest, TheSecondHomeRowFollowsTheSameRules) {
    auto cell = std::make_shared<HomeBidListCell>();
    cell->setConfigHomeBidListCellWith({{"rate", "4.5"},
                                        {"borrowTimeLimit", "7"},
                                        {"isday", "1"},
                                        {"tenderProgressRate", "100"},
                                        {"borrowStatus", "已满标"}},
                                       {0, 0});
    EXPECT_EQ(cell->lblRateValues->text, "4.50%");
    EXPECT_EQ(cell->lblRateTitle->text, "七日年化收益率");
    EXPECT_EQ(cell->lblBidTitle->text, "7天");
    EXPECT_EQ(cell->lblStyle->text, "到期转出");
    EXPECT_EQ(cell->vCircle->centerLabel->text, "已满标");
    cell->setConfigHomeBidListCellWith(
        {{"rate", "10"}, {"borrowTimeLimit", "2"}, {"isday", "2"}, {"tenderProgressRate", "12.5"}}, {0, 0});
    EXPECT_EQ(cell->lblRateValues->text, "10.0%");
    EXPECT_EQ(cell->lblBidTitle->text, "2个月");
    EXPECT_EQ(cell->vCircle->centerLabel->text, "12.5%");
}

} // namespace
