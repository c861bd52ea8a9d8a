/*
 * Declares a balances table cell that holds four labels for its owner to fill. Cells come from
 * getMyAssetsThirdCellWithTable, and configCellWithDic writes a row dictionary into the labels.
 * setConfigMyAssetsThirdCellWith takes the same arguments but has an empty body, so calling it
 * changes nothing.
 */
#pragma once
// The assets detail's balances row: available, frozen, and the accumulated income.
#include <memory>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class Label;
class TableView;
} // namespace ui

class MyAssetsThirdCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyAssetsThirdCell";

    MyAssetsThirdCell();

    static std::shared_ptr<MyAssetsThirdCell> getMyAssetsThirdCellWithTable(ui::TableView& tableView);
    void setConfigMyAssetsThirdCellWith(const base::Value&, const ui::IndexPath&) {}
    void configCellWithDic(const base::Value& dic, const ui::IndexPath& indexPath);

    std::shared_ptr<ui::Label> lblAllowBalance;
    std::shared_ptr<ui::Label> lblFreezeTotal;
    std::shared_ptr<ui::Label> lblAccumulateProfit;
    std::shared_ptr<ui::Label> lblInterestMark;
};
