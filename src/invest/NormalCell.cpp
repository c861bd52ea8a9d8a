/*
 * Builds a reusable title row with selection highlighting off: an 11-point dark label and an arrow
 * image at the right. A queued cell with the same identifier is reused before a new one is made.
 */
#include "NormalCell.h"

#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Screen.h"

NormalCell::NormalCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    creatSubviews();
}

std::shared_ptr<NormalCell> NormalCell::generateCellWithTableView(ui::TableView& tableView) {
    if (auto cell = tableView.dequeueReusableCellAs<NormalCell>(kReuseIdentifier)) return cell;
    return std::make_shared<NormalCell>();
}

void NormalCell::creatSubviews() {
    const double w = ui::Screen::main().width;
    lblTitle = UIKitFactory::createLabelWithFrame({15, 0, w - 60, 42}, "", gfx::Font::systemFont(11),
                                                  theme::kTextDark, gfx::TextAlignment::Left, contentView());
    // The arrow is 7.5 by 14, 15 from the right edge, and centred in the 42-high row: y = (42 −
    // 14) / 2 = 14.
    UIKitFactory::createImageViewWithFrame({w - 15 - 7.5, (42 - 14) / 2.0, 7.5, 14}, "icon_more",
                                           contentView());
}
