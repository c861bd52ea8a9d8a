#pragma once
// "更多详情" of a loan product or a debt-transfer item, opened from the product detail's last row.
// A two-way bar switches between "项目介绍", the operator's page about the product, and "投资记录",
// the investments made in the product (for a transfer item the bids on it), one page at a time
// with the investors' names masked. The buy button at the bottom repeats the detail's purchase
// entry with its real-name and bank-card gates.
//
// A new choice of "投资记录" or a pull-down supersedes what is still pending: the reply of an
// earlier load is dropped. A failed next page steps the page number back, so that the next pull-up
// asks for the same page again.
#include <cstdint>
#include <memory>
#include <string>

#include "CustomSegment.h"
#include "ListPager.h"
#include "SecondLevelViewController.h"
#include "base/Record.h"
#include "base/Value.h"
#include "ui/AlertView.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class RefreshFooter;
class RefreshHeader;
} // namespace ui
namespace web {
class HtmlView;
}

class InvestMoreInfoVC : public SecondLevelViewController,
                         public CustomSegmentDelegate,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public ui::AlertViewDelegate {
public:
    ~InvestMoreInfoVC() override;

    // Set by the opener before the push: a product's "borrowEid" or a transfer item's
    // "borrowTransId"; whether it is a product; the product-detail result (product) or the
    // transfer item's list record.
    std::string borrowEid;
    bool isProj{false};
    base::Value dictParm = base::Value::object();

    std::shared_ptr<CustomSegment> segment;
    std::shared_ptr<web::HtmlView> webView;
    std::shared_ptr<ui::TableView> tbvMain;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;
    std::shared_ptr<ui::RefreshFooter> refreshFooter;
    std::shared_ptr<ui::Button> btnBuy;
    base::RecordList arrDataSource;
    // The page last asked for (from 1) and the page count of the last answer, as the pager keeps them.
    int64_t pageNum() const { return pager_.pageNum(); }
    int64_t totalPage() const { return pager_.totalPage(); }

    // The address of the page about the product.
    std::string introductionURL() const;

    void setUpView();
    // Page 1 again, the rows emptied first (the pull-down).
    void setUpDataSource();
    void getDataSource();
    void getMoreData();
    void Buy();
    // The certification and card gates, then the purchase.
    void buyPastTheGates();

    void customSegment(CustomSegment& segment, int64_t selectChanged) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    int numberOfRowsInSection(ui::TableView&, int) override { return int(arrDataSource.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 40; }
    double heightForHeaderInSection(ui::TableView&, int) override { return 41; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ui::View> creatTableViewHeadView(double width) const;
    void configBuyButton();
    void endRefreshing();
    ListPager pager_{"没有更多投资",
                     ListPager::Options{.pageCount = ListPager::PageCount::AtTop,
                                        .landing = ListPager::Landing::ReplaceAndScrollToTopPastFirst,
                                        .keepsEveryItem = true}};
};
