/*
 * A single-label cell whose limit text is written once in the constructor. createCellUseTableView
 * returns a queued cell with the reuse identifier, or a new one. No code here changes the label
 * afterwards.
 */
#include "MaxChargeCountCell.h"

#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Screen.h"

MaxChargeCountCell::MaxChargeCountCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    lblTitle = UIKitFactory::createLabelWithFrame({15, 4, 200, 20}, "本次最大充值金额20,000元",
                                                  gfx::Font::systemFont(12), theme::kTextDark,
                                                  gfx::TextAlignment::Left, contentView());
}

std::shared_ptr<MaxChargeCountCell> MaxChargeCountCell::createCellUseTableView(ui::TableView& tableView) {
    if (auto cell = tableView.dequeueReusableCellAs<MaxChargeCountCell>(kReuseIdentifier)) return cell;
    return std::make_shared<MaxChargeCountCell>();
}
