#pragma once
// A row of "交易记录": the trade type's name and the amount moved on the first line, the time and
// the available balance after it on the second, a line at the foot. 60 points high.
#include <memory>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class MyTradeRecordCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyTradeRecordCell";

    MyTradeRecordCell();

    static std::shared_ptr<MyTradeRecordCell> getMyTradeRecordCellWithTable(ui::TableView& tableView);

    std::weak_ptr<ui::Label> lblTitle;
    std::weak_ptr<ui::Label> lblMoney;
    std::weak_ptr<ui::Label> lblTime;
    std::weak_ptr<ui::Label> lblTotalMoney;
    std::weak_ptr<ui::View> vSep;

    // The record's texts as the server wrote them; the type's name from `withLogDict` ("" when it
    // holds none for the record's code).
    void setConfigMyTradeRecordCellWith(const base::Value& record, const ui::IndexPath& withIndexPath,
                                        const base::Value& withLogDict);

private:
    void awakeFromNib();
};
