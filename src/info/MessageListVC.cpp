/*
 * Keeps the rows in arrData and leaves paging to pager_. The header's action restarts the pager,
 * empties the rows and asks for page 1. The footer's action asks for the next page only when the
 * pager allows it. Each answer or failure goes back to the pager together with the load it was
 * asked for, and the pager is handed the rows and the table. A change of filter and the end of
 * marking all read both go through reloadFromFirstPage.
 */
#include "MessageListVC.h"

#include "AccountRequest.h"
#include "MessageDetailVC.h"
#include "MessageListCell.h"
#include "Theme.h"
#include "base/Log.h"
#include "ui/Button.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"

namespace {

constexpr double kSegmentHeight = 33;
// The page size is sent as a string, like the other parameters.
constexpr const char* kPageSize = "8";

} // namespace

void MessageListVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpDataSource();
    setUpView();
}

void MessageListVC::setUpDataSource() {
    arrData.clear();
    strSelectIndex = "";
}

void MessageListVC::setUpView() {
    setTitle("消息中心");
    baseSetup(BackButtonPop);
    auto& screen = ui::Screen::main();
    // The bar's delegate is this controller, so a tap on a segment arrives in
    // hySegmentedControlSelectAtIndex.
    segmentTop = HYSegmentedControl::initWithOriginY(
        0, {"全部", "未读", "已读"},
        std::dynamic_pointer_cast<HYSegmentedControlDelegate>(shared_from_this()), kSegmentHeight,
        theme::kBrandBlue, theme::kTextMid);
    view()->addSubview(segmentTop);

    // The button and the refresh blocks capture only a weak pointer, so they never keep the screen
    // alive.
    std::weak_ptr<MessageListVC> weak = weakSelf<MessageListVC>();
    auto markRead = createRightUIBarButtonItemWithImage("mySelected", gfx::Rect{0, 0, 24.5, 19.5});
    markRead->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickAction();
        },
        ui::TouchUpInside);

    // The table starts 10 points below the bar. Its height leaves out the bar, that gap and 64
    // points, so a screen 667 high gives 667 - 33 - 10 - 64 = 560.
    double top = segmentTop->height() + 10;
    tbvMessage = std::make_shared<ui::TableView>(
        gfx::Rect{0, top, screen.width, screen.height - kSegmentHeight - 10 - 64}, ui::TableViewStyle::Plain);
    tbvMessage->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvMessage->backgroundColor = theme::kFormBackground;
    tbvMessage->dataSource = std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this());
    tbvMessage->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    view()->addSubview(tbvMessage);

    refreshHeader = pager_.attachHeader(tbvMessage, [weak] {
        if (auto self = weak.lock()) self->requestHeaderData();
    });
    refreshFooter = pager_.attachFooter(tbvMessage, [weak] {
        if (auto self = weak.lock()) self->requestMoreData();
    });
    refreshHeader->beginRefreshing();
}

void MessageListVC::viewWillAppear(bool animated) {
    SecondLevelViewController::viewWillAppear(animated);
    refreshHeader->beginRefreshing();
}

void MessageListVC::hySegmentedControlSelectAtIndex(int64_t index) {
    // Segment 0 sends "", 1 sends "0" and 2 sends "1", the values that strSelectIndex documents.
    strSelectIndex = index == 0 ? "" : std::to_string(index - 1);
    reloadFromFirstPage();
}

void MessageListVC::reloadFromFirstPage() {
    if (refreshHeader->isRefreshing()) {
        // While a refresh is already running, a fresh page-1 load is asked for at once, so the
        // running answer no longer counts.
        requestHeaderData();
    } else {
        // A next page on its way belongs to the list being replaced: the pull-down supersedes it.
        refreshHeader->beginRefreshing();
    }
}

void MessageListVC::requestHeaderData() {
    // The pager restarts before the rows are emptied and the request is made. The load taken in
    // requestMessageData is then page 1, and older answers no longer count.
    pager_.restart();
    arrData.clear();
    requestMessageData();
}

void MessageListVC::requestMoreData() {
    // When the pager reports no further page, no request is sent.
    if (pager_.nextPage(*this, *tbvMessage)) requestMessageData();
}

void MessageListVC::requestMessageData() {
    auto self = std::static_pointer_cast<MessageListVC>(sharedController());
    // The load is captured by value in both callbacks. The pager can then tell this answer apart
    // from any load asked for later.
    const ListPager::Load load = pager_.load();
    base::Value params{
        {"pageNum", std::to_string(load.page)}, {"numPerPage", kPageSize}, {"messageStatus", strSelectIndex}};
    AccountRequest(load.ticket)
        .getMyMessageListWithDict(
            params,
            // The result's "list" comes as the request's one list: every element a row.
            [self, load](base::Value& result, std::vector<base::RecordList>& lists) {
                self->pager_.pageLoaded(load, result, lists.front(), self->arrData, *self->tbvMessage);
            },
            [self, load](int64_t code, const std::string& message) {
                // The table is reloaded only when pageFailed returns true.
                if (self->pager_.pageFailed(*self, *self->tbvMessage, load, code, message))
                    self->tbvMessage->reloadData();
            });
}

void MessageListVC::btnClickAction() {
    base::Log::line("导航全选按钮");
    requestSetMessageStatusData();
}

void MessageListVC::requestSetMessageStatusData() {
    // Marking sends no fields. When it ends, the list reloads from page 1 under the current
    // filter, but only if the screen still exists.
    marking_->go(*this, roads::kMarkMessagesRead, NoFields{},
                 {.end = {.run = [weak = weakSelf<MessageListVC>()] {
                      if (auto screen = weak.lock()) screen->reloadFromFirstPage();
                  }}});
}

int MessageListVC::numberOfRowsInSection(ui::TableView&, int) {
    return int(arrData.size());
}

std::shared_ptr<ui::TableViewCell> MessageListVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
    auto cell = MessageListCell::getMessageListCellWithTable(tableView);
    // Only the fields in kFields are copied out of the record for the cell.
    if (indexPath.row >= 0 && size_t(indexPath.row) < arrData.size())
        cell->setConfigMessageListCellWith(arrData.fields(size_t(indexPath.row), MessageListCell::kFields),
                                           indexPath);
    return cell;
}

double MessageListVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // A row outside the list gets 110, the same height rowHeightFor gives a message with no text
    // (0 + 110).
    if (indexPath.row < 0 || size_t(indexPath.row) >= arrData.size()) return 110;
    return MessageListCell::rowHeightFor(arrData.fields(size_t(indexPath.row), {"messageContent"}));
}

void MessageListVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || size_t(indexPath.row) >= arrData.size()) return;
    auto detail = std::make_shared<MessageDetailVC>();
    // Only the "id" is read here. The detail page loads the message itself from that id.
    detail->messageId = base::text(arrData.fields(size_t(indexPath.row), {"id"}), "id");
    qxPushViewController(detail, true);
}
