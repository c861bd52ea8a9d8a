#pragma once
// A second home-page row (no screen shows it today): the rate under the caption "七日年化收益率",
// the term with its unit, the fixed word "到期转出" and a progress ring, formatted as the product
// rows of the home page.
#include <memory>

#include "base/Value.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class WCRedCicle;

class HomeBidListCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "HomeBidListCell";

    HomeBidListCell();

    // A free cell of the table, or a new one; no selection look.
    static std::shared_ptr<HomeBidListCell> getHomeBidListCellWithTable(ui::TableView& table);

    std::shared_ptr<ui::Label> lblRateValues;
    std::shared_ptr<ui::Label> lblRateTitle;
    std::shared_ptr<ui::Label> lblBidTitle;
    std::shared_ptr<ui::Label> lblStyle;
    std::shared_ptr<WCRedCicle> vCircle;

    void setConfigHomeBidListCellWith(const base::Value& record, const ui::IndexPath& withIndexPath);

private:
    void createView();
};
