/*
 * Lays out and fills a row of the trade record list. The constructor runs awakeFromNib, which
 * places five labels and the separator on the content view. The controller gets a cell from
 * getMyTradeRecordCellWithTable and then calls setConfigMyTradeRecordCellWith. That call writes
 * the record's texts and then places the "余额" caption from the measured width of the balance text,
 * so it only works once the layout exists.
 */
#include "MyTradeRecordCell.h"

#include <algorithm>

#include "QXTools/Category/Calculate.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Screen.h"

MyTradeRecordCell::MyTradeRecordCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    awakeFromNib();
}

std::shared_ptr<MyTradeRecordCell>
MyTradeRecordCell::getMyTradeRecordCellWithTable(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<MyTradeRecordCell>(kReuseIdentifier);
    if (!cell) cell = std::make_shared<MyTradeRecordCell>();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void MyTradeRecordCell::awakeFromNib() {
    const double w = ui::Screen::main().width;
    setBackgroundColor(gfx::Color::white());
    auto content = contentView();
    content->setBackgroundColor(gfx::Color::white());
    auto label = [&](const gfx::Rect& frame, double size, gfx::Color color, gfx::TextAlignment alignment) {
        return UIKitFactory::createLabelWithFrame(frame, "", gfx::Font::systemFont(size), color, alignment,
                                                  content);
    };
    // On a 375-point screen half is 172.5: the title starts at x 15 and the amount at 187.5, each
    // 172.5 wide, which keeps 15-point margins on both sides.
    const double half = (w - 30) / 2;
    lblTitle = label({15, 10, half, 20}, 15, theme::kTextDark, gfx::TextAlignment::Left);
    lblMoney = label({15 + half, 10, half, 20}, 15, moneyInColor(), gfx::TextAlignment::Right);
    lblTime = label({15, 34, half + 20, 16}, 12, theme::kTextLight, gfx::TextAlignment::Left);
    // The balance starts 20 points right of the midline and is 20 points narrower, so it still
    // ends at w - 15. The caption starts at zero width and gets its frame for each record.
    lblTotalMoney = label({35 + half, 34, half - 20, 16}, 12, theme::kTextMid, gfx::TextAlignment::Right);
    lblTotalCaption = label({35 + half, 34, 0, 16}, 12, theme::kTextLight, gfx::TextAlignment::Right);
    if (auto caption = lblTotalCaption.lock()) caption->setText("余额");
    vSep = UIKitFactory::createViewWithFrame({15, 59.5, w - 15, 0.5}, theme::kLine, content);
}

void MyTradeRecordCell::setConfigMyTradeRecordCellWith(const base::Value& record, const ui::IndexPath&,
                                                       const base::Value& withLogDict) {
    auto title = lblTitle.lock();
    auto money = lblMoney.lock();
    auto time = lblTime.lock();
    auto total = lblTotalMoney.lock();
    auto caption = lblTotalCaption.lock();
    // If any label is gone, the row keeps whatever it showed before.
    if (!title || !money || !time || !total || !caption) return;
    // The record's "tradeCodes" is the key looked up in withLogDict.
    title->setText(base::text(withLogDict, base::text(record, "tradeCodes")));
    // The sign test uses the trimmed text, so a "-" after leading whitespace still counts as money
    // out; the label itself shows the untrimmed text.
    const std::string dealt = Calculate::trimmingWhitespaceAndNewlines(base::text(record, "dealMoney"));
    money->setText(base::text(record, "dealMoney"));
    money->textColor = dealt.starts_with("-") ? moneyOutColor() : moneyInColor();
    time->setText(base::text(record, "alLogAddTime"));
    total->setText(base::text(record, "availableMoney"));
    // The caption ends 4 points before the balance's first figure (nothing shows without one).
    const double shown =
        std::min(total->sizeThatFits({total->width(), total->height()}).width, total->width());
    const double width = caption->sizeThatFits({100, caption->height()}).width;
    // The caption is still framed when there is no balance, but it stays hidden.
    caption->setHidden(total->text.empty());
    caption->setFrame(
        {total->frame().maxX() - shown - 4 - width, total->frame().y(), width, total->frame().height()});
}
