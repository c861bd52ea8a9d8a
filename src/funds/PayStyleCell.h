#pragma once
// A payment-method row of the alternative recharge layout: the bank mark, a title, a detail line
// and the choice mark at the right (both pictures unnamed).
#include <memory>

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class PayStyleCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "payStyleCell";

    PayStyleCell();
    static std::shared_ptr<PayStyleCell> createCellUseTableView(ui::TableView& tableView);

    std::shared_ptr<ui::ImageView> imvBank;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Label> lblDetail;
    std::shared_ptr<ui::ImageView> imv;
};
