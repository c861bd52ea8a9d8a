#pragma once
// The first tab ("首页"): the banners and the product sections of the home page, loaded when the
// screen first shows and on every pull-down. A banner opens its page in the web screen; a product
// asks for a login first.
#include <memory>

#include "FirstLevelViewController.h"
#include "base/Value.h"
#include "ui/TableView.h"

namespace ui {
class ImageView;
class RefreshHeader;
} // namespace ui

class HomeVC : public FirstLevelViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::shared_ptr<ui::TableView> tbvHome;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;
    base::Value arrBanners{base::Value::array()};
    base::Value arrSections{base::Value::array()};

    void requestHomeData();
    // Opens a banner's "linkUrl" in the web screen titled "首页".
    void openBanner(const base::Value& banner);
    // Opens a product once a user is logged in.
    void openProduct(const base::Value& record);

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 64; }
    double heightForHeaderInSection(ui::TableView&, int) override { return 10; }
    double heightForFooterInSection(ui::TableView&, int) override { return 0.5; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void showBanner();
    std::shared_ptr<ui::ImageView> banner_;
};
