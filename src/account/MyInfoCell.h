#pragma once
// The avatar row of the personal information: the title "头像", the round avatar on the right
// before the arrow, and an inset separator line, lined up with the other rows (AddCustomCell). The avatar
// shows the placeholder until the
// picture at the service host + the row's path arrives, and for good when the path is no path on
// the host.
#include <memory>
#include <string>

#include "AddCustomCell.h"
#include "gfx/Image.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class TableView;
class View;
} // namespace ui

class MyInfoCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyInfoCell";
    static constexpr double kIconSize = 35;
    // The row's height, margins and arrow: those of the other rows of its list.
    static constexpr double kRowHeight = AddCustomCell::kRowHeight;
    static constexpr double kSideInset = AddCustomCell::kSideInset;
    static constexpr double kArrowWidth = AddCustomCell::kArrowWidth;
    static constexpr double kArrowHeight = AddCustomCell::kArrowHeight;

    MyInfoCell();

    // A reused row of `tableView`, or a new one with its separator made; never selectable-looking.
    static std::shared_ptr<MyInfoCell> myInfoCellWithTableView(ui::TableView& tableView);
    // Makes the separator line.
    void createView();
    // Shows `placeholder`, then the picture at the service host + `withImageServer` once loaded.
    void configCellWithImage(const std::shared_ptr<gfx::Image>& placeholder,
                             const std::string& withImageServer);

    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::ImageView> imvIcon;
    std::shared_ptr<ui::ImageView> imvJump;
    std::shared_ptr<ui::View> vLine;

protected:
    void layoutSubviews() override;
};
