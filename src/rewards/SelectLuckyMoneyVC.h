#pragma once
// The chooser of red envelopes or a rate coupon for a purchase ("我的红包"), in three tabs: full-cut
// envelopes, share envelopes and rate coupons, each with its usable list (ending in a link to the
// unusable one) and its rules page. At most one full-cut envelope with any number of share
// envelopes, or one coupon instead of all envelopes. "确定" hands the three-slot selection
// `arrSelect` to `selectLuckyBlock` and returns; the back button hands nothing.
// Choices follow the envelope's id ("redEnvelopID"), not its row, so a reload in another order
// keeps them on the same envelopes. A reply of a load that a later one replaced (tab change,
// pull-down, the unusable list) is dropped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ListPager.h"
#include "LuckyMoneyTabs.h"
#include "SecondLevelViewController.h"
#include "base/Record.h"
#include "base/Value.h"

class SelectLuckyMoneyVC : public SecondLevelViewController, public LuckyMoneyTabsOwner {
public:
    SelectLuckyMoneyVC();
    ~SelectLuckyMoneyVC() override;

    // Set by the purchase confirmation before the push.
    std::string borrowEid;
    std::string minMoney;
    std::function<void(const base::Value& arrSelect)> selectLuckyBlock;

    // The tab shown: 0 full-cut, 1 share, 2 coupon.
    int64_t selectIndex{0};
    // The usable list is shown (else the unusable one).
    bool isUseable{true};
    // The rows' records, read straight from the answers (see base::RecordList).
    base::RecordList arrDataSource;
    // The page last asked for (from 1) and the page count of the last answer, as the pager keeps them.
    int64_t pageNum() const { return pager_.pageNum(); }
    int64_t pageSize{10};
    int64_t totalPage() const { return pager_.totalPage(); }
    // The selection handed over: slot 0 {"type": "0", "lucky": full-cut record} or "", slot 1 the
    // chosen share records (an array at "确定") or "", slot 2 the coupon record or "".
    base::Value arrSelect = base::Value::array({"", "", ""});
    // The usable share list as loaded, by row position (the order of the share records handed
    // over); kept as records, read when "确定" hands them over.
    std::vector<base::Record> arrTempShare;

    std::shared_ptr<CustomSegment> segment;
    std::shared_ptr<ui::TableView> tbvMain;
    std::shared_ptr<ui::View> vHead;

    // Reloads the usable list of the tab from page 1 (the pull-down).
    void setUpDataSource() override;
    // The next page (the pull-up).
    void getMoreData() override;
    void getDataSource();
    // Opens the rules page of the tab `tab`.
    void btnInfoClick(int64_t tab);
    // "确定".
    void BtnClick();
    // A left swipe moves to the next tab, a right swipe to the previous one.
    void swipeGesture(bool left) override;
    bool hasRecords() const override { return !arrDataSource.empty(); }
    void configNavigationRightItem();

    // Whether `record` is chosen on the tab `tab`.
    bool isChosen(const base::Value& record, int64_t tab) const;

    // CustomSegmentDelegate.
    void customSegment(CustomSegment& segment, int64_t selectChanged) override;
    // ui::TableViewDataSource, ui::TableViewDelegate.
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& table, int section) override;
    double heightForFooterInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void setUpView();
    // Empties the list and asks for page 1 of the list the state names.
    void reloadFromFirstPage();
    void endRefreshing();
    void pageLoaded(const ListPager::Load& load, const base::Value& result, base::RecordList& page);

    // The chosen share envelopes, in the order they were chosen.
    std::vector<base::Value> shareChoices_;
    ListPager pager_{"没有更多红包信息"};
};
