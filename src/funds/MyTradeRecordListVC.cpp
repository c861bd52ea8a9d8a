/*
 * Shows the account's trade records in pages of 15, loaded into arrDataList through pager_, with
 * each row drawn by MyTradeRecordCell using the trade-type names from the reply's "accountLog".
 * Pulling down restarts from the first page and clears the list; pulling up asks pager_ for the
 * next page. The filter menu sets selectIndex, which is sent as "tradeCode", and then reloads from
 * the first page. Each request carries its load's ticket, and the reply or failure goes back to
 * pager_ together with that load.
 */
#include "MyTradeRecordListVC.h"

#include "AccountRequest.h"
#include "MyTradeRecordCell.h"
#include "Theme.h"
#include "XLPopMenuViewSingleton.h"
#include "base/Log.h"
#include "ui/Button.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"

void MyTradeRecordListVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
    setUpDataSource();
}

void MyTradeRecordListVC::setUpView() {
    setTitle("交易记录");
    baseSetup(BackButtonPop);
    // Before any filter is chosen, "" goes out as tradeCode. dictLog stays empty until the first
    // reply, so rows have no type names until then.
    selectIndex = "";
    dictLog = base::Value::object();
    const double w = ui::Screen::main().width;
    const double h = ui::Screen::main().height;
    std::weak_ptr<MyTradeRecordListVC> weak = weakSelf<MyTradeRecordListVC>();

    btnFilter = createRightUIBarButtonItemWithImage("", {0, 0, 30, 30}, "筛选");
    btnFilter->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickFilter();
        },
        ui::TouchUpInside);

    tbvRecord = std::make_shared<ui::TableView>(gfx::Rect{0, 0, w, h - 64}, ui::TableViewStyle::Plain);
    tbvRecord->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvRecord->setBackgroundColor(theme::kFormBackground);
    // The table holds the screen weakly as its data source; the delegate is set from the same
    // screen.
    tbvRecord->dataSource = weakSelf<MyTradeRecordListVC>();
    tbvRecord->setDelegate(
        std::static_pointer_cast<ui::TableViewDelegate>(weakSelf<MyTradeRecordListVC>().lock()));
    view()->addSubview(tbvRecord);
    refreshHeader = pager_.attachHeader(tbvRecord, [weak] {
        if (auto self = weak.lock()) self->requestHeaderData();
    });
    refreshFooter = pager_.attachFooter(tbvRecord, [weak] {
        if (auto self = weak.lock()) self->requestMoreData();
    });
    // The first load starts here, through the header's callback, which runs requestHeaderData.
    refreshHeader->beginRefreshing();
    // The closure holds the screen weakly and restarts from the first page through the header.
    reloadsAfterUnknownOutcomes([weak = weakSelf<MyTradeRecordListVC>()] {
        if (auto self = weak.lock()) self->refreshHeader->beginRefreshing();
    });
}

void MyTradeRecordListVC::setUpDataSource() {
    arrDataList.clear();
}

void MyTradeRecordListVC::requestHeaderData() {
    // The pager restarts and the list is cleared and reloaded before the request, so the table is
    // empty while the first page loads.
    pager_.restart();
    arrDataList.clear();
    tbvRecord->reloadData();
    requestTradeData();
}

void MyTradeRecordListVC::requestTradeData() {
    base::Value dict = base::Value::object();
    dict["numPerPage"] = "15";
    // The page number comes from conditoionCurrentPage.
    dict["pageNum"] = std::to_string(conditoionCurrentPage());
    dict["tradeCode"] = selectIndex;
    const ListPager::Load load = pager_.load();
    // The callbacks hold the screen strongly, so it stays alive until the reply arrives.
    auto self = std::static_pointer_cast<MyTradeRecordListVC>(sharedController());
    AccountRequest(load.ticket)
        .getRecordListWithDict(
            dict,
            // The result's "accountList" comes as the request's one list.
            [self, load](base::Value& result, std::vector<base::RecordList>& lists) {
                self->pager_.pageLoaded(
                    load, result, lists.front(), self->arrDataList, *self->tbvRecord, [&] {
                        const base::Value& names = base::entry(result, "accountLog");
                        self->dictLog = base::isDictionary(names) ? names : base::Value::object();
                    });
            },
            [self, load](int64_t code, const std::string& message) {
                self->pager_.pageFailed(*self, *self->tbvRecord, load, code, message);
            });
}

void MyTradeRecordListVC::requestMoreData() {
    // A request is sent only when pager_ allows another page.
    if (pager_.nextPage(*this, *tbvRecord)) requestTradeData();
}

void MyTradeRecordListVC::endRefreshing() {
    ListPager::endRefreshing(*tbvRecord);
}

void MyTradeRecordListVC::btnClickFilter() {
    const double w = ui::Screen::main().width;
    std::weak_ptr<MyTradeRecordListVC> weak = weakSelf<MyTradeRecordListVC>();
    XLPopMenuViewSingleton::shareManager().creatPopMenuWithFrame({w - kMenuWidth, kMenuTop}, kMenuWidth,
                                                                 arrFilter, [weak](int64_t index) {
                                                                     if (auto self = weak.lock())
                                                                         self->filterChosen(index);
                                                                 });
}

void MyTradeRecordListVC::filterChosen(int64_t index) {
    // A menu index outside arrFilter is ignored.
    if (index < 0 || size_t(index) >= arrFilter.size()) return;
    const base::Value& entry = arrFilter[size_t(index)];
    base::Log::format("index= %ld　筛选的条件%s", long(index), entry.dump().c_str());
    // An entry without "values" narrows nothing: it sends "".
    selectIndex = base::text(entry, "values");
    // While the header is already refreshing it is not started again; instead the request goes out
    // directly so the new filter is loaded.
    if (refreshHeader->isRefreshing())
        requestHeaderData();
    else
        refreshHeader->beginRefreshing();
}

std::shared_ptr<ui::TableViewCell>
MyTradeRecordListVC::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = MyTradeRecordCell::getMyTradeRecordCellWithTable(tableView);
    // A row past the end of the list gets an unfilled cell. A filled cell receives only the fields
    // in kFields.
    if (size_t(indexPath.row) < arrDataList.size())
        cell->setConfigMyTradeRecordCellWith(
            arrDataList.fields(size_t(indexPath.row), MyTradeRecordCell::kFields), indexPath, dictLog);
    return cell;
}

std::shared_ptr<ui::View> MyTradeRecordListVC::viewForHeaderInSection(ui::TableView&, int) {
    // Each section gets a transparent band 15 points high above it.
    auto band = std::make_shared<ui::View>(gfx::Rect{0, 0, ui::Screen::main().width, 15});
    band->setBackgroundColor(gfx::Color::clear());
    return band;
}
