/*
 * Builds one row of the address form and refills it for each row it shows. The constructor lays
 * out every control a row could need, and the table helper adds the separator and field delegate
 * on new cells only. setConfigMyFillAddressCellWith picks the visible controls from the section
 * and the row's "arrow", "line", "values" and "tips". The field's delegate callbacks cap typing by
 * the stored row's title and pass the final text out through addCustomBlock.
 */
#include "MyFillAddressCell.h"

#include "CommonTools.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Switch.h"
#include "ui/TableView.h"

MyFillAddressCell::MyFillAddressCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    // All x positions hang off the screen width: on a 375-point screen the field spans 105 to 345,
    // the arrow starts at 350.5 and the switch at 309.
    double width = ui::Screen::main().width;
    auto content = contentView();
    lblTitle =
        UIKitFactory::createLabelWithFrame(gfx::Rect{15, 0, 90, kFieldHeight}, "", gfx::Font::systemFont(14),
                                           theme::kTextDark, gfx::TextAlignment::Left, content);
    tfInput = std::make_shared<ui::TextField>(gfx::Rect{105, 0, width - 105 - 30, kFieldHeight});
    tfInput->font = gfx::Font::systemFont(14);
    tfInput->textColor = theme::kTextDark;
    content->addSubview(tfInput);
    imvArrow =
        UIKitFactory::createImageViewWithFrame(gfx::Rect{width - 24.5, 13.5, 7.5, 14}, "icon_more", content);
    switchBtn = std::make_shared<ui::Switch>(gfx::Rect{width - 66, 5, 51, 31});
    switchBtn->onTintColor = theme::kBrandBlue;
    content->addSubview(switchBtn);
    backgroundColor = gfx::Color::white();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
}

std::shared_ptr<MyFillAddressCell> MyFillAddressCell::getMyFillAddressCellWithTable(ui::TableView& table) {
    // A reused cell keeps the separator and delegate from when it was first made, so createView
    // runs only on new cells.
    if (auto cell = table.dequeueReusableCellAs<MyFillAddressCell>(kReuseIdentifier)) return cell;
    auto cell = std::make_shared<MyFillAddressCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
    cell->createView();
    return cell;
}

void MyFillAddressCell::createView() {
    double width = ui::Screen::main().width;
    vLine = UIKitFactory::createViewWithFrame(gfx::Rect{10, 41, width - 20, 1}, theme::kLine, contentView());
    tfInput->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(sharedAs<ui::View>());
}

// Matches the exact title text, so a title with any other wording falls to the 100 limit.
int64_t MyFillAddressCell::lengthLimitFor(const std::string& title) {
    if (title == "收货人姓名") return 16;
    if (title == "手机号") return 11;
    if (title == "地址昵称") return 10;
    if (title == "邮编(选填)") return 6;
    return 100;
}

void MyFillAddressCell::setConfigMyFillAddressCellWith(const base::Value& dic,
                                                       const ui::IndexPath& withIndexPath) {
    dicData = dic;
    std::string title = base::text(dic, "title");
    // Section 1 is the switch row; in every other section the field shows and the switch hides.
    if (withIndexPath.section == 1) {
        switchBtn->setHidden(false);
        tfInput->setHidden(true);
        imvArrow->setHidden(true);
    } else {
        switchBtn->setHidden(true);
        tfInput->setHidden(false);
        // An "arrow" of "yes" hides the arrow and lets the field take touches; any other value, or
        // none, shows the arrow and leaves the field untouchable.
        bool typed = base::text(dic, "arrow") == "yes";
        imvArrow->setHidden(typed);
        tfInput->userInteractionEnabled = typed;
    }
    tfInput->keyboardType =
        title == "手机号" || title == "邮编(选填)" ? ui::KeyboardType::NumberPad : ui::KeyboardType::Default;
    double width = ui::Screen::main().width;
    if (vLine) {
        if (base::text(dic, "line") == "long")
            vLine->setFrame({0, 41, width, 1});
        else
            vLine->setFrame({10, 41, width - 20, 1});
    }
    lblTitle->setText(title);
    std::string values = base::text(dic, "values");
    // Empty "values" clears any text a reused cell still holds before the "tips" placeholder
    // shows.
    if (values.empty()) {
        tfInput->setText("");
        tfInput->placeholder = base::text(dic, "tips");
    } else {
        tfInput->setText(values);
    }
    // The switch is on only for the value "1" in section 1, so every other row leaves it off.
    switchBtn->setOn(values == "1" && withIndexPath.section == 1);
}

bool MyFillAddressCell::textFieldShouldChangeCharacters(ui::TextField& textField, base::utf16::Range range,
                                                        const std::string& replacement) {
    return CommonTools::textField(textField, lengthLimitFor(base::text(dicData, "title")), range,
                                  replacement);
}

void MyFillAddressCell::textFieldDidEndEditing(ui::TextField& textField) {
    // The block is optional; with none set the ended text goes nowhere.
    if (addCustomBlock) addCustomBlock(textField.text());
}
