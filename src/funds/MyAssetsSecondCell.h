#pragma once
// A two-figure row of the assets detail: experience money and its income (row 1), or the total
// interest and the accumulated income (row 2).
#include <memory>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class Label;
class TableView;
} // namespace ui

class MyAssetsSecondCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyAssetsSecondCell";

    MyAssetsSecondCell();

    static std::shared_ptr<MyAssetsSecondCell> getMyAssetsSecondCellWithTable(ui::TableView& tableView);
    // Captions from the row's "title".
    void setConfigMyAssetsSecondCellWith(const base::Value& row, const ui::IndexPath& indexPath);
    void configCellWithDic(const base::Value& dic, const ui::IndexPath& indexPath);

    std::shared_ptr<ui::Label> lblExperienceMoneyTitle;
    std::shared_ptr<ui::Label> lblExperienceProfitTitle;
    std::shared_ptr<ui::Label> lblExperienceMoney;
    std::shared_ptr<ui::Label> lbllblExperienceProfit;
};
