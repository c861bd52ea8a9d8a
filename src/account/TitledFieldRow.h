#pragma once
// One row of the white field panels that the login and the real-name screens open with: a title
// on the left and its field filling the rest of the row.
#include <memory>
#include <string>

namespace ui {
class TextField;
class View;
} // namespace ui

namespace TitledFieldRow {

// The row at `y`, `height` high: the title at x 15, `titleWidth` wide (font 15, grey 51), the field
// 5 points after it up to 15 points before the panel's right edge (font 15, grey 51, a clear button
// while editing). Returns the field.
std::shared_ptr<ui::TextField> add(ui::View& panel, double y, double height, double titleWidth,
                                   const std::string& title, const std::string& placeholder);

} // namespace TitledFieldRow
