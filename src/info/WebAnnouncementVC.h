#pragma once
// The site announcements ("网站公告") as a native list: ten cards of the message centre's kind
// over sample rows that carry none of the card's texts, a pull-down and a pull-up that only end
// themselves, and the message page (empty, without a message) on a tap. Nothing in the app opens it.
#include <memory>

#include "SecondLevelViewController.h"
#include "base/Value.h"
#include "ui/TableView.h"

namespace ui {
class RefreshFooter;
class RefreshHeader;
} // namespace ui

class WebAnnouncementVC : public SecondLevelViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
public:
    std::shared_ptr<ui::TableView> tbvAnnouncement;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;
    std::shared_ptr<ui::RefreshFooter> refreshFooter;
    // Four sample rows, each with the single key "content".
    base::Value arrData = base::Value::array();

    void createView();
    // Ends the pull-down and the pull-up; there is nothing to load.
    void requestMessageData();

    int numberOfSectionsInTableView(ui::TableView&) override { return 10; }
    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 200; }
    double heightForHeaderInSection(ui::TableView&, int section) override { return section == 0 ? 14.5 : 7; }
    double heightForFooterInSection(ui::TableView&, int) override { return 1; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
};
