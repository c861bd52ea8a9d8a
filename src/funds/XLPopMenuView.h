#pragma once
// A pop-up menu over the whole window: a dimmed layer and, growing from its top-right corner, a
// list of entries under a "交易记录" heading. A tap on an entry hands its row to `action`; a touch
// on the dimmed layer closes the menu through XLPopMenuViewSingleton without a choice.
//
// The list is 42 points a row for up to four entries and 305 points for more (the rest scrolls).
// It grows from its top-right corner, which lies at x start.x + 100 + width / 2, so a 200-point
// menu spans start.x to start.x + 200. Its top lies at start.y − 20 × n − 5 + 21 × n for n ≤ 4
// entries; for more it is at 64 whatever the start point. The height leaves out the 33-point
// heading, so a short list scrolls by those 33 points.
#include <cstdint>
#include <functional>
#include <memory>

#include "base/Value.h"
#include "ui/TableView.h"
#include "ui/View.h"

class XLPopMenuView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 42;
    static constexpr double kHeaderHeight = 33;
    static constexpr double kTallHeight = 305;

    static std::shared_ptr<XLPopMenuView> initWithFrame(const gfx::Rect& frame, gfx::Point menuStartPoint,
                                                        double menuWidth, const base::Value& menuItems,
                                                        std::function<void(int64_t)> action);
    explicit XLPopMenuView(const gfx::Rect& frame);

    std::shared_ptr<ui::TableView> popMenuTableView;
    double menuWidth{0};
    base::Value menuItems = base::Value::array();
    gfx::Point startPoint;
    std::function<void(int64_t)> action;
    // The separator line made last (heading or row).
    std::weak_ptr<ui::View> vLine;
    std::weak_ptr<ui::View> vSectionLine;

    int numberOfRowsInSection(ui::TableView&, int) override { return int(menuItems.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    double heightForHeaderInSection(ui::TableView&, int) override { return kHeaderHeight; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    void setUpTable();
};
