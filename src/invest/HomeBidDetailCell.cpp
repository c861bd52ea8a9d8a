/*
 * Builds and fills a bid card: the title and company, three columns for rate, term and scale, and
 * a progress ring. The view is made once in the constructor. getHomeBidListCellWithTable returns a
 * dequeued or new cell. setConfigHomeBidListCellWith writes one record's fields through small
 * helpers that format the rate, the term unit and the ring.
 */
#include "HomeBidDetailCell.h"

#include <cstdio>

#include "BrevantoUITool.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "WCRedCicle.h"
#include "base/Amount.h"
#include "base/Utf16.h"
#include "ui/Screen.h"

HomeBidDetailCell::HomeBidDetailCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    createView();
}

std::shared_ptr<HomeBidDetailCell> HomeBidDetailCell::getHomeBidListCellWithTable(ui::TableView& table) {
    auto cell = table.dequeueReusableCellAs<HomeBidDetailCell>(kReuseIdentifier);
    if (!cell) cell = std::make_shared<HomeBidDetailCell>();
    // Set on every returned cell, so a reused cell has no highlight either.
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void HomeBidDetailCell::createView() {
    const double w = ui::Screen::main().width;
    // Three equal columns fill the width left by the 15-point margins and the 60-point ring space.
    // With w = 375, c = 95, so the columns start at 15, 110 and 205, and the ring at 315 ends 15
    // points from the edge.
    const double c = (w - 90) / 3;
    setBackgroundColor(gfx::Color::clear());
    auto content = contentView();
    content->setBackgroundColor(gfx::Color::clear());
    auto card = UIKitFactory::createViewWithFrame({0, 0, w, 120}, gfx::Color::white(), content);
    auto label = [&](const gfx::Rect& frame, const std::string& text, double size, gfx::Color color,
                     gfx::TextAlignment alignment) {
        return UIKitFactory::createLabelWithFrame(frame, text, gfx::Font::systemFont(size), color, alignment,
                                                  card);
    };
    lblBidTitle = label({15, 0, w / 2 - 15, 40}, "", 15, theme::kTextDark, gfx::TextAlignment::Left);
    lblBidSubTitle = label({w / 2, 0, w / 2 - 15, 40}, "", 9, theme::kTextDark, gfx::TextAlignment::Right);
    BrevantoUITool::createSeparatorLineWithPosition({15, 40}, w - 30, card);
    lblRateValues = label({15, 55, c, 25}, "", 30, theme::kFigureRed, gfx::TextAlignment::Center);
    lblRateTitle =
        label({15, 80, c, 30}, "约定年化收益率", 9, theme::kCaptionGrey, gfx::TextAlignment::Center);
    lblTermValue = label({15 + c, 55, c, 25}, "", 15, theme::kTextMid, gfx::TextAlignment::Center);
    lblTermTitle = label({15 + c, 80, c, 30}, "项目期限", 9, theme::kCaptionGrey, gfx::TextAlignment::Center);
    lblScaleValue = label({15 + 2 * c, 55, c, 25}, "", 15, theme::kTextDark, gfx::TextAlignment::Center);
    lblScaleTitle =
        label({15 + 2 * c, 80, c, 30}, "项目规模", 9, theme::kCaptionGrey, gfx::TextAlignment::Center);
    vCircle = std::make_shared<WCRedCicle>(gfx::Rect{w - 60, 57.5, 45, 45});
    card->addSubview(vCircle);
}

std::string HomeBidDetailCell::rateText(const base::Value& record) {
    const float rate = base::floatValue(record, "rate");
    char buffer[64];
    // Rates of 10 or more get one decimal, lower ones two: 12.5 gives "12.5%", 8 gives "8.00%".
    std::snprintf(buffer, sizeof buffer, rate >= 10 ? "%.1f%%" : "%.2f%%", double(rate));
    return buffer;
}

void HomeBidDetailCell::changeLblColor(ui::Label& label) {
    const size_t length = base::utf16::length(label.text);
    // Empty text returns here, since length - 1 would wrap around the unsigned size.
    if (length == 0) return;
    // The last UTF-16 unit, the "%" that rateText appends, is drawn smaller and in the middle
    // grey.
    label.addColor(theme::kTextMid, length - 1, 1);
    label.addFont(gfx::Font::systemFont(12), length - 1, 1);
}

std::string HomeBidDetailCell::termUnit(const base::Value& record) {
    // Only "2" means months; any other text gives days.
    return base::text(record, "isday") == "2" ? "个月" : "天";
}

void HomeBidDetailCell::showProgress(WCRedCicle& ring, const base::Value& record) {
    const float p = base::floatValue(record, "tenderProgressRate");
    const float fraction = p / 100.0f;
    ring.showRedCircleWithPercent(double(fraction), "");
    // Small enough for "100%" or a four-character status word inside the 45-point ring.
    ring.centerLabel->font = gfx::Font::systemFont(11);
    // Exactly 100 gives a fraction of 1 and shows the borrow status in the ring. Any other value
    // shows the raw progress text with "%", so "45.5" gives "45.5%".
    if (fraction != 1.0f)
        ring.centerLabel->setText(base::text(record, "tenderProgressRate") + "%");
    else
        ring.centerLabel->setText(base::text(record, "borrowStatus"));
}

void HomeBidDetailCell::setConfigHomeBidListCellWith(const base::Value& record, const ui::IndexPath&) {
    lblBidTitle->setText(base::text(record, "borrowTitle"));
    lblBidSubTitle->setText(base::text(record, "companyName"));
    lblRateValues->setText(rateText(record));
    changeLblColor(*lblRateValues);
    lblTermValue->setText(base::text(record, "borrowTimeLimit") + termUnit(record));
    // Exact to the fen, rounded half up: 8000 is 0.80万, 10050 is 1.01万.
    lblScaleValue->setText(base::Amount::valueOr0(record, "borrowSum").dividedBy(10000).toString() + "万");
    showProgress(*vCircle, record);
}
