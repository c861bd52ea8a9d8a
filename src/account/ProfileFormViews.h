#pragma once
// The views that the one-field profile screens share (user name, phone, e-mail, new e-mail, the
// fill-in form): a white row 15 points below the top with a title on the left and a right-aligned
// field, a grey tip line and the blue commit button. W is the main screen's width.
#include <functional>
#include <memory>
#include <string>

#include "gfx/Color.h"
#include "gfx/Geometry.h"

namespace ui {
class Button;
class Label;
class TextField;
class View;
} // namespace ui

namespace ProfileFormViews {

// The white row at (0, 15, W, 42).
std::shared_ptr<ui::View> whiteRow(const std::shared_ptr<ui::View>& root);
// The row's title at (15, 0, 100, 42): font 14, grey 51.
std::shared_ptr<ui::Label> rowTitle(const std::shared_ptr<ui::View>& row, const std::string& text);
// The row's field at (140, 0, W − 155, 42): right-aligned, font 14, in `textColor`.
std::shared_ptr<ui::TextField> rowField(const std::shared_ptr<ui::View>& row, gfx::Color textColor);
// A tip in font 11, grey 143, at `frame`.
std::shared_ptr<ui::Label> tip(const std::shared_ptr<ui::View>& root, const gfx::Rect& frame,
                               const std::string& text);
// The commit button at (15, `y`, W − 30, 35): white `title` in font 14 on the brand blue, radius
// 5; `action` runs on touch-up inside.
std::shared_ptr<ui::Button> commitButton(const std::shared_ptr<ui::View>& root, double y,
                                         const std::string& title, std::function<void()> action);

// The form of the screens whose one field has a tip and a commit button under it (new e-mail, user
// name), into the screen's own views: the row with `title`, the one-line `tipText` 10 under the
// row, the commit button 5 under the tip, and the row's field in grey 143, made in that order.
struct TipForm {
    std::shared_ptr<ui::View>& row;
    std::shared_ptr<ui::Label>& title;
    std::shared_ptr<ui::Label>& tip;
    std::shared_ptr<ui::Button>& commit;
    std::shared_ptr<ui::TextField>& field;
};
void buildTipForm(const std::shared_ptr<ui::View>& root, const TipForm& form, const std::string& title,
                  const std::string& tipText, const std::string& commitTitle, std::function<void()> action);

} // namespace ProfileFormViews
