#pragma once
// "我的投资": the user's own investments in four tabs ("投资中", "回款中", "已结束", "已转让"),
// each a paged list from its own endpoint, narrowed to one product kind through "筛选" (the kind
// "-1" on the first tab lists the demand product's investments instead). A row opens the product's
// detail (the repayment plan on "已转让"); the link of a repaying or finished row opens the plan.
// Swipes step through the tabs.
//
// A reload supersedes what is still pending: a reply of an earlier tab, filter or reload is
// dropped. A failed next page steps the page number back so that the next pull-up asks for it again.
#include <cstdint>
#include <memory>
#include <string>

#include "CustomSegment.h"
#include "ListPager.h"
#include "SecondLevelViewController.h"
#include "base/Record.h"
#include "base/Value.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class GestureRecognizer;
class RefreshFooter;
class RefreshHeader;
} // namespace ui

class MyInvestmentVC : public SecondLevelViewController,
                       public CustomSegmentDelegate,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate {
public:
    // The tab strip's height, and its tabs: "投资中", "回款中", "已结束", "已转让".
    static constexpr double kBarHeight = 34;
    static constexpr int64_t kTabCount = 4;
    // The product kind that lists the demand product's investments on the first tab.
    static constexpr const char* kDemandKind = "-1";

    int64_t selectIndex{0};
    std::string bidKind;
    // The page last asked for (from 1) and the page count of the last answer, as the pager keeps them.
    int64_t pageNum() const { return pager_.pageNum(); }
    int64_t pageSize{10};
    int64_t totalPage() const { return pager_.totalPage(); }
    // The rows' records, read straight from the answers (see base::RecordList).
    base::RecordList arrDataSource;
    std::shared_ptr<ui::TableView> tbvMain;
    std::shared_ptr<ui::View> vHead;
    std::shared_ptr<CustomSegment> segmentItems;
    std::shared_ptr<ui::Button> btnFilter;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;
    std::shared_ptr<ui::RefreshFooter> refreshFooter;

    void setUpView();
    // Page 1 of the current tab and kind, the rows emptied first.
    void setUpDataSource();
    void getDataSource();
    void getMoreData();
    void swipeGesture(bool left);
    // Opens "筛选".
    void BtnClick();
    // The detail link of row `row`.
    void detailClicked(size_t row);

    void customSegment(CustomSegment& segment, int64_t selectChanged) override;

    int numberOfRowsInSection(ui::TableView&, int) override { return int(arrDataSource.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void endRefreshing();
    void pushPlan(const std::string& tenderId);
    ListPager pager_{"没有更多投资"};
};
