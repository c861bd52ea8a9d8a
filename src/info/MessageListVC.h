#pragma once
// The message centre ("消息中心"): the user's messages in pages of 8, filtered by the title bar
// (全部, 未读, 已读), reloaded from page 1 on every appearance, pull-down and change of filter; the
// bar button marks every message read (an Intent: one request however often it is tapped). A tap
// opens the message.
#include <cstdint>
#include <memory>
#include <string>

#include "Intent.h"
#include "ListPager.h"
#include "QXUI/HYSegmentedControl.h"
#include "SecondLevelViewController.h"
#include "base/Record.h"
#include "base/Value.h"
#include "ui/TableView.h"

namespace ui {
class RefreshFooter;
class RefreshHeader;
} // namespace ui

class MessageListVC : public SecondLevelViewController,
                      public HYSegmentedControlDelegate,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate {
public:
    std::shared_ptr<HYSegmentedControl> segmentTop;
    std::shared_ptr<ui::TableView> tbvMessage;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;
    std::shared_ptr<ui::RefreshFooter> refreshFooter;
    // The messages loaded so far, in the server's order, read straight from the answers (see
    // base::RecordList).
    base::RecordList arrData;
    // The "messageStatus" sent: "" all, "0" unread, "1" read.
    std::string strSelectIndex;
    // The page last asked for (from 1) and the page count of the last answer, as the pager keeps them.
    int64_t conditoionCurrentPage() const { return pager_.pageNum(); }
    int64_t conditoionTotalPage() const { return pager_.totalPage(); }

    void hySegmentedControlSelectAtIndex(int64_t index) override;
    void requestHeaderData();
    void requestMoreData();
    void requestMessageData();
    void btnClickAction();
    void requestSetMessageStatusData();

    int numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setUpDataSource();
    void setUpView();

private:
    // Page 1 again: at once when a refresh is running (its answer no longer counts), else through
    // the pull-down header.
    void reloadFromFirstPage();
    // The list's pages: an answer counts only while no later load from page 1 was asked.
    ListPager pager_{"没有更多了", ListPager::Options{.keepsEveryItem = true}};
    // Leaving loses nothing (the My page hears "readMsg"): the user may go meanwhile.
    std::shared_ptr<Intent> marking_ = Intent::named("mark messages read", Intent::Kind::Again);
};
