#pragma once
// The settings-style row shared by the security menus and the personal information: a title on the
// left, a content text on the right, an arrow, and one separator line under the row. It is
// configured from a row dictionary:
//   "title"     the title ("" when missing)
//   "content"   the text on the right ("" when missing); under the title "手机" a content of 9 or
//               more characters shows its 4 characters from index 3 as "****"
//   "line"      "long": the separator spans the whole width; anything else: inset 10 on each side
//   "typeJump"  "noJump" hides the arrow; any other value, or none, shows it
// Rows are 42 points high; the separator lies at y 41.
#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class TableView;
} // namespace ui

class AddCustomCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "AddCustomCell";
    static constexpr double kRowHeight = 42;
    // The margins of the row's texts and the arrow at its right end (the avatar row lines up with
    // them).
    static constexpr double kSideInset = 15;
    static constexpr double kArrowWidth = 7;
    static constexpr double kArrowHeight = 12;

    AddCustomCell();

    // A reused row of `tableView`, or a new one with its separator made; never selectable-looking.
    static std::shared_ptr<AddCustomCell> addCustomCellWithTableView(ui::TableView& tableView);
    // Makes the separator line.
    void createView();
    // Shows `row` (the index path is not used).
    void setConfigAddCustomCellCellWith(const base::Value& row, const ui::IndexPath& withIndexPath);
    // Kept for the callers that set one; the row never runs it.
    void setAddCustomBlock(std::function<void()> block) { addCustomBlock = std::move(block); }

    // The content as the row shows it (the masked number under "手机").
    static std::string shownContent(const std::string& title, const std::string& content);

    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Label> lblContent;
    std::shared_ptr<ui::ImageView> imvJump;
    std::shared_ptr<ui::View> vLine;
    std::function<void()> addCustomBlock;

protected:
    void layoutSubviews() override;
};
