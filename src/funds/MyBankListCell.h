#pragma once
// One bound card in the bank-card list: a 90-point white card with a 15-point gap to the next,
// showing the bank's logo, its name, the card kind and the card number with its middle hidden.
#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class TableView;
class View;
} // namespace ui

class MyBankListCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyBankListCell";
    static constexpr double kRowHeight = 105;

    MyBankListCell();
    // A reused "MyBankListCell" of `table`, or a new one.
    static std::shared_ptr<MyBankListCell> getMyBankListCellWithTable(ui::TableView& table);

    // Fills the cell from a card record ("bName", "bAccount", "bPicture").
    void setConfigMyBankListCellWith(const base::Value& record, const ui::IndexPath& withIndexPath);
    // A card number of 14 characters or more with its characters 7 to 14 as "********".
    static std::string maskedCardNumber(const std::string& number);

    std::shared_ptr<ui::ImageView> imvBank;
    std::shared_ptr<ui::Label> lblBankName;
    std::shared_ptr<ui::Label> lblBankNum;
    std::shared_ptr<ui::Label> lblType;

private:
    void createView();
    // The card, inset 7.5 points from the top and bottom of the 105-point row.
    std::shared_ptr<ui::View> vCard_;
};
