/*
 * Declares the total-assets cell and its single value label. configCellWithDic sets the label,
 * while setConfigMyAssetsTopCellWith has an empty body and changes nothing.
 */
#pragma once
// The assets detail's first row: the total assets.
#include <memory>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class Label;
class TableView;
} // namespace ui

class MyAssetsTopCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyAssetsTopCell";

    MyAssetsTopCell();

    static std::shared_ptr<MyAssetsTopCell> getMyListCellWithTable(ui::TableView& tableView);
    void setConfigMyAssetsTopCellWith(const base::Value&, const ui::IndexPath&) {}
    void configCellWithDic(const base::Value& dic, const ui::IndexPath& indexPath);

    std::shared_ptr<ui::Label> lblTotalAssets;
};
