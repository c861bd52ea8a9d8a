/*
 * Builds the balance row's two labels once, in the constructor: a centred caption on the left, and
 * a right-aligned value 140 points from the right edge that starts empty for the caller to fill.
 * createCellUseTableView returns a queued cell under kReuseIdentifier, or a new one when none is
 * queued.
 */
#include "LeftCell.h"

#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Screen.h"

LeftCell::LeftCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    const double w = ui::Screen::main().width;
    lblTitle =
        UIKitFactory::createLabelWithFrame({15, 8.5, 70, 25}, "账户余额(元)", gfx::Font::systemFont(14),
                                           theme::kTextDark, gfx::TextAlignment::Center, contentView());
    lblValue = UIKitFactory::createLabelWithFrame({w - 140, 8.5, 120, 25}, "", gfx::Font::systemFont(13),
                                                  theme::kTextHint, gfx::TextAlignment::Right, contentView());
}

std::shared_ptr<LeftCell> LeftCell::createCellUseTableView(ui::TableView& tableView) {
    if (auto cell = tableView.dequeueReusableCellAs<LeftCell>(kReuseIdentifier)) return cell;
    return std::make_shared<LeftCell>();
}
