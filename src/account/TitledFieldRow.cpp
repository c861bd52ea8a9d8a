/*
 * Adds one titled row to a panel: a label on the left and a text field filling the rest, both in
 * font 15 and theme::kTextDark, at the given y and height; the caller gets the field.
 */
#include "TitledFieldRow.h"

#include "Theme.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace TitledFieldRow {

std::shared_ptr<ui::TextField> add(ui::View& panel, double y, double height, double titleWidth,
                                   const std::string& title, const std::string& placeholder) {
    constexpr double kSideMargin = 15;
    const double w = panel.width();
    auto label = std::make_shared<ui::Label>(gfx::Rect{kSideMargin, y, titleWidth, height});
    label->setText(title);
    label->font = gfx::Font::systemFont(15);
    label->textColor = theme::kTextDark;
    panel.addSubview(label);
    // The field starts 5 points after the title: titleWidth 60 gives x 80, and on a 375-wide panel
    // a width of 375 - 15 - 80 = 280.
    const double fieldX = kSideMargin + titleWidth + 5;
    auto field = std::make_shared<ui::TextField>(gfx::Rect{fieldX, y, w - kSideMargin - fieldX, height});
    field->placeholder = placeholder;
    field->font = gfx::Font::systemFont(15);
    field->textColor = theme::kTextDark;
    field->clearButtonMode = ui::ViewMode::WhileEditing;
    panel.addSubview(field);
    return field;
}

} // namespace TitledFieldRow
