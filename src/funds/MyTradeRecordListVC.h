#pragma once
// "交易记录": the account log, fifteen records to a page, narrowed to one trade type chosen in the
// pop-up menu of "筛选" (the conditions the My page fetched and handed in as `arrFilter`). A choice
// reloads from page 1 with its code, and paging keeps it.
//
// A reply of an earlier load is dropped once a newer one began; a failed next page steps the page
// number back so that the next pull-up asks for it again.
#include <cstdint>
#include <memory>
#include <string>

#include "ListPager.h"
#include "SecondLevelViewController.h"
#include "base/Record.h"
#include "base/Value.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class RefreshFooter;
class RefreshHeader;
} // namespace ui

class MyTradeRecordListVC : public SecondLevelViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
public:
    static constexpr double kMenuWidth = 200;
    static constexpr double kMenuTop = 64;

    // The trade-type conditions ({"title", "values"}); set before the push. Anything but an array
    // counts as no conditions.
    base::Value arrFilter = base::Value::array();
    void setArrFilter(const base::Value& filter) {
        arrFilter = base::isArray(filter) ? filter : base::Value::array();
    }

    // The trade code in force, sent as "tradeCode"; "" for every type.
    std::string selectIndex;
    // The page last asked for (from 1) and the page count of the last answer, as the pager keeps them.
    int64_t conditoionCurrentPage() const { return pager_.pageNum(); }
    int64_t conditoionTotalPage() const { return pager_.totalPage(); }
    // The rows' records, read straight from the answers (see base::RecordList).
    base::RecordList arrDataList;
    base::Value dictLog = base::Value::object();
    std::shared_ptr<ui::TableView> tbvRecord;
    std::shared_ptr<ui::Button> btnFilter;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;
    std::shared_ptr<ui::RefreshFooter> refreshFooter;

    void setUpView();
    void setUpDataSource();
    void requestHeaderData();
    void requestMoreData();
    void requestTradeData();
    void btnClickFilter();
    // The menu's choice of row `index`.
    void filterChosen(int64_t index);

    int numberOfRowsInSection(ui::TableView&, int) override { return int(arrDataList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 60; }
    double heightForHeaderInSection(ui::TableView&, int) override { return 15; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;

protected:
    void viewDidLoad() override;

private:
    void endRefreshing();
    ListPager pager_{"没有更多了"};
};
