#pragma once
// The link row at the end of a usable envelope or coupon list ("查看不可用红包 >"): its button runs
// `actionBlock`, which opens the list of unusable records.
#include <functional>
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class TableView;
} // namespace ui

class LookUnuseLuckyBagCell : public ui::TableViewCell {
public:
    LookUnuseLuckyBagCell();

    static std::shared_ptr<LookUnuseLuckyBagCell>
    lookUnuseLuckyBagCellWithTableView(ui::TableView& tableView);

    // The button reads "%@ >" of `title`.
    void configCellWithTitle(const std::string& title);
    void btnClick();

    std::shared_ptr<ui::Button> btn;
    std::function<void()> actionBlock;

protected:
    void layoutSubviews() override;
};
