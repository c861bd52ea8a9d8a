#pragma once
// One investment in a product, or one bid on a debt-transfer item, on the more-information page:
// the investor's masked name, "￥" and the amount as sent, and the time as sent.
#include <memory>
#include <string_view>

#include "base/Value.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class InvestMoreInfoCell : public ui::TableViewCell {
public:
    // The fields of a record the row shows: its list hands it these alone
    // (base::RecordList::fields), never the rest of the record.
    static constexpr std::string_view kFields[] = {"account",     "autionDate", "money",
                                                   "tenderMoney", "tenderTime", "tenderUser"};
    static constexpr const char* kReuseIdentifier = "InvestMoreInfoCell";

    InvestMoreInfoCell();
    static std::shared_ptr<InvestMoreInfoCell> investMoreInfoCellWithTableView(ui::TableView& tableView);

    // A product's record reads "tenderUser", "tenderMoney", "tenderTime"; a transfer item's bid
    // "account", "money", "autionDate".
    void configCellWithDict(const base::Value& dict, bool WithIsProj);

    std::shared_ptr<ui::Label> lblLeft;
    std::shared_ptr<ui::Label> lblCenter;
    std::shared_ptr<ui::Label> lblRight;
    std::shared_ptr<ui::View> vsep;

protected:
    void layoutSubviews() override;
};
