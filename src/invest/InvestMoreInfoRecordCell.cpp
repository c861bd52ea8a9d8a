/*
 * Makes the further record row, reusing a queued cell under its identifier when the table has one.
 */
#include "InvestMoreInfoRecordCell.h"
#include "Theme.h"

InvestMoreInfoRecordCell::InvestMoreInfoRecordCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

std::shared_ptr<InvestMoreInfoRecordCell>
InvestMoreInfoRecordCell::investMoreInfoRecordCellWithTableView(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<InvestMoreInfoRecordCell>(kReuseIdentifier);
    if (!cell) cell = std::make_shared<InvestMoreInfoRecordCell>();
    // Set on every call, reused or new, so each cell comes out styled alike.
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setBackgroundColor(theme::kBackground);
    return cell;
}
