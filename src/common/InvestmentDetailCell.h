#pragma once
// A four-column row on white: an instalment of a repayment plan (period, amount due, due date,
// state) or, in its invitation form, one invited friend (masked name, registration date, member
// kind, reward).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Value.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class InvestmentDetailCell : public ui::TableViewCell {
public:
    // The fields of a record configCellWithDict shows: its list hands it these alone
    // (base::RecordList::fields), never the rest of the record.
    static constexpr std::string_view kFields[] = {"currentPeriod", "prepareAmount", "prepareDatetime",
                                                   "repossessedStatus", "totalPeriod"};
    // The fields of a record setConfigInviteCell shows: its list hands it these alone
    // (base::RecordList::fields), never the rest of the record.
    static constexpr std::string_view kInviteFields[] = {"inviteMoney", "userAccount", "userAddtime",
                                                         "vipStatus"};
    static constexpr const char* kReuseIdentifier = "InvestmentDetailCell";

    InvestmentDetailCell();

    // A free cell of the table, or a new one; no selection look.
    static std::shared_ptr<InvestmentDetailCell> investmentDetailCellWithTableView(ui::TableView& tableView);

    std::weak_ptr<ui::Label> lblNo;
    std::weak_ptr<ui::Label> lblMoney;
    std::weak_ptr<ui::Label> lblTime;
    std::weak_ptr<ui::Label> lblStatus;

    // The repayment-plan form.
    void configCellWithDict(const base::Value& dict);
    // The invitation form.
    void setConfigInviteCell(const base::Value& dict);

    // "收款中", "已还款", "逾期", "已赎回", "转让" for 1 to 5; "" for anything else.
    static std::string configStatusWithStatus(const std::string& status);
    // The first two characters and a "*" for every further UTF-16 unit, so the mask keeps the
    // name's length: "*" for one unit, "**" for two, "" for an empty name. A character outside
    // the BMP is never cut in half: when the second unit would split it, only the first character
    // stays.
    static std::string userTitleWithName(const std::string& name);
    // `n` "*" characters ("" for n < 1).
    static std::string strWithLength(int64_t n);

private:
    void awakeFromNib();
    void setLabelFont(double size);
};
