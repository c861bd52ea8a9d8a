/*
 * Draws a clear, unselectable row whose only content is a 13-point grey button titled with the
 * given text plus " >". A tap goes through btnClick to actionBlock, which stays empty until a
 * screen sets it. Rows come from the table's reuse queue under "LookUnuseLuckyBagCell" or are made
 * anew.
 */
#include "LookUnuseLuckyBagCell.h"

#include "Theme.h"
#include "ui/Button.h"
#include "ui/TableView.h"

LookUnuseLuckyBagCell::LookUnuseLuckyBagCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "LookUnuseLuckyBagCell") {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(gfx::Color::clear());
    btn = ui::Button::create();
    btn->setTitleColor(theme::kCaptionGrey, ui::StateNormal);
    btn->titleLabel()->font = gfx::Font::systemFont(13);
    contentView()->addSubview(btn);
    // The cell owns the button, so the button's action never outlives the cell.
    btn->addAction([this](ui::Control&) { btnClick(); }, ui::TouchUpInside);
}

std::shared_ptr<LookUnuseLuckyBagCell>
LookUnuseLuckyBagCell::lookUnuseLuckyBagCellWithTableView(ui::TableView& tableView) {
    if (auto cell = tableView.dequeueReusableCellAs<LookUnuseLuckyBagCell>("LookUnuseLuckyBagCell"))
        return cell;
    return std::make_shared<LookUnuseLuckyBagCell>();
}

void LookUnuseLuckyBagCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The button covers the whole row, so a tap anywhere on it counts.
    btn->setFrame(bounds());
}

void LookUnuseLuckyBagCell::configCellWithTitle(const std::string& title) {
    btn->setTitle(title + " >", ui::StateNormal);
}

void LookUnuseLuckyBagCell::btnClick() {
    if (actionBlock) actionBlock();
}
