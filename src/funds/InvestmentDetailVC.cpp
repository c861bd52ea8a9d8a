/*
 * Shows one tender's repayment schedule in a table paged by ListPager. setUpView builds the table
 * with a four-column header, attaches pull-down and pull-up controls to the pager and starts a
 * pull-down. That pull-down reaches setUpDataSource, which resets the pager and the rows and then
 * calls getDataSource. getMoreData first lets the pager advance and loads only if it agrees. Every
 * reply or failure goes back to the pager with the load it belongs to, and the pager fills
 * arrDataSource and the table.
 */
#include "InvestmentDetailVC.h"

#include "BenRequest.h"
#include "InvestmentDetailCell.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"

void InvestmentDetailVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void InvestmentDetailVC::setUpView() {
    setTitle("回款明细");
    baseSetup(BackButtonPop);
    arrDataSource.clear();
    const double w = ui::Screen::main().width;
    const double h = ui::Screen::main().height;

    // The height is the screen less 64 and the 15-point top gap: a 667-point screen gives 588.
    tbvMain = std::make_shared<ui::TableView>(gfx::Rect{0, 15, w, h - 64 - 15}, ui::TableViewStyle::Plain);
    tbvMain->setBackgroundColor(theme::kBackground);
    tbvMain->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvMain->dataSource = weakSelf<InvestmentDetailVC>();
    tbvMain->setDelegate(
        std::static_pointer_cast<ui::TableViewDelegate>(weakSelf<InvestmentDetailVC>().lock()));
    tbvMain->setTableHeaderView(creatHeadView());
    view()->addSubview(tbvMain);

    std::weak_ptr<InvestmentDetailVC> weak = weakSelf<InvestmentDetailVC>();
    // Weak captures keep the refresh controls, which the table owns, from holding the controller
    // alive.
    refreshHeader = pager_.attachHeader(tbvMain, [weak] {
        if (auto self = weak.lock()) self->setUpDataSource();
    });
    refreshFooter = pager_.attachFooter(tbvMain, [weak] {
        if (auto self = weak.lock()) self->getMoreData();
    });
    // The first load starts the same way as a user's pull-down, through the header's callback.
    refreshHeader->beginRefreshing();
}

std::shared_ptr<ui::View> InvestmentDetailVC::creatHeadView() {
    const double w = ui::Screen::main().width;
    auto head = std::make_shared<ui::View>(gfx::Rect{0, 0, w, 42});
    head->setBackgroundColor(gfx::Color::white());
    // Four equal columns inside 15-point margins: on a 375-point screen each is 86.25 wide, at x
    // 15, 101.25, 187.5 and 273.75.
    const double column = (w - 30) / 4;
    int i = 0;
    for (const char* title : {"第几期", "应收金额", "应收时间", "状态"}) {
        UIKitFactory::createLabelWithFrame({15 + i * column, 10, column, 21}, title,
                                           gfx::Font::systemFont(15), theme::kTextDark,
                                           gfx::TextAlignment::Center, head);
        ++i;
    }
    // A half-point rule along the bottom of the 42-point header.
    UIKitFactory::createViewWithFrame({15, 41, w - 30, 0.5}, theme::kLine, head);
    return head;
}

void InvestmentDetailVC::setUpDataSource() {
    // The pager goes back to page 1, and the cleared rows are drawn at once, so the table is empty
    // while page 1 is loading.
    pager_.restart();
    pageSize = 10;
    arrDataSource.clear();
    tbvMain->reloadData();
    getDataSource();
}

void InvestmentDetailVC::getDataSource() {
    if (tenderId.empty()) {
        // Nothing to ask for: the plan stays empty, and no page 1 is on its way.
        pager_.supersede();
        endRefreshing();
        return;
    }
    base::Value dict = base::Value::object();
    // Paging values and the tender id go to the server as strings.
    dict["numPerPage"] = std::to_string(pageSize);
    dict["pageNum"] = std::to_string(pageNum());
    dict["tenderId"] = tenderId;
    // This load rides along in both callbacks, so the pager can tell whether a reply belongs to
    // its current load.
    const ListPager::Load load = pager_.load();
    auto self = std::static_pointer_cast<InvestmentDetailVC>(sharedController());
    BenRequest(load.ticket)
        .getRepayingDetailWithDict(
            dict,
            // The result's "detailList" comes as the request's one list.
            // A page replaces the rows shown, from the top (the pager's options).
            [self, load](base::Value& result, std::vector<base::RecordList>& lists) {
                self->pager_.pageLoaded(load, result, lists.front(), self->arrDataSource, *self->tbvMain);
            },
            [self, load](int64_t code, const std::string& message) {
                self->pager_.pageFailed(*self, *self->tbvMain, load, code, message);
            });
}

void InvestmentDetailVC::getMoreData() {
    // When nextPage returns false, no request is sent.
    if (pager_.nextPage(*this, *tbvMain)) getDataSource();
}

// Delegates to ListPager's static helper for this table.
void InvestmentDetailVC::endRefreshing() {
    ListPager::endRefreshing(*tbvMain);
}

std::shared_ptr<ui::TableViewCell> InvestmentDetailVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
    // Reuses a queued cell or makes a new one through the cell's factory.
    auto cell = InvestmentDetailCell::investmentDetailCellWithTableView(tableView);
    // A row past the end of arrDataSource is returned without new content.
    if (size_t(indexPath.row) < arrDataSource.size())
        cell->configCellWithDict(arrDataSource.fields(size_t(indexPath.row), InvestmentDetailCell::kFields));
    return cell;
}
