/*
 * Sets up the announcement list on load and acts as its own table's source and delegate.
 * createView fills four sample rows, builds a grouped table, and attaches a pull-down header and a
 * pull-up footer that share one load. That load, requestMessageData, only ends both strips.
 */
#include "WebAnnouncementVC.h"

#include "LoadStrips.h"
#include "MessageDetailVC.h"
#include "MessageListCell.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"

void WebAnnouncementVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    createView();
}

void WebAnnouncementVC::createView() {
    setTitle("网站公告");
    baseSetup(BackButtonPop);
    arrData = base::Value::array(
        {base::Value{{"content", "平台运营公告"}}, base::Value{{"content", "节假日安排"}},
         base::Value{{"content", "系统维护通知"}}, base::Value{{"content", "新功能上线"}}});

    tbvAnnouncement = std::make_shared<ui::TableView>(view()->frame(), ui::TableViewStyle::Grouped);
    tbvAnnouncement->dataSource = std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this());
    tbvAnnouncement->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    tbvAnnouncement->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    std::weak_ptr<WebAnnouncementVC> weak = weakSelf<WebAnnouncementVC>();
    auto load = [weak] {
        if (auto self = weak.lock()) self->requestMessageData();
    };
    refreshHeader = LoadStrips::header(tbvAnnouncement, load);
    refreshFooter = LoadStrips::footer(tbvAnnouncement, load);
    // The entries are fixed: there is never another page to pull up.
    refreshFooter->isComplete = [] { return true; };
    refreshHeader->beginRefreshing();
    view()->addSubview(tbvAnnouncement);
}

void WebAnnouncementVC::requestMessageData() {
    refreshHeader->endRefreshing();
    refreshFooter->endRefreshing();
}

std::shared_ptr<ui::TableViewCell> WebAnnouncementVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
    auto cell = MessageListCell::getMessageListCellWithTable(tableView);
    // Each section has one row, so the row is always 0 and every card is configured from the first
    // sample row. The bound check keeps an empty array from being indexed.
    if (indexPath.row >= 0 && size_t(indexPath.row) < arrData.size())
        cell->setConfigMessageListCellWith(arrData[size_t(indexPath.row)], indexPath);
    return cell;
}

void WebAnnouncementVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    // The detail page is made fresh on each tap and given only a title; the selected row is not
    // passed on.
    auto detail = std::make_shared<MessageDetailVC>();
    detail->setTitle("公告详情");
    qxPushViewController(detail, true);
}
