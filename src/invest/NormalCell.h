#pragma once
// A title row with the disclosure arrow at its right.
#include <memory>

#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class NormalCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "NormalCell";

    NormalCell();
    static std::shared_ptr<NormalCell> generateCellWithTableView(ui::TableView& tableView);
    void creatSubviews();

    std::shared_ptr<ui::Label> lblTitle;
};
