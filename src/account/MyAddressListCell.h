#pragma once
// One delivery address in the address list: the receiver and phone, the region and street on two
// lines, the address's short name as a grey tag, the "默认" mark of the default address and the
// "编辑" button. The list wires the buttons of each row it shows.
#include <memory>
#include <string>
#include <string_view>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Label;
class TableView;
class View;
} // namespace ui

class MyAddressListCell : public ui::TableViewCell {
public:
    // The fields of a record the row shows: its list hands it these alone
    // (base::RecordList::fields), never the rest of the record.
    static constexpr std::string_view kFields[] = {"area",     "city",       "mainaddress", "nickname",
                                                   "province", "recivename", "street",      "tel"};
    static constexpr const char* kReuseIdentifier = "MyAddressListCell";

    MyAddressListCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    // A reused "MyAddressListCell" of `table`, or a new one.
    static std::shared_ptr<MyAddressListCell> getMyListCellWithTable(ui::TableView& table);

    void setConfigMyAddressListCellWith(const base::Value& record, const ui::IndexPath& withIndexPath);

    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Label> lblAddress;
    std::shared_ptr<ui::Label> lblMark;
    std::shared_ptr<ui::Button> btnDefault;
    std::shared_ptr<ui::Button> btnEdit;
    // The tag's width: the short name's width in the tag's font, plus 12.
    double lblMarkWidth{12};

protected:
    void layoutSubviews() override;

private:
    void awakeFromNib();
    std::shared_ptr<ui::View> vLine_;
};
