#pragma once
// The balance row of the alternative recharge layout: "账户余额(元)" and its value.
#include <memory>

#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class LeftCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "leftCell";

    LeftCell();
    static std::shared_ptr<LeftCell> createCellUseTableView(ui::TableView& tableView);

    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Label> lblValue;
};
