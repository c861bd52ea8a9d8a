/*
 * Builds one row of the card-binding form and moves text between it and the form's data. The
 * constructor makes the caption and the field, and the factory adds the separator and the field's
 * delegate to new cells only. setConfigMyBindBankCellWith resets the row's state from its
 * dictionary. During typing the caption picks the length limit, and when editing ends the text
 * goes to addCustomBlock.
 */
#include "MyBindBankCell.h"

#include "CommonTools.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

MyBindBankCell::MyBindBankCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    const double w = ui::Screen::main().width;
    backgroundColor = gfx::Color::white();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    lblTitle = UIKitFactory::createLabelWithFrame(gfx::Rect{15, 0, 80, kRowHeight - 1}, "",
                                                  gfx::Font::systemFont(14), theme::kTextDark,
                                                  gfx::TextAlignment::Left, contentView());
    tfInput = std::make_shared<ui::TextField>(gfx::Rect{95, 0, w - 110, kRowHeight - 1});
    tfInput->font = gfx::Font::systemFont(14);
    tfInput->textColor = theme::kTextDark;
    contentView()->addSubview(tfInput);
}

std::shared_ptr<MyBindBankCell> MyBindBankCell::getMyBindBankCellWithTable(ui::TableView& table) {
    if (auto cell = table.dequeueReusableCellAs<MyBindBankCell>(kReuseIdentifier)) return cell;
    auto cell = std::make_shared<MyBindBankCell>();
    // This runs only for a newly made cell, once a shared pointer holds it, because createView
    // hands the field a shared pointer to the cell. A dequeued cell already has its separator and
    // delegate.
    cell->createView();
    return cell;
}

void MyBindBankCell::createView() {
    const double w = ui::Screen::main().width;
    vLine = UIKitFactory::createViewWithFrame(gfx::Rect{10, 41, w - 20, 1}, theme::kLine, contentView());
    tfInput->delegate = std::static_pointer_cast<ui::TextFieldDelegate>(sharedAs<MyBindBankCell>());
}

void MyBindBankCell::setConfigMyBindBankCellWith(const base::Value& row, const ui::IndexPath& withIndexPath) {
    const double w = ui::Screen::main().width;
    dicData = row;
    // A reused cell may have been a read-only row before, so visibility and input are switched
    // back on for every row. The section-1 check below then disables them again where needed.
    tfInput->setHidden(false);
    tfInput->userInteractionEnabled = true;
    const std::string title = base::text(row, "title");
    // Only the "手机号" row gets a number pad. The card number and identity rows use the default
    // keyboard.
    tfInput->keyboardType = title == "手机号" ? ui::KeyboardType::NumberPad : ui::KeyboardType::Default;
    vLine->setFrame(base::text(row, "line") == "long" ? gfx::Rect{0, 41, w, 1}
                                                      : gfx::Rect{10, 41, w - 20, 1});
    lblTitle->setText(title);
    const std::string values = base::text(row, "values");
    tfInput->setText(values);
    // The tip appears only while the row holds no value.
    tfInput->placeholder = values.empty() ? base::text(row, "tips") : "";
    // The name and the identity number come from the certification and cannot be changed here.
    if (withIndexPath.section == 1 && withIndexPath.row < 2) tfInput->userInteractionEnabled = false;
}

bool MyBindBankCell::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                                     const std::string& replacement) {
    const std::string title = base::text(dicData, "title");
    // The caption alone picks the limit; for example, "银行卡号" falls to 30. CommonTools::textField
    // then decides using the field, range and replacement.
    int64_t limit = title == "身份证号" ? 18 : title == "手机号" ? 11 : 30;
    return CommonTools::textField(field, limit, range, replacement);
}

void MyBindBankCell::textFieldDidEndEditing(ui::TextField& field) {
    if (addCustomBlock) addCustomBlock(field.text());
}
