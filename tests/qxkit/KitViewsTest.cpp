/*
 * Checks three kit views on a phone-sized key window. QXBaseView ends editing on touches, except
 * on fields it is told to keep. QXTableView shows an empty-state picture chosen from the shared
 * network state at each reload. DetailImageViewer zooms a picture over a black backdrop and back
 * on a tap. Touches and time go through the test driver, and its advance moves the manual clock so
 * animations can be checked midway and at their end.
 */
#include <memory>

#include <gtest/gtest.h>

#include "KitViewTestSupport.h"
#include "QXStatus/QXNetWorkStatus.h"
#include "QXUI/DetailImageViewer.h"
#include "QXUI/QXBaseView.h"
#include "QXUI/QXTableView.h"
#include "gfx/Canvas.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace {

// The network state is the process's one; each test leaves it as it found it.
class KitViewsTest : public KitViewTest {
protected:
    void SetUp() override {
        KitViewTest::SetUp();
        // The tests below write netWorkStatus directly, so it is saved here and written back in
        // TearDown.
        networkBefore = QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus;
    }
    void TearDown() override {
        QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = networkBefore;
        KitViewTest::TearDown();
    }
    int64_t networkBefore{0};
};

TEST_F(KitViewsTest, TouchesCloseTheKeyboardExceptOnViewsMarkedToKeepIt) {
    auto base = std::make_shared<QXBaseView>(gfx::Rect{0, 64, 375, 600});
    base->backgroundColor = gfx::Color::grey(245);
    auto keeps = std::make_shared<ui::TextField>(gfx::Rect{15, 20, 345, 40});
    keeps->placeholder = "保持键盘";
    auto plain = std::make_shared<ui::TextField>(gfx::Rect{15, 80, 345, 40});
    plain->placeholder = "普通输入框";
    auto label = std::make_shared<ui::Label>(gfx::Rect{15, 140, 345, 40});
    label->setText("说明文字");
    base->addSubview(keeps);
    // Only this field is registered as an exception; the plain field and the label added next are
    // not, so touching them ends editing.
    base->keepKeyboardOn(keeps);
    base->addSubview(plain);
    base->addSubview(label);
    screen->addSubview(base);

    ASSERT_TRUE(driver.tap(keeps));
    EXPECT_TRUE(keeps->isFirstResponder());
    ASSERT_TRUE(driver.tap(keeps)); // touching the marked field again keeps the keyboard
    EXPECT_TRUE(keeps->isFirstResponder());
    // In screen coordinates the label ends at y 64 + 180 = 244 and base spans 64 to 664, so (200,
    // 500) hits base itself.
    ASSERT_TRUE(driver.tapAt({200, 500})); // empty space inside the view
    EXPECT_FALSE(keeps->isFirstResponder());

    ASSERT_TRUE(driver.tap(keeps));
    ASSERT_TRUE(driver.tap(label)); // a label is no exception
    EXPECT_FALSE(keeps->isFirstResponder());

    // An unmarked field gives up the keyboard at the touch (it may take it again on lifting); the
    // marked one keeps it from the touch on.
    ASSERT_TRUE(driver.tap(keeps));
    // touchDown without a lift shows the state at the start of a touch; cancelAll then drops that
    // pending touch so the next tap starts clean.
    driver.touchDown(driver.centerOf(*plain));
    EXPECT_FALSE(keeps->isFirstResponder());
    ui::TouchRouter::shared().cancelAll();
    ASSERT_TRUE(driver.tap(keeps));
    driver.touchDown(driver.centerOf(*keeps));
    EXPECT_TRUE(keeps->isFirstResponder());
    ui::TouchRouter::shared().cancelAll();
}

// rows holds one row count per section: {} means no sections, and {0, 0} means two sections
// without rows. Cells are labelled with their one-based row number.
class Rows : public ui::TableViewDataSource {
public:
    std::vector<int> rows;
    int numberOfSectionsInTableView(ui::TableView&) override { return int(rows.size()); }
    int numberOfRowsInSection(ui::TableView&, int section) override { return rows[size_t(section)]; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&,
                                                             const ui::IndexPath& p) override {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        cell->textLabel()->setText("第" + std::to_string(p.row + 1) + "行");
        return cell;
    }
};

TEST_F(KitViewsTest, EmptyTableShowsThePictureOfTheNetworkStateAtEachReload) {
    auto rows = std::make_shared<Rows>();
    auto table = std::make_shared<QXTableView>(gfx::Rect{0, 64, 375, 603}, ui::TableViewStyle::Plain);
    table->dataSource = rows;
    screen->addSubview(table);
    auto& status = QXNetWorkStatus::sharedNetWorkStatus();

    auto expectPicture = [&](const char* name) {
        ASSERT_TRUE(table->imvBgDefault);
        EXPECT_FALSE(table->imvBgDefault->isHidden());
        EXPECT_EQ(table->imvBgDefault->image, gfx::Image::named(name));
        const gfx::Size size = gfx::Image::named(name)->size();
        EXPECT_EQ(table->imvBgDefault->frame().size, size);
        EXPECT_DOUBLE_EQ(table->imvBgDefault->center().x, 375.0 / 2);
        // The expected centre uses only the table's size (375 x 603), not its 64-point offset: 603
        // / 2 - 80 = 221.5.
        EXPECT_DOUBLE_EQ(table->imvBgDefault->center().y, 603.0 / 2 - 80);
    };

    // Here 0 selects emptyNoNetwork, while 1 and 3 select emptyNoCustomer.
    status.netWorkStatus = 0;
    table->reloadData();
    expectPicture("emptyNoNetwork");
    shot("kit-empty-table-no-network");

    // Sections without rows count as empty; the picture follows the state at the reload.
    status.netWorkStatus = 1;
    rows->rows = {0, 0};
    table->reloadData();
    expectPicture("emptyNoCustomer");
    shot("kit-empty-table-no-data");
    // Kept so a later reload can show it reuses this image view rather than making a new one.
    auto pictureView = table->imvBgDefault;

    rows->rows = {0, 3};
    table->reloadData();
    EXPECT_TRUE(table->imvBgDefault->isHidden());

    status.netWorkStatus = 3; // not yet known counts as reachable
    rows->rows = {};
    table->reloadData();
    expectPicture("emptyNoCustomer");
    EXPECT_EQ(table->imvBgDefault, pictureView); // made once, then kept

    status.netWorkStatus = 0;
    table->reloadData();
    expectPicture("emptyNoNetwork");
}

TEST_F(KitViewsTest, SetUpPicturesReplaceTheDefaults) {
    auto rows = std::make_shared<Rows>();
    auto table = std::make_shared<QXTableView>(gfx::Rect{0, 0, 320, 400}, ui::TableViewStyle::Plain);
    table->dataSource = rows;
    // The first name replaces the picture for a reachable state and the second the one for no
    // network, as the two reloads below show.
    table->setupWithNodataImage("feedback", "about");
    QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 2;
    table->reloadData();
    EXPECT_EQ(table->imvBgDefault->image, gfx::Image::named("feedback"));
    QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 0;
    table->reloadData();
    EXPECT_EQ(table->imvBgDefault->image, gfx::Image::named("about"));
}

// Builds a side x side blue square with a white circle over its middle half, so the viewer has a
// non-empty picture.
std::shared_ptr<gfx::Image> square(int side) {
    auto image = std::make_shared<gfx::Image>(side, side);
    gfx::Canvas canvas(*image);
    canvas.fillRect({0, 0, double(side), double(side)}, gfx::Color::rgb(19, 184, 245));
    canvas.fillEllipse({side * 0.25, side * 0.25, side * 0.5, side * 0.5}, gfx::Color::white());
    return image;
}

TEST_F(KitViewsTest, ImageViewerZoomsToTheScreenWidthAndBackOnATap) {
    auto source = std::make_shared<ui::ImageView>(gfx::Rect{20, 30, 60, 60});
    source->setImage(square(120));
    auto holder = std::make_shared<ui::View>(gfx::Rect{0, 100, 375, 200});
    holder->addSubview(source);
    screen->addSubview(holder);
    const size_t before = window->subviews().size();

    DetailImageViewer::showImage(source);
    ASSERT_EQ(window->subviews().size(), before + 1);
    auto backdrop = window->subviews().back();
    auto zoomed = DetailImageViewer::zoomedView(*backdrop);
    ASSERT_TRUE(zoomed);
    // The start frame is the source's frame in window coordinates: (20, 30) inside a holder at y
    // 100 gives (20, 130).
    EXPECT_EQ(DetailImageViewer::startFrame(), (gfx::Rect{20, 130, 60, 60}));
    EXPECT_EQ(zoomed->image, source->image);
    EXPECT_EQ(source->superview(), holder); // the source stays where it is
    EXPECT_EQ(backdrop->backgroundColor, gfx::Color::black());

    driver.advance(0.15);
    EXPECT_GT(backdrop->presentationAlpha(), 0);
    EXPECT_LT(backdrop->presentationAlpha(), 1);
    driver.advance(0.2);
    // The 120-point square, scaled to the 375-point width, stays square. Centring it on the
    // 667-point height gives y = (667 - 375) / 2 = 146.
    EXPECT_EQ(zoomed->presentationFrame(), (gfx::Rect{0, 146, 375, 375}));
    EXPECT_EQ(backdrop->presentationAlpha(), 1);
    shot("kit-image-viewer");

    ASSERT_TRUE(driver.tapAt({187, 600}));
    // The model frame returns to the start frame at once. The backdrop is removed only after its
    // fade, which ends between 0.2 and 0.35 seconds.
    EXPECT_EQ(zoomed->frame(), (gfx::Rect{20, 130, 60, 60}));
    driver.advance(0.2);
    EXPECT_EQ(backdrop->superview(), window); // still fading out
    driver.advance(0.15);
    EXPECT_EQ(backdrop->superview(), nullptr);
    EXPECT_EQ(window->subviews().size(), before);
}

TEST_F(KitViewsTest, ImageViewerIgnoresAMissingOrEmptyPicture) {
    const size_t before = window->subviews().size();
    auto none = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 50, 50});
    screen->addSubview(none);
    DetailImageViewer::showImage(none);
    DetailImageViewer::showImage(nullptr);
    // A zero-width image counts as empty, like an image view with no image and a null source; none
    // of the three adds a backdrop.
    auto empty = std::make_shared<ui::ImageView>(std::make_shared<gfx::Image>(0, 10));
    screen->addSubview(empty);
    DetailImageViewer::showImage(empty);
    EXPECT_EQ(window->subviews().size(), before);
}

} // namespace
