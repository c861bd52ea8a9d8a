/*
 * Adds a hidden choice mark to the envelope card, placed 32 points in from the right and centred
 * vertically, and widens the right inset to 40 so the texts stop before it.
 * configRedMoneyCellWithDict stores whether the row is usable before setupCellWithDict runs,
 * because the mark shows only on a usable, chosen row.
 */
#include "LuckMoneyCell2.h"

#include "AppImages.h"
#include "ui/TableView.h"

LuckMoneyCell2::LuckMoneyCell2() : LuckMoneyCell("LuckMoneyCell2") {
    imvSelect = std::make_shared<ui::ImageView>();
    imvSelect->setImage(AppImages::named("luckySelect"));
    imvSelect->setHidden(true);
    contentView()->addSubview(imvSelect);
}

std::shared_ptr<LuckMoneyCell2> LuckMoneyCell2::luckyMoneyCellWithTableView(ui::TableView& tableView) {
    if (auto cell = tableView.dequeueReusableCellAs<LuckMoneyCell2>("LuckMoneyCell2")) return cell;
    return std::make_shared<LuckMoneyCell2>();
}

void LuckMoneyCell2::layoutSubviews() {
    LuckMoneyCell::layoutSubviews();
    imvSelect->setFrame({bounds().width() - 32, (bounds().height() - 22) / 2, 22, 22});
}

void LuckMoneyCell2::configRedMoneyCellWithDict(const base::Value& dict, bool isOutdate,
                                                int64_t withSelectIdex, int64_t withcheckout,
                                                const ui::IndexPath& withIndexPath) {
    usable_ = isOutdate;
    setupCellWithDict(dict, withSelectIdex, withcheckout, withIndexPath);
    imvRed->setHidden(true);
    if (isOutdate)
        showUsableLook();
    else
        showUnusableLook(base::text(dict, "status"));
}

void LuckMoneyCell2::setupCellWithDict(const base::Value& dict, int64_t withSelectIndex, int64_t withCheckout,
                                       const ui::IndexPath& withIndexPath) {
    // On tab 1 the mark follows withCheckout being 1; on tabs 0 and 2 it follows withCheckout
    // being equal to this row, so with withCheckout 2 only row 2 is marked.
    bool marked = withSelectIndex == 1 ? withCheckout == 1 : withCheckout == withIndexPath.row;
    imvSelect->setHidden(!usable_ || !marked);
    switch (withSelectIndex) {
    case 0:
    case 1:
        setAmountText(base::text(dict, "red_money") + "元");
        lblTime->setText("有效期限:" + base::text(dict, "min_time"));
        break;
    case 2:
        setAmountText(base::text(dict, "rise_rate") + "%");
        lblTime->setText("有效期限:" + base::text(dict, "valid_time"));
        break;
    default:
        // Any other tab returns after the mark is set, leaving the texts from the cell's earlier
        // use.
        return;
    }
    lblTitle->setText(base::text(dict, "title"));
    setContentText(base::text(dict, "instruction"), true);
}
