#pragma once
// A menu row of the My page: icon, title, arrow and a bottom separator, full width ("line" "long")
// or inset 10 points on both sides.
#include <memory>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class TableView;
class View;
} // namespace ui

class MyListCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyListCell";
    static constexpr double kHeight = 42;

    MyListCell();

    static std::shared_ptr<MyListCell> getMyListCellWithTable(ui::TableView& tableView);
    // `row`: "icon", "title", "line".
    void setConfigMyListCellWith(const base::Value& row, const ui::IndexPath& indexPath);

    std::shared_ptr<ui::ImageView> imvList;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::ImageView> imvArrow;
    std::shared_ptr<ui::View> vLine;
};
