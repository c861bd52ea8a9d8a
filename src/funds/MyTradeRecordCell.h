#pragma once
// A row of "交易记录": the trade type's name and the amount moved on the first line, the time and
// the available balance after it on the second, a line at the foot. 60 points high. Money in is
// red, money out ("-…") green, as finance apps show them; the balance carries the caption "余额".
#include <memory>
#include <string_view>

#include "Theme.h"
#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class MyTradeRecordCell : public ui::TableViewCell {
public:
    // The fields of a record the row shows: its list hands it these alone
    // (base::RecordList::fields), never the rest of the record.
    static constexpr std::string_view kFields[] = {"alLogAddTime", "availableMoney", "dealMoney",
                                                   "tradeCodes"};
    static constexpr const char* kReuseIdentifier = "MyTradeRecordCell";

    MyTradeRecordCell();

    static std::shared_ptr<MyTradeRecordCell> getMyTradeRecordCellWithTable(ui::TableView& tableView);

    std::weak_ptr<ui::Label> lblTitle;
    std::weak_ptr<ui::Label> lblMoney;
    std::weak_ptr<ui::Label> lblTime;
    std::weak_ptr<ui::Label> lblTotalMoney;
    // "余额", just left of the balance.
    std::weak_ptr<ui::Label> lblTotalCaption;
    std::weak_ptr<ui::View> vSep;

    static gfx::Color moneyInColor() { return theme::kFigureRed; }
    static gfx::Color moneyOutColor() { return gfx::Color::rgb(26, 166, 84); }

    // The record's texts as the server wrote them; the type's name from `withLogDict` ("" when it
    // holds none for the record's code).
    void setConfigMyTradeRecordCellWith(const base::Value& record, const ui::IndexPath& withIndexPath,
                                        const base::Value& withLogDict);

private:
    void awakeFromNib();
};
