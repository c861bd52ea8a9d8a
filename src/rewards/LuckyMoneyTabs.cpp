/*
 * Holds the pieces the two envelope screens share. build makes the tab strip and the grouped list
 * and points both at the owner. It hands TabbedList the owner's reload, paging, swipe and
 * record-count calls, each through a weak pointer to the owner. The helpers give the heights, the
 * rules header, the link row and the empty share-tab message; the owner calls them from its table
 * callbacks with its own tab and usable state.
 */
#include "LuckyMoneyTabs.h"

#include <utility>

#include "BaseViewController.h"
#include "BrevantoUITool.h"
#include "ListPager.h"
#include "LookUnuseLuckyBagCell.h"
#include "TabbedList.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"

namespace LuckyMoneyTabs {

Layout build(BaseViewController& screen, const std::shared_ptr<LuckyMoneyTabsOwner>& owner,
             const std::vector<std::string>& titles, ListPager& pager) {
    const double W = ui::Screen::main().bounds().width();
    std::weak_ptr<LuckyMoneyTabsOwner> weak = owner;
    Layout layout;

    layout.vHead = std::make_shared<ui::View>(gfx::Rect{0, 0, W, kHeadHeight});
    layout.vHead->backgroundColor = gfx::Color::white();
    screen.view()->addSubview(layout.vHead);
    layout.segment = CustomSegment::initWithBtnTitles(titles, theme::kBrandBlue, theme::kTextMid,
                                                      "progressSelectIndex", gfx::Rect{0, 0, W, kHeadHeight});
    layout.segment->setDelegate(std::static_pointer_cast<CustomSegmentDelegate>(owner));
    layout.vHead->addSubview(layout.segment);
    // The separator sits in the head's last half point, at y 33.5.
    BrevantoUITool::createSeparatorLineWithPosition({0, kHeadHeight - 0.5}, W, layout.vHead);

    auto list = std::make_shared<ui::TableView>(
        gfx::Rect{0, kHeadHeight, W, screen.view()->bounds().height() - kHeadHeight},
        ui::TableViewStyle::Grouped);
    list->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    list->backgroundColor = theme::kFormBackground;
    list->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(owner);
    list->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(owner));
    screen.view()->addSubview(list);
    TabbedList::attach(
        screen, pager, list,
        [weak] {
            if (auto o = weak.lock()) o->setUpDataSource();
        },
        [weak] {
            if (auto o = weak.lock()) o->getMoreData();
        },
        [weak](bool left) {
            if (auto o = weak.lock()) o->swipeGesture(left);
        },
        [weak] {
            auto o = weak.lock();
            // With the owner gone, the list counts as holding no records.
            return o && o->hasRecords();
        });
    layout.tbvMain = std::move(list);
    return layout;
}

void beginRefreshing(const ui::TableView& list) {
    if (auto header = ui::RefreshHeader::of(list)) header->beginRefreshing();
}

double rowHeight(int row, size_t records) {
    // With 3 records, rows 0 to 2 get the card height and row 3, the link row, gets 30; a negative
    // row also gets the link row's height.
    if (row < 0 || size_t(row) >= records) return kLinkRowHeight;
    return ui::Screen::main().bounds().width() * 120 / 320;
}

double headerHeight(bool usable) {
    return usable ? 45 : 0.01;
}

std::shared_ptr<ui::View> rulesHeader(const std::string& title, int64_t tab, bool usable,
                                      std::function<void(int64_t)> onTap) {
    const double W = ui::Screen::main().bounds().width();
    // The header's height comes from headerHeight, so it matches what the table is told: 45 over a
    // usable list, 0.01 otherwise.
    auto header = std::make_shared<ui::View>(gfx::Rect{0, 0, W, headerHeight(usable)});
    auto button = ui::Button::create(gfx::Rect{15, 8, W - 30, 36});
    button->setTitle(title, ui::StateNormal);
    button->setTitleColor(theme::kBrandBlue, ui::StateNormal);
    button->titleLabel()->font = gfx::Font::systemFont(14);
    button->backgroundColor = gfx::Color::white();
    button->layer.cornerRadius = 4;
    button->setHidden(!usable);
    // The tab is copied into the action, so a tap reports the tab the header was built for, even
    // after the screen has switched tabs.
    button->addAction([onTap = std::move(onTap), tab](ui::Control&) { onTap(tab); }, ui::TouchUpInside);
    header->addSubview(button);
    return header;
}

std::shared_ptr<ui::TableViewCell> linkRow(ui::TableView& table, const std::string& title,
                                           std::function<void()> onTap) {
    auto cell = LookUnuseLuckyBagCell::lookUnuseLuckyBagCellWithTableView(table);
    cell->configCellWithTitle(title);
    // The block is replaced on every call, so a reused row never keeps the action from its earlier
    // use.
    cell->actionBlock = std::move(onTap);
    return cell;
}

void reportEmptyShareList(BaseViewController& screen, int64_t tab, const base::RecordList& rows) {
    if (tab == 1 && rows.empty()) screen.showMessage("暂无数据");
}

} // namespace LuckyMoneyTabs
