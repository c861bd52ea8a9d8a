/*
 * Cells are made once with fixed frames. Each call to setCellUseArrData then refills the cell from
 * one row dictionary of its section: the icon from "imv", the title from "label", and the detail
 * from the stored "tel" for a row with "phoneNum" or from "Version" for section 2, row 0. Because
 * cells are reused, every call first resets the accessory, the alignment and the detail's
 * visibility, and rebuilds the separator lines.
 */
#include "MoreCell.h"

#include "AppImages.h"
#include "BrevantoUITool.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "base/UserDefaults.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

MoreCell::MoreCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    double width = ui::Screen::main().width;
    auto content = contentView();
    imvIcon = UIKitFactory::createImageViewWithFrame(gfx::Rect{18, 12.5, 22, 20}, "", content);
    lblTitle = UIKitFactory::createLabelWithFrame(gfx::Rect{60, 11.5, 60, 20}, "", gfx::Font::systemFont(15),
                                                  theme::kTextDark, gfx::TextAlignment::Left, content);
    lblDetail = UIKitFactory::createLabelWithFrame(gfx::Rect{width - 140, 11.5, 110, 20}, "",
                                                   gfx::Font::systemFont(15), theme::kTextMid,
                                                   gfx::TextAlignment::Center, content);
    lblDetail->setHidden(true);
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    accessoryType = ui::TableViewCellAccessory::DisclosureIndicator;
}

std::shared_ptr<MoreCell> MoreCell::createCellUseTableView(ui::TableView& tableView) {
    if (auto cell = tableView.dequeueReusableCellAs<MoreCell>(kReuseIdentifier)) return cell;
    return std::make_shared<MoreCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
}

void MoreCell::setCellUseArrData(const base::Value& arrData, const ui::IndexPath& indexPath) {
    // For a value that is not an array, or a row outside it, the cell is left exactly as it was.
    if (!arrData.is_array() || indexPath.row < 0 || size_t(indexPath.row) >= arrData.size()) return;
    const base::Value& dict = arrData[size_t(indexPath.row)];
    imvIcon->setImage(AppImages::named(base::text(dict, "imv")));
    lblTitle->setText(base::text(dict, "label"));
    accessoryType = ui::TableViewCellAccessory::DisclosureIndicator;
    lblDetail->textAlignment = gfx::TextAlignment::Center;
    if (base::isDictionary(dict) && dict.contains("phoneNum")) {
        // The value under "phoneNum" is not used. The number comes from the "tel" that MoreVC
        // stores after the server answers.
        lblDetail->setText(base::UserDefaults::standard().stringForKey("tel"));
        lblDetail->setHidden(false);
    } else {
        lblDetail->setHidden(true);
    }
    // The version row overrides the reset above: it has no arrow, and its detail is right-aligned
    // and shown.
    if (indexPath.section == 2 && indexPath.row == 0) {
        accessoryType = ui::TableViewCellAccessory::None;
        lblDetail->setText(base::text(dict, "Version"));
        lblDetail->setHidden(false);
        lblDetail->textAlignment = gfx::TextAlignment::Right;
    }
    setNeedsLayout();

    // Separator lines: full width above the first row of a section, inset above the others, and
    // full width below the last row.
    for (auto& line : separators_)
        line->removeFromSuperview();
    // The old lines are removed first. Otherwise a reused cell would collect lines from every row
    // it had shown.
    separators_.clear();
    double width = ui::Screen::main().width;
    auto content = contentView();
    // In a section of 3 rows, row 0 gets a full-width line at y 0, rows 1 and 2 get inset lines at
    // 0.5, and row 2 also gets a full-width line at 41. A section with a single row gets both
    // full-width lines.
    if (indexPath.row == 0)
        separators_.push_back(BrevantoUITool::createSeparatorLineWithPosition({0, 0}, width, content));
    else
        separators_.push_back(
            BrevantoUITool::createSeparatorLineWithPosition({10, 0.5}, width - 20, content));
    if (size_t(indexPath.row) + 1 == arrData.size())
        separators_.push_back(BrevantoUITool::createSeparatorLineWithPosition({0, 41}, width, content));
}
