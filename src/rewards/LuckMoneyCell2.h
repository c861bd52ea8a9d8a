#pragma once
// The chooser's envelope card: the card of `LuckMoneyCell` for a full-cut or share envelope (tab 0,
// 1) or a rate coupon (tab 2) of the purchase choosers' lists, with a choice mark at its right edge.
#include <cstdint>
#include <memory>

#include "LuckMoneyCell.h"
#include "ui/IndexPath.h"

class LuckMoneyCell2 : public LuckMoneyCell {
public:
    LuckMoneyCell2();

    static std::shared_ptr<LuckMoneyCell2> luckyMoneyCellWithTableView(ui::TableView& tableView);

    // Fills the row: `isOutdate` true for a row of a usable list; `withcheckout` the choice state
    // (tab 1: 1 chosen; tabs 0 and 2: the chosen row, marked when it equals the row's own).
    void configRedMoneyCellWithDict(const base::Value& dict, bool isOutdate, int64_t withSelectIdex,
                                    int64_t withcheckout, const ui::IndexPath& withIndexPath);
    // The texts by tab and the mark; any other tab sets only the mark.
    void setupCellWithDict(const base::Value& dict, int64_t withSelectIndex, int64_t withCheckout,
                           const ui::IndexPath& withIndexPath);

    std::shared_ptr<ui::ImageView> imvSelect;

protected:
    void layoutSubviews() override;
    double rightInset() const override { return 40; }

private:
    bool usable_{true};
};
