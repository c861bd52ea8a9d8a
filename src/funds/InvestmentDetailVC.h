#pragma once
// "回款明细": the repayment plan of one of the user's investments, ten instalments to a page and one
// page at a time (a pull-up shows the next page alone, a pull-down page 1 again). Without an
// investment to show it asks nothing and shows the empty plan.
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
class RefreshFooter;
class RefreshHeader;
} // namespace ui

class InvestmentDetailVC : public SecondLevelViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
public:
    std::string tenderId;
    void setTenderId(const std::string& id) { tenderId = id; }

    // The page last asked for (from 1) and the page count of the last answer, as the pager keeps them.
    int64_t pageNum() const { return pager_.pageNum(); }
    int64_t pageSize{10};
    int64_t totalPage() const { return pager_.totalPage(); }
    // The rows' records, read straight from the answer (see base::RecordList).
    base::RecordList arrDataSource;
    std::shared_ptr<ui::TableView> tbvMain;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;
    std::shared_ptr<ui::RefreshFooter> refreshFooter;

    void setUpView();
    std::shared_ptr<ui::View> creatHeadView();
    void setUpDataSource();
    void getDataSource();
    void getMoreData();

    int numberOfRowsInSection(ui::TableView&, int) override { return int(arrDataSource.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void endRefreshing();
    ListPager pager_{"没有更多投资",
                     ListPager::Options{.landing = ListPager::Landing::ReplaceAndScrollToTop}};
};
