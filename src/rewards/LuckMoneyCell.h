#pragma once
// The card of one red envelope, experience-money voucher or rate coupon (`RedEnvelopeRecord`): the
// amount or rate on the left with its figure large, the title, the terms and the validity on the
// right. Unusable records show the "used" or "outDate" card with a grey amount. Every frame the
// table gives it is inset by 15 points at the sides and 8 above, so the cards stand apart.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Value.h"
#include "ui/TableViewCell.h"

namespace ui {
class TableView;
}

class LuckMoneyCell : public ui::TableViewCell {
public:
    // The fields of a record the row shows: its list hands it these alone
    // (base::RecordList::fields), never the rest of the record.
    static constexpr std::string_view kFields[] = {
        "experienceMoney", "instruction", "limitTime", "limit_time", "min_time",
        "red_money",       "rise_rate",   "status",    "title",      "valid_time"};
    explicit LuckMoneyCell(const std::string& reuseIdentifier = "LuckMoneyCell");

    static std::shared_ptr<LuckMoneyCell> luckyMoneyCellWithTableView(ui::TableView& tableView);

    // Fills the four labels by kind index (RedEnvelopeRecord::Kind); an index outside -1…3
    // leaves the cell as it was.
    void setupCellWithDict(const base::Value& dict, int64_t withSelectIndex);
    // The share-offer form.
    void configCellWithDict(const base::Value& dict);
    // The list screens' call: the form of `kind`, the badge hidden, and the unusable look when
    // `isOutdate` is false (a record of an unusable list).
    void configRedMoneyCellWithDict(const base::Value& dict, bool isOutdate, int64_t withSelectIdex);

    void setFrame(const gfx::Rect& frame) override;

    std::shared_ptr<ui::Label> lblLuckMoney;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Label> lblContent;
    std::shared_ptr<ui::Label> lblTime;
    std::shared_ptr<ui::ImageView> imvBg;
    std::shared_ptr<ui::ImageView> imvRed;

    // The amount colour of a usable card and of an unusable one.
    static gfx::Color amountColor() { return gfx::Color::white(); }
    static gfx::Color unusableAmountColor() { return gfx::Color::grey(163); }

protected:
    void layoutSubviews() override;
    // The amount with every character but the last in the 25-point figure font.
    void setAmountText(const std::string& text);
    // The terms; a long one makes the label grow to hold it.
    void setContentText(const std::string& text, bool fitLong);
    // The usable card, or the unusable one of `status`.
    void showUsableLook();
    void showUnusableLook(const std::string& status);
    // Space kept free at the card's right edge (the choice mark of the chooser's cards).
    virtual double rightInset() const { return 15; }

private:
    bool fitContent_{false};
};
