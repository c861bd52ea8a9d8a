#pragma once
// The My page's header while a user is logged in (131 points): the avatar, the name line and the
// masked phone above (the personal-information button), and below the total and the three figures
// of the account (the assets-detail button). A tap reports its action to `actionBlock`.
#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
class View;
} // namespace ui

class MyHeadCell : public ui::TableViewCell {
public:
    // The upper area (avatar, name, phone) and the side margins.
    static constexpr double kUpperHeight = 49;
    static constexpr double kSideInset = 20;
    static constexpr const char* kReuseIdentifier = "MyHeadCell";
    static constexpr double kHeight = 131;
    // What the user asked for: the personal information (the upper area) or the assets detail (the
    // figures).
    enum class Action { Information, Assets };

    MyHeadCell();

    static std::shared_ptr<MyHeadCell> getMyHeadCellWithTable(ui::TableView& tableView);
    // Shows the account-index reply `dic` (its "userIndex"); an empty reply shows empty figures.
    void setMyHeadCellWith(const base::Value& dic, const ui::IndexPath& indexPath);
    void btnClick(Action action);

    // "userPhone" as the header shows it: from 9 characters on, the four from the fourth replaced
    // by "****"; shorter values whole.
    static std::string maskedPhone(const std::string& phone);
    // A figure of the record: empty when missing, else grouped with two decimals.
    static std::string figure(const base::Value& userIndex, const std::string& key);

    std::shared_ptr<ui::ImageView> imvHead;
    std::shared_ptr<ui::Label> lblAccount;
    std::shared_ptr<ui::Label> lblPhone;
    std::shared_ptr<ui::Label> lblTotalTitle;
    std::shared_ptr<ui::Label> lblTotalValues;
    std::shared_ptr<ui::Label> lblBalanceTitle;
    std::shared_ptr<ui::Label> lblBalanceValues;
    std::shared_ptr<ui::Label> lblProfitTitle;
    std::shared_ptr<ui::Label> lblProfitValues;
    std::shared_ptr<ui::Label> lblExistingAssetsTitle;
    std::shared_ptr<ui::Label> lblExistingAssetsValues;
    std::shared_ptr<ui::Button> btnInformation;
    std::shared_ptr<ui::Button> btnAsset;
    // Runs with the action of the button tapped.
    std::function<void(Action)> actionBlock;
};
