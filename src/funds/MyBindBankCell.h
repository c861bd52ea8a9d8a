#pragma once
// One input row of the card-binding form: a caption and a field, configured from a row dictionary
// ("title", "tips" as placeholder, "values", "line" "long" or "short" for the separator). When its
// editing ends the field hands its text to `addCustomBlock`, which writes it into the row. The
// length limit follows the caption: 18 for "身份证号", 11 for "手机号", 30 otherwise.
#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

namespace ui {
class Label;
class TableView;
class View;
} // namespace ui

class MyBindBankCell : public ui::TableViewCell, public ui::TextFieldDelegate {
public:
    static constexpr const char* kReuseIdentifier = "MyBindBankCell";
    static constexpr double kRowHeight = 42;

    MyBindBankCell();
    // A reused "MyBindBankCell" of `table`, or a new one.
    static std::shared_ptr<MyBindBankCell> getMyBindBankCellWithTable(ui::TableView& table);

    void setConfigMyBindBankCellWith(const base::Value& row, const ui::IndexPath& withIndexPath);

    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::TextField> tfInput;
    std::shared_ptr<ui::View> vLine;
    // The row this cell shows.
    base::Value dicData = base::Value::object();
    // Called with the field's text when its editing ends.
    std::function<void(const std::string& text)> addCustomBlock;

    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;
    bool textFieldShouldBeginEditing(ui::TextField&) override { return true; }
    void textFieldDidEndEditing(ui::TextField& field) override;

private:
    void createView();
};
