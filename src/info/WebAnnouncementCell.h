#pragma once
// An announcement as five lines of text (title, time, charge, description, reward) over a
// separator, with a "立即查看" button that runs `infoBlock`. No list uses it.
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
} // namespace ui

class WebAnnouncementCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "webAnnouncementCell";

    WebAnnouncementCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    // A reused "webAnnouncementCell" of `table`, or a new one.
    static std::shared_ptr<WebAnnouncementCell> createCellUseTableView(ui::TableView& table);

    // The five labels from "title", "time", "charge", "description" and "reward".
    void setCellUseDictData(const base::Value& dict, const ui::IndexPath& indexPath);
    void btnCheckInfo();

    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Label> lblTime;
    std::shared_ptr<ui::Label> lblCharge;
    std::shared_ptr<ui::Label> lblDescription;
    std::shared_ptr<ui::Label> lblReward;
    std::shared_ptr<ui::Button> btnCheck;
    std::shared_ptr<ui::ImageView> imvArrow;
    std::function<void()> infoBlock;
};
