#pragma once
// The My page's row of the "充值" (tag 10000) and "提现" (tag 20000) buttons.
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
    static constexpr int kRechargeTag = 10000;
    static constexpr int kCashTag = 20000;

    MyRechargeCashCell();

    static std::shared_ptr<MyRechargeCashCell> getMyRechargeCashCellWithTable(ui::TableView& tableView);
    void setConfigMyRechargeCashCellWith(const base::Value&, const ui::IndexPath&) {}
    void btnClickCash(int tag);

    std::shared_ptr<ui::Button> btnLeft;
    std::shared_ptr<ui::Button> btnRight;
    std::shared_ptr<ui::View> vLine;
    // Runs with the tag of the button tapped.
    std::function<void(int)> actionBlock;
};
