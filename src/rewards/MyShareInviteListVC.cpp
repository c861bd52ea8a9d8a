/*
 * Shows the user's invited users as a paged table under a four-column header. Loading is wired to
 * the pager's pull-down and pull-up. A pull-down restarts the pager, empties the rows and asks for
 * page 1. A pull-up asks for the next page only when the pager allows it. Each answer is handed
 * back to the pager together with the load it belongs to, and the pager appends the page's records
 * to arrDataSource.
 */
#include "MyShareInviteListVC.h"

#include "AccountRequest.h"
#include "BrevantoUITool.h"
#include "InvestmentDetailCell.h"
#include "Theme.h"
#include "ui/Label.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"

MyShareInviteListVC::MyShareInviteListVC() = default;
MyShareInviteListVC::~MyShareInviteListVC() = default;

void MyShareInviteListVC::viewDidLoad() {
    // The rows are emptied before setUpView starts the first refresh, which may ask for rows.
    SecondLevelViewController::viewDidLoad();
    setUpDataSource();
    setUpView();
}

void MyShareInviteListVC::setUpDataSource() {
    arrDataSource.clear();
}

void MyShareInviteListVC::setUpView() {
    setTitle("邀请记录");
    baseSetup(BackButtonPop);
    const double W = ui::Screen::main().bounds().width();
    auto self = std::static_pointer_cast<MyShareInviteListVC>(sharedController());
    std::weak_ptr<MyShareInviteListVC> weak = self;

    // The table starts 15 points down and is 15 points shorter, so it ends at the bottom of the
    // view.
    tbvMain = std::make_shared<ui::TableView>(gfx::Rect{0, 15, W, view()->bounds().height() - 15},
                                              ui::TableViewStyle::Plain);
    tbvMain->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvMain->backgroundColor = theme::kFormBackground;
    tbvMain->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self);
    tbvMain->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tbvMain->setTableHeaderView(creatHeadView());
    view()->addSubview(tbvMain);
    pager_.attachHeader(tbvMain, [weak] {
        if (auto screen = weak.lock()) screen->requestHeaderData();
    });
    pager_.attachFooter(tbvMain, [weak] {
        if (auto screen = weak.lock()) screen->requestMoreData();
    });
    // Starting the header refresh makes the first load go through requestHeaderData.
    if (auto header = ui::RefreshHeader::of(*tbvMain)) header->beginRefreshing();
}

std::shared_ptr<ui::View> MyShareInviteListVC::creatHeadView() {
    const double W = ui::Screen::main().bounds().width();
    auto head = std::make_shared<ui::View>(gfx::Rect{0, 0, W, 42});
    head->backgroundColor = gfx::Color::white();
    // Four equal columns between 15-point margins. For example, a width of 375 gives columns 86.25
    // wide, starting at 15, 101.25, 187.5 and 273.75.
    const double column = (W - 30) / 4;
    int i = 0;
    for (const char* title : {"邀请用户", "注册时间", "用户状态", "奖励金额"}) {
        auto label = std::make_shared<ui::Label>(gfx::Rect{15 + i++ * column, 10, column, 21});
        label->setText(title);
        label->textColor = theme::kTextDark;
        label->textAlignment = gfx::TextAlignment::Center;
        label->font = gfx::Font::systemFont(15);
        head->addSubview(label);
    }
    // The separator sits on the header's last point row, at y 41 of 42.
    BrevantoUITool::createSeparatorLineWithPosition({15, 41}, W - 30, head);
    return head;
}

void MyShareInviteListVC::requestHeaderData() {
    // The pager is restarted before the request, so a reply of an earlier load is dropped.
    pager_.restart();
    arrDataSource.clear();
    tbvMain->reloadData();
    requestInvestFriendListData();
}

void MyShareInviteListVC::requestMoreData() {
    if (pager_.nextPage(*this, *tbvMain)) requestInvestFriendListData();
}

void MyShareInviteListVC::requestInvestFriendListData() {
    // One record per page, so each pull-up adds a single invitee.
    base::Value params = {{"pageNum", std::to_string(conditoionCurrentPage())}, {"numPerPage", "1"}};
    auto self = std::static_pointer_cast<MyShareInviteListVC>(sharedController());
    const ListPager::Load load = pager_.load();
    AccountRequest(load.ticket)
        .getInviteFriendWithDict(
            params,
            // The result's "firendList" comes as the request's one list.
            [self, load](base::Value& result, std::vector<base::RecordList>& lists) {
                self->pager_.pageLoaded(load, result, lists.front(), self->arrDataSource, *self->tbvMain);
            },
            [self, load](int64_t code, const std::string& message) {
                self->pager_.pageFailed(*self, *self->tbvMain, load, code, message);
            });
}

void MyShareInviteListVC::endRefreshing() {
    ListPager::endRefreshing(*tbvMain);
}

int MyShareInviteListVC::numberOfRowsInSection(ui::TableView&, int) {
    // No extra rows: each row is one record.
    return int(arrDataSource.size());
}

std::shared_ptr<ui::TableViewCell>
MyShareInviteListVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = InvestmentDetailCell::investmentDetailCellWithTableView(table);
    cell->setConfigInviteCell(
        arrDataSource.fields(size_t(indexPath.row), InvestmentDetailCell::kInviteFields));
    return cell;
}
