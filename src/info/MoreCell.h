#pragma once
// A row of the More tab: icon, title, and a detail text (the service telephone number, or the
// version), with the list's separator lines.
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class TableView;
}

class MoreCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "moreCell";

    MoreCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    // A reused "moreCell" of `tableView`, or a new one.
    static std::shared_ptr<MoreCell> createCellUseTableView(ui::TableView& tableView);
    // Fills the row from the section's row dictionaries.
    void setCellUseArrData(const base::Value& arrData, const ui::IndexPath& indexPath);

    std::shared_ptr<ui::ImageView> imvIcon;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Label> lblDetail;

private:
    std::vector<std::shared_ptr<ui::View>> separators_;
};
