#pragma once
// A further record row of the more-information page, kept with the page's cells; no screen shows
// it. Its factory gives a cell on the page's grey without a selection highlight.
#include <memory>

#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class InvestMoreInfoRecordCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "InvestMoreInfoRecordCell";

    InvestMoreInfoRecordCell();
    static std::shared_ptr<InvestMoreInfoRecordCell>
    investMoreInfoRecordCellWithTableView(ui::TableView& tableView);
};
