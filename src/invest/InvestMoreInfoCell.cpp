/*
 * Builds and fills the record row of the more-information page: three small grey labels side by
 * side over a hairline, placed from the screen width rather than the cell's own. The factory
 * reuses a queued cell or makes a new one. configCellWithDict then reads either the product keys
 * or the transfer keys into the same three columns.
 */
#include "InvestMoreInfoCell.h"

#include "CommonTools.h"
#include "Theme.h"
#include "ui/Screen.h"

InvestMoreInfoCell::InvestMoreInfoCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    auto label = [this] {
        auto l = std::make_shared<ui::Label>();
        l->font = gfx::Font::systemFont(11);
        l->textColor = theme::kTextMid;
        contentView()->addSubview(l);
        return l;
    };
    lblLeft = label();
    lblCenter = label();
    lblRight = label();
    vsep = std::make_shared<ui::View>();
    vsep->setBackgroundColor(theme::kLine);
    contentView()->addSubview(vsep);
}

std::shared_ptr<InvestMoreInfoCell>
InvestMoreInfoCell::investMoreInfoCellWithTableView(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<InvestMoreInfoCell>(kReuseIdentifier);
    if (!cell) cell = std::make_shared<InvestMoreInfoCell>();
    return cell;
}

void InvestMoreInfoCell::configCellWithDict(const base::Value& dict, bool WithIsProj) {
    lblLeft->setText(CommonTools::userTitleWithName(base::text(dict, WithIsProj ? "tenderUser" : "account")));
    lblCenter->setText("￥" + base::text(dict, WithIsProj ? "tenderMoney" : "money"));
    lblRight->setText(base::text(dict, WithIsProj ? "tenderTime" : "autionDate"));
}

void InvestMoreInfoCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = ui::Screen::main().width;
    // The first two columns are each 90/320 of the screen width. On a 320-wide screen that is 90,
    // so the columns start at 15, 105 and 195, and the last is 320 - 30 - 180 = 110 wide.
    const double a = w * 90 / 320;
    lblLeft->setFrame({15, 5, a, 25});
    lblCenter->setFrame({15 + a, 5, a, 25});
    lblRight->setFrame({15 + 2 * a, 5, w - 30 - 2 * a, 25});
    // The row is 40 high: the line is drawn at its lowest point that still shows.
    vsep->setFrame({15, 39.5, w - 30, 0.5});
}
