/*
 * Declares a table cell holding one left label, reused under "chargeLeftCell" and made by its own
 * factory when the table has none free.
 */
#pragma once
// The remaining-balance row of the alternative recharge layout.
#include <memory>

#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class ChargeLeftCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "chargeLeftCell";

    ChargeLeftCell();
    static std::shared_ptr<ChargeLeftCell> createCellUseTableView(ui::TableView& tableView);

    std::shared_ptr<ui::Label> lblLeftMoney;
};
