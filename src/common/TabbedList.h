#pragma once
// What the lists in tabs share (the investment tab, "我的投资" and the two red-envelope screens): a
// table that a pull-down reloads from page 1, a pull-up pages on and a side swipe moves to the next
// or previous tab, the screen's own swipe back being off, since the side swipes are the list's.
#include <cstdint>
#include <functional>
#include <memory>

class CustomSegment;
class ListPager;

namespace ui {
class RefreshFooter;
class RefreshHeader;
class TableView;
class View;
class ViewController;
} // namespace ui

namespace TabbedList {

struct Strips {
    std::shared_ptr<ui::RefreshHeader> header;
    std::shared_ptr<ui::RefreshFooter> footer;
};

// Hangs on `list` the pull-down running `reload` and the pull-up running `more` of `pager` (see
// ListPager::attachHeader and attachFooter, `hasItems` as there), and the side swipes reported to
// `swipe` (true for a swipe towards the left); turns off `screen`'s swipe back. Nothing is loaded.
Strips attach(ui::ViewController& screen, ListPager& pager, const std::shared_ptr<ui::TableView>& list,
              std::function<void()> reload, std::function<void()> more,
              std::function<void(bool towardsLeft)> swipe, std::function<bool()> hasItems = {});

// Moves `segment` from tab `current` one tab on (a left swipe: the next tab; a right one: the one
// before), the list pushed in from that side; nothing before the first or past the last of `tabs`.
void swipe(CustomSegment* segment, ui::View& list, int64_t current, int64_t tabs, bool towardsLeft);

} // namespace TabbedList
