/*
 * Builds the payment-method row's four views once, in the constructor, and hands out rows for a
 * table, reusing one the table already holds under kReuseIdentifier. The layout is fixed from the
 * main screen's width at construction: the bank mark and both text lines sit at the left, the
 * choice mark 35 points in from the right edge.
 */
#include "PayStyleCell.h"

#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Screen.h"

PayStyleCell::PayStyleCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    const double w = ui::Screen::main().width;
    imvBank = UIKitFactory::createImageViewWithFrame({15, 12, 20, 14}, "", contentView());
    // The text lines start 8 points right of the bank mark, at 15 + 20 + 8 = 43.
    const double right = imvBank->frame().maxX() + 8;
    lblTitle = UIKitFactory::createLabelWithFrame({right, 4, 200, 20}, "", gfx::Font::systemFont(12),
                                                  theme::kTextDark, gfx::TextAlignment::Left, contentView());
    lblDetail = UIKitFactory::createLabelWithFrame({right, 24, 200, 18}, "", gfx::Font::systemFont(9),
                                                   theme::kTextMid, gfx::TextAlignment::Left, contentView());
    imv = UIKitFactory::createImageViewWithFrame({w - 35, 8.5, 25, 25}, "", contentView());
}

// A dequeued cell is returned only when it is a PayStyleCell; otherwise a new one is built with
// its views.
std::shared_ptr<PayStyleCell> PayStyleCell::createCellUseTableView(ui::TableView& tableView) {
    if (auto cell = tableView.dequeueReusableCellAs<PayStyleCell>(kReuseIdentifier)) return cell;
    return std::make_shared<PayStyleCell>();
}
