/*
 * Declares the cell's one label, its reuse identifier and the factory that reuses queued cells
 * before building new ones.
 */
#pragma once
// The limit row of the alternative recharge layout.
#include <memory>

#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class MaxChargeCountCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "maxChargeCountCell";

    MaxChargeCountCell();
    static std::shared_ptr<MaxChargeCountCell> createCellUseTableView(ui::TableView& tableView);

    std::shared_ptr<ui::Label> lblTitle;
};
