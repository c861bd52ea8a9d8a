#pragma once
// The assets detail's collection (row 0) or repayment (row 1) block: the total, its interest, the
// nearest amount and date, and the number of projects.
#include <memory>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class Label;
class TableView;
} // namespace ui

class MyAssetsFourCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyAssetsFourCell";

    MyAssetsFourCell();

    static std::shared_ptr<MyAssetsFourCell> getMyAssetsFourCellWithTable(ui::TableView& tableView);
    // Captions from the row's "title".
    void setConfigMyAssetsFourCellWith(const base::Value& row, const ui::IndexPath& indexPath);
    void configCellWithDic(const base::Value& dic, const ui::IndexPath& indexPath);

    std::shared_ptr<ui::Label> lblDueInTotalTitle;
    std::shared_ptr<ui::Label> lblDueInProfitTitle;
    std::shared_ptr<ui::Label> lblRecebtlyDueInMoneyTitle;
    std::shared_ptr<ui::Label> lblRecentlyDueInDateTitle;
    std::shared_ptr<ui::Label> lblPayeeProjectTitle;
    std::shared_ptr<ui::Label> lblDueInTotal;
    std::shared_ptr<ui::Label> lblDueInProfit;
    std::shared_ptr<ui::Label> lblRecebtlyDueInMoney;
    std::shared_ptr<ui::Label> lblRecentlyDueInDate;
    std::shared_ptr<ui::Label> lblPayeeProject;
};
