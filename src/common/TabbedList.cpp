/*
 * Hangs a tab list's pull strips on it through ListPager, and turns the list's side swipes into
 * one-tab steps of the segment control.
 */
#include "TabbedList.h"

#include <utility>

#include "BrevantoUITool.h"
#include "CustomSegment.h"
#include "ListPager.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace TabbedList {

Strips attach(ui::ViewController& screen, ListPager& pager, const std::shared_ptr<ui::TableView>& list,
              std::function<void()> reload, std::function<void()> more,
              std::function<void(bool towardsLeft)> swipe, std::function<bool()> hasItems) {
    Strips strips;
    strips.header = pager.attachHeader(list, std::move(reload));
    strips.footer = pager.attachFooter(list, std::move(more), std::move(hasItems));
    BrevantoUITool::addSideSwipes(*list, std::move(swipe));
    // The side swipes belong to the list, so the screen's own swipe back is switched off to leave
    // them to it.
    screen.interactivePopDisabled = true;
    return strips;
}

void swipe(CustomSegment* segment, ui::View& list, int64_t current, int64_t tabs, bool towardsLeft) {
    const int64_t next = towardsLeft ? current + 1 : current - 1;
    // With 3 tabs and current 2, a left swipe gives next 3, past the last tab, so nothing moves; a
    // null segment moves nothing either.
    if (next < 0 || next >= tabs || !segment) return;
    segment->setSelectIndex(next);
    list.layer.addTransition({"push", towardsLeft ? "fromRight" : "fromLeft", 0.5});
}

} // namespace TabbedList
