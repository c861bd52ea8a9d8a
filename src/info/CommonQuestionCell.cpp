/*
 * Builds and fills the rows of the FAQ list. The constructor lays out the title label and the
 * row's fixed look. createCellUseTableView dequeues a cell or makes one and draws its separator,
 * and setCellUseArrData then sets the title from the question array. Both of them call
 * showSeparatorFor, so a reused cell gets the line of the row it now shows.
 */
#include "CommonQuestionCell.h"

#include "BrevantoUITool.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

CommonQuestionCell::CommonQuestionCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    const double w = ui::Screen::main().width;
    // The title is inset 15 points at each side, 8 down and 25 tall; on a 375-point screen it is
    // 345 wide.
    lblTitle = UIKitFactory::createLabelWithFrame({15, 8, w - 30, 25}, "", gfx::Font::systemFont(16),
                                                  theme::kTextDark, gfx::TextAlignment::Left, contentView());
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setSelected(false);
    accessoryType = ui::TableViewCellAccessory::DisclosureIndicator;
}

std::shared_ptr<CommonQuestionCell>
CommonQuestionCell::createCellUseTableView(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellAs<CommonQuestionCell>(kReuseIdentifier);
    // A new cell is made only when the table has no spare cell under the reuse identifier.
    if (!cell) cell = std::make_shared<CommonQuestionCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
    cell->showSeparatorFor(indexPath);
    return cell;
}

void CommonQuestionCell::setCellUseArrData(const base::Value& arrData, const ui::IndexPath& indexPath) {
    // A non-array, an empty array or a negative row leaves the cell's previous title. With two
    // titles, row 5 gives 5 % 2 = 1, so it shows the second title.
    if (arrData.is_array() && !arrData.empty() && indexPath.row >= 0)
        lblTitle->setText(base::text(arrData[size_t(indexPath.row) % arrData.size()]));
    showSeparatorFor(indexPath);
}

void CommonQuestionCell::showSeparatorFor(const ui::IndexPath& indexPath) {
    // The old line is removed first; otherwise each reuse would stack one more line on the cell.
    if (separator_) separator_->removeFromSuperview();
    const double w = ui::Screen::main().width;
    // Row 0 gets a line from x 0 across the full width. Every other row starts at x 15 with width
    // w - 30, which is 345 on a 375-point screen.
    if (indexPath.row == 0)
        separator_ = BrevantoUITool::createSeparatorLineWithPosition({0, 0}, w, contentView());
    else
        separator_ = BrevantoUITool::createSeparatorLineWithPosition({15, 0}, w - 30, contentView());
}
