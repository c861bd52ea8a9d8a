#pragma once
// The last row of the product detail: a white strip "更多详情" that leads to the product's
// more-information page, on the grey of the table.
#include <functional>
#include <memory>

#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class InvestDetailBuyCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "InvestDetailBuyCell";

    InvestDetailBuyCell();
    static std::shared_ptr<InvestDetailBuyCell> investDetailBuyCellWithTableView(ui::TableView& tableView);

    // The tappable strip and the line along its top.
    std::shared_ptr<ui::View> vMore;
    std::shared_ptr<ui::View> lblSep;
    double lblHeight{0.5};
    // Runs on a tap of the strip.
    std::function<void()> actionBlock;

    void configCell();
};
