/*
 * Builds the recharge amount row: a fixed title on the left and an amount field pinned near the
 * right edge, reused through the table's queue.
 */
#include "ChargeCell.h"

#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Screen.h"

ChargeCell::ChargeCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    const double w = ui::Screen::main().width;
    lblTitle =
        UIKitFactory::createLabelWithFrame({15, 8.5, 70, 25}, "充值金额(元)", gfx::Font::systemFont(14),
                                           theme::kTextDark, gfx::TextAlignment::Center, contentView());
    // Placed from the screen width: on a 375-point screen it spans 235 to 355, ending 20 points
    // short of the right edge.
    tfValue = std::make_shared<ui::TextField>(gfx::Rect{w - 140, 8.5, 120, 25});
    tfValue->placeholder = "请输入充值金额";
    tfValue->font = gfx::Font::systemFont(13);
    tfValue->textColor = theme::kTextHint;
    tfValue->textAlignment = gfx::TextAlignment::Right;
    contentView()->addSubview(tfValue);
}

std::shared_ptr<ChargeCell> ChargeCell::createCellUseTableView(ui::TableView& tableView) {
    if (auto cell = tableView.dequeueReusableCellAs<ChargeCell>(kReuseIdentifier)) return cell;
    return std::make_shared<ChargeCell>();
}
