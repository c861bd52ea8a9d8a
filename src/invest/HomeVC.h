#pragma once
// The first tab ("首页", titled "Tessavon"): the banner carousel over up to five product sections
// as the operator composes them (latest, two novice sections, bills, factoring), loaded when the
// screen is built and on every pull-down. A banner opens its page in the web screen; a product
// asks for a login first, then opens its detail; "更多 >>" of the bill and factoring sections
// switches to the invest tab on "票据" or "全部".
//
// A section keeps its place when it is empty or not a list (no heading, no "更多 >>"), since a
// section's position is its meaning. A reload empties the sections before the reply comes, and
// every row index is checked against them, so a tap on a row of the old page then does nothing.
// A pull-down while a load is running does nothing. A failed load leaves no sections and the
// placeholder banner.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FirstLevelViewController.h"
#include "base/NewestAsk.h"
#include "base/Record.h"
#include "base/Value.h"
#include "ui/TableView.h"

class HomeRequest;
class ZLImageViewDisplayView;
namespace ui {
class Button;
class RefreshHeader;
} // namespace ui

class HomeVC : public FirstLevelViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // The sections in order; each a list of product records.
    std::vector<base::RecordList> arrDataSource;
    std::shared_ptr<ui::TableView> tbvMain;
    std::shared_ptr<ui::View> vHeader;
    std::shared_ptr<ZLImageViewDisplayView> imageViewDisplay;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;

    void setUpView();
    void refreshDataSource();
    // Replaces the carousel with one of `banners` (the placeholder when there are none).
    void createImg(const base::Value& banners);
    void createImg(const base::RecordList& banners);
    void createImg(base::RecordList&& banners);
    // "更多 >>" of `section` (bills or factoring).
    void btnSectionClick(int section);
    bool isLoading() const;

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightOfEveryRowInSection(ui::TableView&, int) override { return 128; }
    double heightForHeaderInSection(ui::TableView&, int section) override;
    double heightForFooterInSection(ui::TableView&, int) override { return 0.1; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    // The named fields of the record at `indexPath` (see base::RecordList::fields), or nothing when
    // the index is not in the list.
    std::optional<base::Value> recordAt(const ui::IndexPath& indexPath,
                                        std::span<const std::string_view> fields) const;
    size_t rowsIn(int section) const;
    // The page's loads: only the newest one lands, and it ends the refreshing.
    base::NewestAsk page_;
};
