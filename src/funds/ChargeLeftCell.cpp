/*
 * Builds the remaining-balance row with one left label, and hands out a cell from the table's
 * reuse queue before making a new one.
 */
#include "ChargeLeftCell.h"

#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Screen.h"

ChargeLeftCell::ChargeLeftCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    // Starts empty; the text is left to whoever shows the row.
    lblLeftMoney =
        UIKitFactory::createLabelWithFrame({15, 8.5, 70, 25}, "", gfx::Font::systemFont(14), theme::kTextDark,
                                           gfx::TextAlignment::Center, contentView());
}

std::shared_ptr<ChargeLeftCell> ChargeLeftCell::createCellUseTableView(ui::TableView& tableView) {
    if (auto cell = tableView.dequeueReusableCellAs<ChargeLeftCell>(kReuseIdentifier)) return cell;
    return std::make_shared<ChargeLeftCell>();
}
