#pragma once
// The form of the two one-field phone steps, the password reset's phone number and the
// registration's SMS code: a grey intro line, a white bordered row holding the field, and the wide
// main button under it, blue once the field holds text and grey (taking no touches) before.
// W is the main screen's width.
#include <functional>
#include <memory>
#include <string>

#include "Theme.h"
#include "gfx/Color.h"

namespace ui {
class Button;
class Label;
class TextField;
class View;
} // namespace ui

namespace PhoneStepForm {

inline gfx::Color enabledColor() {
    return theme::kCommitBlue;
}
inline gfx::Color disabledColor() {
    return theme::kDisabledGrey;
}

// The intro line at (15, 15, W − 30, 20): font 13, grey 102.
std::shared_ptr<ui::Label> intro(const std::shared_ptr<ui::View>& root, const std::string& text);
// The row at (−1, 45, W + 2, 50): white, a 0.5-point grey 225 border.
std::shared_ptr<ui::View> fieldRow(const std::shared_ptr<ui::View>& root);
// The row's number field at (16, 0, `width`, 50): font 15, grey 51, number pad; `onChange` runs on
// every change of its text.
std::shared_ptr<ui::TextField> field(const std::shared_ptr<ui::View>& row, double width,
                                     const std::string& placeholder, std::function<void()> onChange);
// The main button 30 points under `row`, (15, …, W − 30, 44): white `title` in font 17, radius 5,
// disabled to begin with; `action` runs on touch-up inside.
std::shared_ptr<ui::Button> mainButton(const std::shared_ptr<ui::View>& root, const ui::View& row,
                                       const std::string& title, std::function<void()> action);
// The main button as `field` allows: ready (blue, touchable) once it holds text.
void showReady(ui::Button& button, const ui::TextField& field);

} // namespace PhoneStepForm
