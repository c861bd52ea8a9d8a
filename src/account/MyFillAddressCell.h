#pragma once
// One row of the address form: a title with a text field, or (the region row) a title with the
// chosen names and an arrow, or (the default row) a title with a switch. The field keeps its
// length by the row's title (name 16, phone 11, short name 10, postcode 6, others 100) and hands
// its text to `addCustomBlock` when editing ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

namespace ui {
class ImageView;
class Label;
class Switch;
class TableView;
class View;
} // namespace ui

class MyFillAddressCell : public ui::TableViewCell, public ui::TextFieldDelegate {
public:
    // The height of the title and the field (the separator lies under them).
    static constexpr double kFieldHeight = 41;
    static constexpr const char* kReuseIdentifier = "MyFillAddressCell";

    MyFillAddressCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    // A reused "MyFillAddressCell" of `table`, or a new one (its separator made and its field's
    // delegate set).
    static std::shared_ptr<MyFillAddressCell> getMyFillAddressCellWithTable(ui::TableView& table);

    void setConfigMyFillAddressCellWith(const base::Value& dic, const ui::IndexPath& withIndexPath);

    std::shared_ptr<ui::View> vLine;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::ImageView> imvArrow;
    std::shared_ptr<ui::TextField> tfInput;
    std::shared_ptr<ui::Switch> switchBtn;
    base::Value dicData;
    // Told the field's text when editing ends.
    std::function<void(const std::string& text)> addCustomBlock;

    // The most characters (UTF-16 units) the row's field takes.
    static int64_t lengthLimitFor(const std::string& title);

    bool textFieldShouldChangeCharacters(ui::TextField& textField, base::utf16::Range range,
                                         const std::string& replacement) override;
    bool textFieldShouldBeginEditing(ui::TextField&) override { return true; }
    void textFieldDidEndEditing(ui::TextField& textField) override;

private:
    void createView();
};
