#pragma once
// What the two red-envelope screens ("我的红包" of the My page and the chooser of a purchase) build
// alike: a white tab strip under the navigation bar, a grouped list under it that a pull-down
// reloads, a pull-up pages on and a side swipe moves to the next or previous tab (TabbedList); the list's
// section header with the tab's rules button (only over a usable list), the link row at the end of
// a usable list, and the share tab's empty-list message.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CustomSegment.h"
#include "base/Record.h"
#include "base/Value.h"
#include "ui/TableView.h"

class BaseViewController;
class ListPager;

// A screen that shows its envelopes through LuckyMoneyTabs.
class LuckyMoneyTabsOwner : public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public CustomSegmentDelegate {
public:
    // The pull-down: the usable list of the tab from page 1.
    virtual void setUpDataSource() = 0;
    // The pull-up: the next page.
    virtual void getMoreData() = 0;
    // A left swipe moves to the next tab, a right swipe to the previous one.
    virtual void swipeGesture(bool left) = 0;
    // Whether the list holds any envelope or coupon (its rules card and link row are none).
    virtual bool hasRecords() const = 0;
};

namespace LuckyMoneyTabs {

inline constexpr double kHeadHeight = 34;
inline constexpr double kLinkRowHeight = 30;

struct Layout {
    std::shared_ptr<ui::View> vHead;
    std::shared_ptr<CustomSegment> segment;
    std::shared_ptr<ui::TableView> tbvMain;
};

// Builds the tab strip of `titles` and the list into `screen`'s view, both reporting to `owner`
// (held weakly); the list's pull-down strip supersedes the loads of `pager` as it begins, and its
// pull-up strip shows when `pager` has its last page. Side swipes no longer pop the screen. Nothing
// is loaded yet: the caller keeps the layout and then begins the first pull-down (beginRefreshing).
Layout build(BaseViewController& screen, const std::shared_ptr<LuckyMoneyTabsOwner>& owner,
             const std::vector<std::string>& titles, ListPager& pager);
// Begins the pull-down of `list` (the first load, or a reload after a voucher was used).
void beginRefreshing(const ui::TableView& list);

// Heights of the list: a record's card, a link row after the `records`, the header over a usable
// list (none over an unusable one), no footer.
double rowHeight(int row, size_t records);
double headerHeight(bool usable);
inline double footerHeight() {
    return 0.01;
}

// The section header: the rules button of tab `tab` reading `title`, shown over a usable list only;
// a tap reports the tab to `onTap`.
std::shared_ptr<ui::View> rulesHeader(const std::string& title, int64_t tab, bool usable,
                                      std::function<void(int64_t tab)> onTap);
// The link row reading `title` that opens an unusable list through `onTap`.
std::shared_ptr<ui::TableViewCell> linkRow(ui::TableView& table, const std::string& title,
                                           std::function<void()> onTap);

// The share tab (1) says "暂无数据" over an empty list.
void reportEmptyShareList(BaseViewController& screen, int64_t tab, const base::RecordList& rows);

} // namespace LuckyMoneyTabs
