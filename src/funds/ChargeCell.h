#pragma once
// The amount row of the alternative recharge layout: "充值金额(元)" and the amount field.
#include <memory>

#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

class ChargeCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "chargeCell";

    ChargeCell();
    static std::shared_ptr<ChargeCell> createCellUseTableView(ui::TableView& tableView);

    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::TextField> tfValue;
};
