#pragma once
// One row of the invitation records: the invited account (masked), the registration day, the
// user's state ("普通用户" or "会员") and the reward, in four centred columns under the list's
// column header. It stands for the invitation form of the repayment-plan row cell
// (`InvestmentDetailCell::setConfigInviteCell`) until that cell is in the tree.
#include <cstdint>
#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/TableViewCell.h"

namespace ui {
class Label;
class TableView;
} // namespace ui

class InviteRecordCell : public ui::TableViewCell {
public:
    InviteRecordCell();

    static std::shared_ptr<InviteRecordCell> inviteRecordCellWithTableView(ui::TableView& tableView);

    // Fills the four columns from one element of "firendList".
    void setConfigInviteCell(const base::Value& dict);

    // "*" for one character, "**" for two, else the first two characters and a "*" for each
    // further one; "" for an empty name.
    static std::string userTitleWithName(const std::string& name);
    // `n` "*" characters ("" for n < 1).
    static std::string strWithLength(int64_t n);

    std::shared_ptr<ui::Label> lblNo;
    std::shared_ptr<ui::Label> lblMoney;
    std::shared_ptr<ui::Label> lblTime;
    std::shared_ptr<ui::Label> lblStatus;

protected:
    void layoutSubviews() override;
};
