/*
 * Builds the home table and its banner carousel, and keeps both in step with the home-page
 * request. setUpView makes the table, its banner header and the pull-down header, whose refreshing
 * runs refreshDataSource. The reply fills arrDataSource and rebuilds the carousel through
 * createImg before the table reloads. Every table callback reads the sections through rowsIn and
 * recordAt, which check both indexes, so cells, headings and taps follow whatever arrDataSource
 * holds at that moment.
 */
#include "HomeVC.h"

#include <string>
#include <vector>

#include "CommonWebVC.h"
#include "HomeBidDetailCell.h"
#include "HomeRequest.h"
#include "InvestDetailVC.h"
#include "LoadStrips.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "UserManager.h"
#include "ZLImageViewDisplayView.h"
#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/TabBarItem.h"

namespace {

// The sections with "更多 >>", and the loan type each selects on the invest tab.
constexpr int kBillSection = 3;
constexpr int kFactoringSection = 4;

} // namespace

void HomeVC::viewDidLoad() {
    FirstLevelViewController::viewDidLoad();
    setUpView();
}

void HomeVC::setUpView() {
    setTitle("Tessavon");
    // The tab keeps its own title.
    tabBarItem().setTitle("首页");
    baseSetup(BackButtonNone);
    arrDataSource.clear();

    const double w = ui::Screen::main().width;
    tbvMain = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
    tbvMain->setBackgroundColor(gfx::Color::clear());
    tbvMain->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvMain->dataSource = weakSelf<HomeVC>();
    tbvMain->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(weakSelf<HomeVC>().lock()));
    view()->addSubview(tbvMain);

    // The banner area is half the screen width tall, for example 160 points on a 320-point screen
    // or 187.5 on a 375-point one; createImg sizes the carousel to it.
    vHeader = std::make_shared<ui::View>(gfx::Rect{0, 0, w, w * 160 / 320});
    tbvMain->setTableHeaderView(vHeader);

    // The refresh block holds the controller only weakly, so the table's header does not keep the
    // screen alive.
    std::weak_ptr<HomeVC> weak = weakSelf<HomeVC>();
    refreshHeader = LoadStrips::header(tbvMain, [weak] {
        if (auto self = weak.lock()) self->refreshDataSource();
    });
    // The first load; appearing again does not reload, only a pull-down does (and an outcome not
    // known, which may change a product's figures).
    refreshHeader->beginRefreshing();
    // This hook also captures weakly; it restarts the same pull-down refresh, so it goes through
    // the same load path.
    reloadsAfterUnknownOutcomes([weak = weakSelf<HomeVC>()] {
        if (auto self = weak.lock()) self->refreshHeader->beginRefreshing();
    });
}

bool HomeVC::isLoading() const {
    return refreshHeader && refreshHeader->isRefreshing();
}

void HomeVC::refreshDataSource() {
    // The table keeps showing the old rows until the reply; their taps find no record now.
    arrDataSource.clear();
    // Both reply blocks hold this strong pointer, so the controller outlives the request and the
    // block that lands can still end the refreshing.
    auto self = std::static_pointer_cast<HomeVC>(sharedController());
    HomeRequest(page_.ask())
        .obtainHomePageWithDict(
            base::Value(),
            [self](base::RecordList banners, std::vector<base::RecordList> sections) {
                // The sections are taken in the order the reply gives them, since position decides
                // each section's heading and its "更多 >>" button.
                self->arrDataSource = std::move(sections);
                self->createImg(std::move(banners));
                self->tbvMain->reloadData();
                self->refreshHeader->endRefreshing();
            },
            [self](int64_t code, const std::string& message) {
                // A failure shows its message, then falls back to no sections and an empty banner
                // array, which createImg turns into the placeholder.
                self->showFailure(code, message);
                self->arrDataSource.clear();
                self->createImg(base::Value::array());
                self->tbvMain->reloadData();
                self->refreshHeader->endRefreshing();
            });
}

void HomeVC::createImg(const base::Value& banners) {
    // Anything but a list holds no banners.
    createImg(base::RecordList(banners));
}

void HomeVC::createImg(const base::RecordList& banners) {
    // Copies the list and hands the copy to the moving overload, which keeps it.
    createImg(base::RecordList(banners));
}

void HomeVC::createImg(base::RecordList&& banners) {
    // On the first load there is no carousel yet, so there is nothing to stop.
    if (imageViewDisplay) {
        // A replaced carousel stops for good.
        imageViewDisplay->stop();
        imageViewDisplay->removeFromSuperview();
    }
    // The carousel and its tap block share the records: a banner's address is read when its
    // picture is shown, its page when it is tapped, so a list of any length costs the same here.
    auto records = std::make_shared<const base::RecordList>(std::move(banners));
    // "1" loads nothing: the carousel shows its placeholder.
    CarouselImages addresses = records->empty() ? CarouselImages(std::vector<std::string>{"1"})
                                                : CarouselImages(records, "bannerUrl");

    // The carousel fills the header exactly, at the size setUpView gave it.
    const gfx::Rect frame{0, 0, vHeader->width(), vHeader->height()};
    imageViewDisplay = ZLImageViewDisplayView::zlImageViewDisplayViewWithFrame(frame, std::move(addresses));
    // Pictures without text: a scenario taps the banner by name.
    imageViewDisplay->accessibilityIdentifier = "HomeVC.imageViewDisplay";
    imageViewDisplay->scrollInterval = 2.0;
    imageViewDisplay->animationInterVale = 0.6;
    std::weak_ptr<HomeVC> weak = weakSelf<HomeVC>();
    imageViewDisplay->addTapEventForImageWithBlock([weak, records](int64_t index) {
        auto self = weak.lock();
        // The carousel counts taps from 1: with three banners, index 3 opens record 2, and indexes
        // 0 and 4 are ignored. The placeholder carousel has no records, so its taps open nothing.
        // Taps that arrive after the screen is gone also open nothing.
        if (!self || index < 1 || size_t(index) > records->size()) return;
        auto web = std::make_shared<CommonWebVC>();
        web->setStrTitle("首页");
        web->setStrAbsoluteUrl(base::text(records->fields(size_t(index - 1), {"linkUrl"}), "linkUrl"));
        self->qxPushViewController(web, true);
    });
    vHeader->addSubview(imageViewDisplay);
}

void HomeVC::btnSectionClick(int section) {
    // The invest tab is selected first, so it is the shown tab when it hears which list to pick.
    // Section 4 posts "selectBillFirst"; any other section, in practice 3, posts
    // "selectBillSecond".
    if (auto tabs = tabBarController()) tabs->setSelectedIndex(1);
    base::NotificationCenter::defaultCenter().post(section == kFactoringSection ? "selectBillFirst"
                                                                                : "selectBillSecond");
}

size_t HomeVC::rowsIn(int section) const {
    // A negative or past-the-end section counts as empty, which also collapses and hides its
    // heading.
    if (section < 0 || size_t(section) >= arrDataSource.size()) return 0;
    return arrDataSource[size_t(section)].size();
}

std::optional<base::Value> HomeVC::recordAt(const ui::IndexPath& indexPath,
                                            std::span<const std::string_view> fields) const {
    // Only the row is checked here; rowsIn already covers the section. For example, row 2 of
    // section 9 with five sections gives 0 rows, so the result is nothing.
    if (indexPath.row < 0 || size_t(indexPath.row) >= rowsIn(indexPath.section)) return std::nullopt;
    return arrDataSource[size_t(indexPath.section)].fields(size_t(indexPath.row), fields);
}

int HomeVC::numberOfSectionsInTableView(ui::TableView&) {
    return int(arrDataSource.size());
}

int HomeVC::numberOfRowsInSection(ui::TableView&, int section) {
    return int(rowsIn(section));
}

double HomeVC::heightForHeaderInSection(ui::TableView&, int section) {
    // An empty section gets a near-zero header height, so it takes up no visible space while
    // keeping its place.
    return rowsIn(section) > 0 ? 20 : 0.01;
}

std::shared_ptr<ui::View> HomeVC::viewForHeaderInSection(ui::TableView&, int section) {
    const double w = ui::Screen::main().width;
    auto header = std::make_shared<ui::View>(gfx::Rect{0, 0, w, 20});
    header->setBackgroundColor(gfx::Color::clear());
    // The heading picture is chosen by position, for example "tip2" for section 2.
    UIKitFactory::createImageViewWithFrame({15, 1, 52, 18}, "tip" + std::to_string(section), header);
    if (section == kBillSection || section == kFactoringSection) {
        auto more = UIKitFactory::createButtonWithFrame({w - 65, 0, 50, 20}, "更多 >>", "", "",
                                                        gfx::Font::systemFont(12), theme::kTextMid,
                                                        gfx::Color::clear(), header);
        std::weak_ptr<HomeVC> weak = weakSelf<HomeVC>();
        more->addAction(
            [weak, section](ui::Control&) {
                if (auto self = weak.lock()) self->btnSectionClick(section);
            },
            ui::TouchUpInside);
    }
    header->setHidden(rowsIn(section) == 0);
    return header;
}

std::shared_ptr<ui::TableViewCell> HomeVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    // When no record is found, the cell is returned as the factory gave it.
    auto cell = HomeBidDetailCell::getHomeBidListCellWithTable(tableView);
    if (const auto record = recordAt(indexPath, HomeBidDetailCell::kFields))
        cell->setConfigHomeBidListCellWith(*record, indexPath);
    return cell;
}

void HomeVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Deselecting comes first, so the row loses its highlight even when the tap leads nowhere.
    tableView.deselectRowAtIndexPath(indexPath, true);
    static constexpr std::string_view kTapped[] = {"borrowEid", "borrowTitle"};
    const auto record = recordAt(indexPath, kTapped);
    // A stale row returns before the login check, so no login is asked for a product that is no
    // longer listed.
    if (!record) return;
    // When checkLogin returns false, no detail is pushed.
    if (!UserManager::sharedUserManager().checkLogin(sharedController())) return;
    auto detail = std::make_shared<InvestDetailVC>();
    detail->navTitle = base::text(*record, "borrowTitle");
    detail->borrowEid = base::text(*record, "borrowEid");
    detail->isProject = true;
    qxPushViewController(detail, true);
}
