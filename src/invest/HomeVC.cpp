#include "HomeVC.h"

#include "CommonWebVC.h"
#include "HomeRequest.h"
#include "QXUI/UIKitFactory.h"
#include "UserManager.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

void HomeVC::viewDidLoad() {
    FirstLevelViewController::viewDidLoad();
    setTitle("首页");
    baseSetup(BackButtonNone);
    tbvHome = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
    tbvHome->dataSource = std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this());
    tbvHome->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    view()->addSubview(tbvHome);

    double width = ui::Screen::main().width;
    banner_ = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, width, width * 0.4});
    banner_->contentMode = ui::ContentMode::ScaleAspectFill;
    banner_->setClipsToBounds(true);
    banner_->setBackgroundColor(gfx::Color::rgb(19, 184, 245));
    banner_->userInteractionEnabled = true;
    std::weak_ptr<HomeVC> weak = weakSelf<HomeVC>();
    banner_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        auto self = weak.lock();
        if (self && self->arrBanners.is_array() && !self->arrBanners.empty())
            self->openBanner(self->arrBanners[0]);
    }));
    tbvHome->setTableHeaderView(banner_);

    refreshHeader = ui::RefreshHeader::attach(tbvHome, [weak] {
        if (auto self = weak.lock()) self->requestHomeData();
    });
    refreshHeader->beginRefreshing();
}

void HomeVC::requestHomeData() {
    auto self = std::static_pointer_cast<HomeVC>(sharedController());
    HomeRequest request;
    request.obtainHomePageWithDict(
        base::Value::object(),
        [self](const base::Value& banners, const base::Value& sections) {
            self->arrBanners = banners.is_array() ? banners : base::Value::array();
            self->arrSections = base::Value::array();
            if (sections.is_array())
                for (const auto& s : sections)
                    if (s.is_array() && !s.empty()) self->arrSections.push_back(s);
            self->showBanner();
            self->tbvHome->reloadData();
            self->refreshHeader->endRefreshing();
        },
        [self](int64_t, const std::string& message) {
            self->showMessage(message);
            self->refreshHeader->endRefreshing();
        });
}

void HomeVC::showBanner() {
    if (!arrBanners.is_array() || arrBanners.empty()) return;
    banner_->setImageWithURL(base::text(arrBanners[0], "bannerUrl"), nullptr);
}

void HomeVC::openBanner(const base::Value& banner) {
    auto web = std::make_shared<CommonWebVC>();
    web->setStrAbsoluteUrl(base::text(banner, "linkUrl"));
    web->setStrTitle("首页");
    qxPushViewController(web, true);
}

void HomeVC::openProduct(const base::Value& /*record*/) {
    if (!UserManager::sharedUserManager().checkLogin(sharedController())) return;
    // The product detail screen joins here.
}

int HomeVC::numberOfSectionsInTableView(ui::TableView&) {
    return int(arrSections.size());
}

int HomeVC::numberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || size_t(section) >= arrSections.size()) return 0;
    return int(arrSections[size_t(section)].size());
}

std::shared_ptr<ui::TableViewCell> HomeVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("homeCell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "homeCell");
    const base::Value& record = arrSections[size_t(indexPath.section)][size_t(indexPath.row)];
    cell->textLabel()->setText(base::text(record, "borrowTitle"));
    cell->textLabel()->font = gfx::Font::systemFont(15);
    cell->textLabel()->textColor = gfx::Color::grey(51);
    std::string unit = base::text(record, "isday") == "2" ? "个月" : "天";
    cell->detailTextLabel()->setText("年化 " + base::text(record, "rate") + "%    期限 " +
                                     base::text(record, "borrowTimeLimit") + unit);
    cell->detailTextLabel()->font = gfx::Font::systemFont(13);
    cell->detailTextLabel()->textColor = gfx::Color::rgb(255, 102, 0);
    cell->accessoryType = ui::TableViewCellAccessory::DisclosureIndicator;
    return cell;
}

void HomeVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    openProduct(arrSections[size_t(indexPath.section)][size_t(indexPath.row)]);
}
