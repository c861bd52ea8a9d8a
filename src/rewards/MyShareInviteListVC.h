#pragma once
// "邀请记录": the users the user invited, one record a page ("numPerPage" "1"), under a column
// header "邀请用户 / 注册时间 / 用户状态 / 奖励金额". A pull-down loads page 1 afresh, a pull-up the
// next page or "没有更多了". A reply of a load that a pull-down replaced is dropped; a failed next
// page is asked for again by the next pull-up.
#include <cstdint>
#include <memory>

#include "ListPager.h"
#include "SecondLevelViewController.h"
#include "base/Record.h"
#include "base/Value.h"
#include "ui/TableView.h"

class MyShareInviteListVC : public SecondLevelViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
public:
    MyShareInviteListVC();
    ~MyShareInviteListVC() override;

    // The rows' records, read straight from the answers (see base::RecordList).
    base::RecordList arrDataSource;
    // The page last asked for (from 1) and the page count of the last answer, as the pager keeps them.
    int64_t conditoionCurrentPage() const { return pager_.pageNum(); }
    int64_t conditoionTotalPage() const { return pager_.totalPage(); }
    std::shared_ptr<ui::TableView> tbvMain;

    void setUpDataSource();
    void setUpView();
    std::shared_ptr<ui::View> creatHeadView();
    // Page 1 afresh (the pull-down and the first load).
    void requestHeaderData();
    // The next page (the pull-up).
    void requestMoreData();
    void requestInvestFriendListData();

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void endRefreshing();
    ListPager pager_{"没有更多了"};
};
