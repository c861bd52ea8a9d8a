#pragma once
// The My page's row of the "充值" and "提现" buttons; a tap reports its action to `actionBlock`.
#include <functional>
#include <memory>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class TableView;
class View;
} // namespace ui

class MyRechargeCashCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyRechargeCashCell";
    // What the user asked for: to recharge or to withdraw.
    enum class Action { Recharge, Cash };

    MyRechargeCashCell();

    static std::shared_ptr<MyRechargeCashCell> getMyRechargeCashCellWithTable(ui::TableView& tableView);
    void setConfigMyRechargeCashCellWith(const base::Value&, const ui::IndexPath&) {}
    void btnClickCash(Action action);

    std::shared_ptr<ui::Button> btnLeft;
    std::shared_ptr<ui::Button> btnRight;
    std::shared_ptr<ui::View> vLine;
    // Runs with the action of the button tapped.
    std::function<void(Action)> actionBlock;
};
