/*
 * A home-page table row that shows a product's rate, its term with unit, the fixed word "到期转出" and
 * a progress ring. It borrows the rate, colour, unit and ring formatting from HomeBidDetailCell's
 * static helpers, so both row kinds render a record the same way. createView builds the labels
 * once per cell, and setConfigHomeBidListCellWith refills them each time the table hands the cell
 * a record.
 */
#include "HomeBidListCell.h"

#include "HomeBidDetailCell.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "WCRedCicle.h"
#include "ui/Screen.h"

HomeBidListCell::HomeBidListCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    createView();
}

std::shared_ptr<HomeBidListCell> HomeBidListCell::getHomeBidListCellWithTable(ui::TableView& table) {
    auto cell = table.dequeueReusableCellAs<HomeBidListCell>(kReuseIdentifier);
    // The table returns no cell when none is free for this identifier, so a fresh one is built
    // then.
    if (!cell) cell = std::make_shared<HomeBidListCell>();
    // Set on every call, so reused cells get it too.
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void HomeBidListCell::createView() {
    // The rate with its caption on the left, the term and "到期转出" in the middle, the ring on
    // the right.
    const double w = ui::Screen::main().width;
    // Two equal columns between the left margin of 15 and the ring area. For a 320-wide screen c
    // is 115: the rate spans 15 to 130, the term spans 130 to 245, and the ring sits at 260 to
    // 305.
    const double c = (w - 90) / 2;
    auto content = contentView();
    content->setBackgroundColor(gfx::Color::white());
    lblRateValues =
        UIKitFactory::createLabelWithFrame({15, 20, c, 30}, "", gfx::Font::systemFont(30), theme::kFigureRed,
                                           gfx::TextAlignment::Center, content);
    lblRateTitle =
        UIKitFactory::createLabelWithFrame({15, 52, c, 20}, "七日年化收益率", gfx::Font::systemFont(9),
                                           theme::kCaptionGrey, gfx::TextAlignment::Center, content);
    lblBidTitle = UIKitFactory::createLabelWithFrame({15 + c, 20, c, 30}, "", gfx::Font::systemFont(15),
                                                     theme::kTextMid, gfx::TextAlignment::Center, content);
    lblStyle = UIKitFactory::createLabelWithFrame({15 + c, 52, c, 20}, "到期转出", gfx::Font::systemFont(9),
                                                  theme::kCaptionGrey, gfx::TextAlignment::Center, content);
    vCircle = std::make_shared<WCRedCicle>(gfx::Rect{w - 60, 25, 45, 45});
    content->addSubview(vCircle);
}

// The index path is ignored; the row depends only on the record.
void HomeBidListCell::setConfigHomeBidListCellWith(const base::Value& record, const ui::IndexPath&) {
    lblRateValues->setText(HomeBidDetailCell::rateText(record));
    // Must follow setText, because it restyles the text already in the label.
    HomeBidDetailCell::changeLblColor(*lblRateValues);
    // lblBidTitle holds the term: borrowTimeLimit "6" with isday "2" gives "6个月", and any other
    // isday gives "6天".
    lblBidTitle->setText(base::text(record, "borrowTimeLimit") + HomeBidDetailCell::termUnit(record));
    HomeBidDetailCell::showProgress(*vCircle, record);
}
