#pragma once
// A row of the FAQ list: the question's title with a disclosure arrow and one separator line at
// its top, full width on the first row and inset 15 points at each side on the others.
#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace ui {
class TableView;
}

class CommonQuestionCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "commonQuestionCell";

    CommonQuestionCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    // A reused "commonQuestionCell" of `tableView`, or a new one, with the separator of its row.
    static std::shared_ptr<CommonQuestionCell> createCellUseTableView(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath);
    // The title is the array's entry at the row number modulo its size; the line is the row's.
    void setCellUseArrData(const base::Value& arrData, const ui::IndexPath& indexPath);

    std::shared_ptr<ui::Label> lblTitle;

private:
    void showSeparatorFor(const ui::IndexPath& indexPath);
    std::shared_ptr<ui::View> separator_;
};
