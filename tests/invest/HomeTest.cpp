// The home tab as a person uses it, against the stand-in service: the product sections in the
// operator's order with their rows, the banner carousel on the test clock and its pages, pulling
// the page again, a product row before and after a login, "更多 >>" into the invest tab, and a
// failed load.
#include "InvestTestSupport.h"

#include <string>
#include <vector>

#include "AppImages.h"
#include "CommonWebVC.h"
#include "CustomSegment.h"
#include "HomeBidDetailCell.h"
#include "HomeVC.h"
#include "InvestDetailVC.h"
#include "LoginVC.h"
#include "WCRedCicle.h"
#include "ZLImageViewDisplayView.h"
#include "base/RunLoop.h"
#include "ui/ImageView.h"
#include "ui/PageControl.h"
#include "ui/RefreshHeader.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"

namespace investtest {
namespace {

constexpr const char* kHomePath = "/appIndex/getBanner.app";

// One product of a home section, as the service sends it.
std::string product(const std::string& eid, const std::string& title, const std::string& rate,
                    const std::string& isday, const std::string& term, const std::string& sum,
                    const std::string& progress) {
    return R"({"borrowEid":")" + eid + R"(","borrowTitle":")" + title +
           R"(","companyName":"测试公司","rate":")" + rate + R"(","isday":")" + isday +
           R"(","borrowTimeLimit":")" + term + R"(","borrowSum":")" + sum + R"(","tenderProgressRate":")" +
           progress + R"(","borrowStatus":"已满标"})";
}

class HomeTest : public InvestTest {
protected:
    std::shared_ptr<HomeVC> home() const { return topAs<HomeVC>(); }

    // Launches the app on the home tab and waits for the first page.
    void openHome() {
        launch();
        ASSERT_TRUE(advanceUntil(0.5, [&] { return home() && home()->tbvMain->numberOfSections() > 0; }));
    }
    std::shared_ptr<ui::TableView> table() const { return home()->tbvMain; }
    // The row at (section, row), scrolled into view.
    std::shared_ptr<HomeBidDetailCell> row(int section, int r) {
        return std::dynamic_pointer_cast<HomeBidDetailCell>(driver.scrollToRow(*table(), {section, r}));
    }
    // Every section's row titles, as the table shows them.
    std::vector<std::vector<std::string>> sectionTitles() {
        std::vector<std::vector<std::string>> out;
        for (int s = 0; s < table()->numberOfSections(); ++s) {
            out.emplace_back();
            for (int r = 0; r < table()->numberOfRowsInSection(s); ++r)
                if (auto cell = row(s, r)) out.back().push_back(cell->lblBidTitle->text);
        }
        return out;
    }
    std::shared_ptr<ZLImageViewDisplayView> carousel() const { return home()->imageViewDisplay; }
    int dot() const { return carousel()->imageViewPageControl->currentPage(); }
    // The carousels in the page's header.
    size_t carouselsInHeader() const {
        size_t n = 0;
        for (const auto& v : home()->vHeader->subviews())
            if (std::dynamic_pointer_cast<ZLImageViewDisplayView>(v)) ++n;
        return n;
    }
    void pullDown() {
        table()->setContentOffset({0, 0});
        driver.pull(*table(), 200);
    }
    // The "更多 >>" button of `section`, scrolled into view.
    std::shared_ptr<ui::View> moreButton(int section) {
        driver.scrollToRow(*table(), {section, 0});
        return moreButtonShown(section);
    }
    // The "更多 >>" button a person sees in the header of `section`, if any.
    std::shared_ptr<ui::View> moreButtonShown(int section) const {
        auto header = table()->headerViewForSection(section);
        if (!header) return nullptr;
        for (const auto& v : driver.findAllText("更多 >>"))
            if (v->isDescendantOfView(header.get())) return v;
        return nullptr;
    }
};

TEST_F(HomeTest, SectionsInTheOperatorsOrderWithTheirRows) {
    openHome();
    EXPECT_EQ(home()->title(), "Tessavon");
    EXPECT_TRUE(driver.hasText("Tessavon"));
    EXPECT_TRUE(driver.hasText("首页"));
    EXPECT_EQ(service->requests(kHomePath).size(), 1u);
    EXPECT_TRUE(service->requests(kHomePath).front().form.empty());
    // The banners load from the service in place of the placeholder.
    const auto placeholder = AppImages::named(ZLImageViewDisplayView::kPlaceholderImage);
    EXPECT_TRUE(waitFor([&] { return carousel()->imageViewAt(1)->shownImage() != placeholder; }));
    driver.advance(1.0);
    shot("home-tab");

    EXPECT_EQ(sectionTitles(), (std::vector<std::vector<std::string>>{
                                   {"票链通-PL2612011期", "保理通-BL2612021期", "融租宝-RZ2612031期"},
                                   {"新手专享-XS2612001期", "新手体验-XT2612003期"},
                                   {"新手专享-XS2612002期"},
                                   {"票链通-PL2612012期", "银票宝-YP2612013期"},
                                   {"保理通-BL2612025期", "保理通-BL2612022期"},
                               }));
    // A row of the demo data: rate, term with its unit, amount in ten thousands, ring.
    auto first = row(0, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->lblRateValues->text, "9.50%");
    EXPECT_EQ(first->lblTermValue->text, "3个月");
    EXPECT_EQ(first->lblScaleValue->text, "30.00万");
    EXPECT_EQ(first->lblBidSubTitle->text, "温州达昌鞋业有限公司");
    auto soldOut = row(2, 0);
    ASSERT_TRUE(soldOut);
    EXPECT_EQ(soldOut->lblTermValue->text, "15天");
    EXPECT_EQ(soldOut->lblRateValues->text, "12.0%");

    // The operator's own figures: one decimal from 10 up, "万" exact to the fen, the progress as
    // sent or the status word when sold out. An empty section and one that is no list keep their
    // places; only the bill and factoring sections offer "更多 >>".
    service->setFault(
        kHomePath,
        service::Fault::withBody(R"({"code":"0","message":"","result":{"bannerList":[],"latestBorrow":[)" +
                                 product("E1", "十点整", "10", "2", "6", "8000", "45.5") + "," +
                                 product("E2", "九点五", "9.5", "1", "30", "10050", "100") +
                                 R"(],"noviceBorrows":[],"noviceBorrow":"none","billBorrow":[)" +
                                 product("E3", "票据一", "9.99", "2", "12", "123456", "0") +
                                 R"(],"factoringBorrow":[)" +
                                 product("E4", "保理一", "12", "1", "90", "9999.99", "99.999") + "]}}"));
    driver.advance(3.0);
    pullDown();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return table()->numberOfSections() == 5 && !home()->isLoading(); }));
    EXPECT_EQ(sectionTitles(),
              (std::vector<std::vector<std::string>>{{"十点整", "九点五"}, {}, {}, {"票据一"}, {"保理一"}}));
    struct Expected {
        int section, row;
        const char *rate, *term, *scale, *centre;
    };
    for (const auto& e : std::vector<Expected>{{0, 0, "10.0%", "6个月", "0.80万", "45.5%"},
                                               {0, 1, "9.50%", "30天", "1.01万", "已满标"},
                                               {3, 0, "9.99%", "12个月", "12.35万", "0%"},
                                               {4, 0, "12.0%", "90天", "1.00万", "99.999%"}}) {
        SCOPED_TRACE(e.rate);
        auto cell = row(e.section, e.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->lblRateValues->text, e.rate);
        EXPECT_EQ(cell->lblTermValue->text, e.term);
        EXPECT_EQ(cell->lblScaleValue->text, e.scale);
        EXPECT_EQ(cell->vCircle->centerLabel->text, e.centre);
    }
    for (int s : {1, 2}) {
        EXPECT_DOUBLE_EQ(table()->rectForHeaderInSection(s).height(), 0.01);
        auto header = table()->headerViewForSection(s);
        EXPECT_TRUE(!header || header->isHidden());
    }
    EXPECT_DOUBLE_EQ(table()->rectForHeaderInSection(3).height(), 20);
    EXPECT_TRUE(moreButton(3));
    EXPECT_TRUE(moreButton(4));
    table()->setContentOffset({0, 0});
    EXPECT_FALSE(moreButtonShown(0));

    // A result without "noviceBorrows" ends the sections there, later keys or not.
    service->setFault(
        kHomePath,
        service::Fault::withBody(R"({"code":"0","message":"","result":{"bannerList":[],"latestBorrow":[)" +
                                 product("E1", "只此一节", "10", "2", "6", "8000", "1") +
                                 R"(],"noviceBorrow":[],"billBorrow":[]}})"));
    driver.advance(3.0);
    pullDown();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return table()->numberOfSections() == 1 && !home()->isLoading(); }));
    EXPECT_EQ(sectionTitles(), (std::vector<std::vector<std::string>>{{"只此一节"}}));
}

// The page asks for its data as its strip starts to slide in: the answer is on screen before the
// app's clock has moved at all, while the strip would still be on its way in.
TEST_F(HomeTest, ThePagesRequestLeavesAsItsStripStartsToSlideIn) {
    const double start = base::RunLoop::main().now();
    launch();
    ASSERT_TRUE(home());
    EXPECT_TRUE(home()->refreshHeader->actsAsItSlidesIn);
    EXPECT_TRUE(waitFor([&] { return table()->numberOfSections() == 5 && !home()->isLoading(); }, 5));
    EXPECT_EQ(base::RunLoop::main().now(), start);
    EXPECT_EQ(service->requests(kHomePath).size(), 1u);
    // The carousel reads its banners from the answer's records as it shows them: the one in view
    // (placed again when the tap areas came), not the list.
    EXPECT_EQ(carousel()->imageViewArray.size(), 3u);
    EXPECT_GE(carousel()->imageViewArray.reads(), 1u);
    EXPECT_LE(carousel()->imageViewArray.reads(), 2u);
}

TEST_F(HomeTest, TheCarouselRunsAndItsBannersOpenTheirPages) {
    launch();
    // The clock moves in small steps until the page's answer has filled the carousel: its period
    // counts from then.
    auto filled = [&] { return home() && home()->imageViewDisplay && !carousel()->imageViewArray.empty(); };
    for (int step = 0; step < 100 && !filled(); ++step)
        driver.advance(0.01);
    auto strip = carousel();
    ASSERT_TRUE(filled());
    EXPECT_EQ(strip->imageViewArray.size(), 3u);
    EXPECT_EQ(strip->imageViewArray[0], service->baseUrl() + "/images/banner_newcomer.png");
    // Dots 0, 1, 2, 0, every 3.0 s (the page's 2.0 s does not change the period).
    const double start = base::RunLoop::main().now();
    std::vector<int> dots{dot()};
    for (int i = 1; i <= 3; ++i) {
        driver.advance(start + 3.0 * i - 0.05 - base::RunLoop::main().now());
        EXPECT_EQ(dot(), dots.back());
        driver.advance(0.1);
        dots.push_back(dot());
    }
    EXPECT_EQ(dots, (std::vector<int>{0, 1, 2, 0}));

    // A forward drag: the next move comes 1.4 s after the strip came to rest.
    driver.advance(0.8);
    const gfx::Point c = driver.centerOf(*strip);
    driver.swipe({c.x + 100, c.y}, {c.x - 100, c.y});
    double rested = 0;
    for (int i = 0; i < 100 && !rested; ++i) {
        driver.advance(0.005);
        if (dot() == 1) rested = base::RunLoop::main().now();
    }
    ASSERT_GT(rested, 0);
    driver.advance(rested + 1.35 - base::RunLoop::main().now());
    EXPECT_EQ(dot(), 1);
    driver.advance(0.1);
    EXPECT_EQ(dot(), 2);

    // The banner shown opens its page, titled "首页".
    driver.advance(0.8);
    ASSERT_TRUE(driver.tap(strip));
    auto web = waitForTop<CommonWebVC>();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->title(), "首页");
    EXPECT_EQ(web->strAbsoluteUrl(), service->baseUrl() + "/appcontent/save.app");
}

TEST_F(HomeTest, PullingAgainLeavesOneRunningCarouselAndAPullDuringALoadDoesNothing) {
    openHome();
    std::weak_ptr<ZLImageViewDisplayView> firstStrip = carousel();
    for (int i = 0; i < 2; ++i) {
        driver.advance(3.0);
        pullDown();
        ASSERT_TRUE(advanceUntil(0.5, [&] { return !home()->isLoading(); }));
    }
    EXPECT_EQ(service->requests(kHomePath).size(), 3u);
    EXPECT_EQ(carouselsInHeader(), 1u);
    EXPECT_TRUE(firstStrip.expired());
    ASSERT_TRUE(carousel()->isRunning());
    // The carousel shown moves on its own schedule; nothing else ticks.
    const int before = dot();
    driver.advance(3.0);
    EXPECT_NE(dot(), before);

    // While a load runs, a second pull sends nothing, and a tap on a row of the old page finds no
    // product any more: no login screen, no detail.
    service->clearRequests();
    auto slow = service::Fault::withBody(
        R"({"code":"0","message":"","result":{"bannerList":[],"latestBorrow":[)" +
        product("E1", "慢一点", "10", "2", "6", "8000", "1") + R"(],"noviceBorrows":[]}})");
    slow.delaySeconds = 0.5;
    service->setFault(kHomePath, slow);
    {
        const auto slowAnswer = driver.whileAnswersAreOut();
        pullDown();
        driver.advance(0.3);
        ASSERT_TRUE(home()->isLoading());
        pullDown();
        driver.advance(0.3);
        ASSERT_TRUE(driver.tapRow(*table(), {0, 0}));
        driver.advance(0.5);
        EXPECT_TRUE(home());
        EXPECT_FALSE(topAs<LoginVC>());
    }
    ASSERT_TRUE(advanceUntil(0.5, [&] { return !home()->isLoading(); }));
    EXPECT_EQ(service->requests(kHomePath).size(), 1u);
    EXPECT_EQ(table()->numberOfSections(), 2);
    EXPECT_EQ(carouselsInHeader(), 1u);
}

TEST_F(HomeTest, AProductAsksForALoginThenOpensItsDetail) {
    openHome();
    ASSERT_TRUE(driver.tapRow(*table(), {0, 0}));
    ASSERT_TRUE(waitForTop<LoginVC>());
    driver.advance(0.5);
    EXPECT_TRUE(service->requests(kProductDetail).empty());

    // Logged in on that screen, the page is back and a row opens the product's detail.
    auto fields = driver.findAll<ui::TextField>();
    ASSERT_GE(fields.size(), 2u);
    driver.type(fields[0], testsupport::TestService::kDemoPhone);
    driver.type(fields[1], testsupport::TestService::kDemoPassword);
    ASSERT_TRUE(driver.tap(driver.findAllText("登录").front()));
    ASSERT_TRUE(waitFor([&] { return !defaultsText("JSESSIONID").empty(); }));
    ASSERT_TRUE(advanceUntil(1.5, [&] { return home() != nullptr; }));
    ASSERT_TRUE(home());
    service->clearRequests();
    ASSERT_TRUE(driver.tapRow(*table(), {3, 1}));
    auto detail = waitForTop<InvestDetailVC>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->navTitle, "银票宝-YP2612013期");
    EXPECT_TRUE(detail->isProject);
    ASSERT_TRUE(waitFor([&] { return !service->requests(kProductDetail).empty(); }));
    EXPECT_EQ(service->requests(kProductDetail).front().field("borrowEid"), "BV2612013");
}

TEST_F(HomeTest, MoreSwitchesToTheInvestTabOnItsLoanType) {
    openHome();
    struct Case {
        int section;
        int64_t selectIndex;
        std::string loanType;
    };
    for (const auto& c : std::vector<Case>{{3, 1, "PIAO_JU"}, {4, 0, ""}}) {
        SCOPED_TRACE(c.section);
        ASSERT_TRUE(driver.tapText("首页"));
        driver.advance(0.6);
        ASSERT_TRUE(home());
        service->clearRequests();
        auto more = moreButton(c.section);
        ASSERT_TRUE(more);
        EXPECT_EQ(driver.textOf(*more), "更多 >>");
        ASSERT_TRUE(driver.tap(more));
        auto invest = waitForTop<InvestVC>();
        ASSERT_TRUE(invest);
        EXPECT_EQ(tabs()->selectedIndex(), 1u);
        EXPECT_EQ(invest->segmentItems->selectIndex(), c.selectIndex);
        ASSERT_TRUE(advanceUntil(0.5, [&] { return !invest->refreshHeader->isRefreshing(); }));
        ASSERT_FALSE(asked(kProductList).empty());
        EXPECT_EQ(asked(kProductList).back(), (std::pair<std::string, std::string>{c.loanType, "1"}));
        if (c.section == 3) {
            EXPECT_EQ(rowCount(), 9u);
            driver.advance(1.0);
            shot("home-more-bills");
        }
    }
}

TEST_F(HomeTest, AFailedLoadEmptiesThePageAndShowsThePlaceholder) {
    openHome();
    driver.advance(3.0);
    service->setFault(kHomePath, service::Fault::withStatus(500));
    pullDown();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return driver.hasText("服务器返回了错误的状态"); }));
    EXPECT_EQ(table()->numberOfSections(), 0);
    auto strip = carousel();
    ASSERT_EQ(strip->imageViewArray, std::vector<std::string>{"1"});
    EXPECT_EQ(strip->imageViewAt(1)->shownImage(),
              AppImages::named(ZLImageViewDisplayView::kPlaceholderImage));
    EXPECT_EQ(carouselsInHeader(), 1u);
    driver.advance(0.5);
    shot("home-failed");
    // The placeholder opens nothing.
    driver.advance(2.0);
    ASSERT_TRUE(driver.tap(strip));
    driver.advance(1.0);
    EXPECT_TRUE(home());

    // The next good answer fills the page again.
    service->clearFaults();
    pullDown();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return table()->numberOfSections() == 5; }));
    EXPECT_EQ(carousel()->imageViewArray.size(), 3u);
}

} // namespace
} // namespace investtest
