#pragma once
// The second tab ("投资"): loan products or debt-transfer items, switched by the "项目" / "转让"
// toggle in the navigation bar, filtered by the five loan types of the bar below it, loaded page
// by page (pull down for page 1, pull up for the next) and opened in the detail screen. Swipes
// left and right step through the loan types. The home page selects a loan type through
// "selectBillFirst" and "selectBillSecond".
//
// A reload supersedes what is still pending: a reply of an earlier load is dropped, so the rows
// never mix two lists. A failed next page steps the page number back so that the next pull-up asks
// for the same page again.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CustomSegment.h"
#include "FirstLevelViewController.h"
#include "ListPager.h"
#include "base/NotificationCenter.h"
#include "base/Record.h"
#include "base/Value.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class GestureRecognizer;
class RefreshFooter;
class RefreshHeader;
} // namespace ui

class InvestVC : public FirstLevelViewController,
                 public CustomSegmentDelegate,
                 public ui::TableViewDataSource,
                 public ui::TableViewDelegate {
public:
    std::shared_ptr<ui::Button> btnProj;
    std::shared_ptr<ui::Button> btnTransf;
    std::shared_ptr<CustomSegment> segmentItems;
    int64_t selectIndex{0};
    std::string loanType;
    // The page last asked for (from 1) and the page count of the last answer, as the pager keeps them.
    int64_t pageNum() const { return pager_.pageNum(); }
    int64_t totalPage() const { return pager_.totalPage(); }
    // The rows' records, read straight from the answers (see base::RecordList).
    base::RecordList arrDataSource;
    std::shared_ptr<ui::View> navTitleView;
    std::shared_ptr<ui::View> vHead;
    std::shared_ptr<ui::TableView> tbvMain;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;
    std::shared_ptr<ui::RefreshFooter> refreshFooter;

    // The loan-type codes in the order of the bar ("" is every type).
    static const std::vector<std::string>& loanTypes();

    void setUpView();
    // Page 1 of the current toggle and loan type, the rows emptied first.
    void setUpDataSource();
    void getDataSource();
    void getMoreData();
    // The bar's toggle: the products ("项目", `products`) or the transfer items ("转让").
    void btnClick(bool products);
    void swipeGesture(bool left);
    void selectBillFirst();
    void selectBillSecond();

    void customSegment(CustomSegment& segment, int64_t selectChanged) override;

    int numberOfRowsInSection(ui::TableView&, int) override { return int(arrDataSource.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightOfEveryRowInSection(ui::TableView&, int) override { return 120; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void endRefreshing();
    bool showsProducts() const { return products_; }
    // Whether the list is of loan products (else of transfer items): the toggle shows it.
    bool products_{true};
    ListPager pager_{"没有更多投资",
                     ListPager::Options{.pageCount = ListPager::PageCount::AtTop, .keepsEveryItem = true}};
    std::vector<base::NotificationCenter::Token> observations_;
};
