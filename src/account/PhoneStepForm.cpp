/*
 * Builds the views of the one-field phone steps, placing each on the screen's root view and
 * returning it so the screen can keep it. A screen calls intro, fieldRow, field into that row, and
 * then mainButton. mainButton reads the row's frame, so it must come after the row exists. The
 * screen then calls showReady from the field's change callback, which keeps the button's colour
 * and touchability in step with the text.
 */
#include "PhoneStepForm.h"

#include <utility>

#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"

namespace PhoneStepForm {

std::shared_ptr<ui::Label> intro(const std::shared_ptr<ui::View>& root, const std::string& text) {
    const double w = ui::Screen::main().width;
    return UIKitFactory::createLabelWithFrame(gfx::Rect{15, 15, w - 30, 20}, text, gfx::Font::systemFont(13),
                                              theme::kTextMid, gfx::TextAlignment::Left, root);
}

std::shared_ptr<ui::View> fieldRow(const std::shared_ptr<ui::View>& root) {
    const double w = ui::Screen::main().width;
    // The row sticks out one point past each side, so its side borders fall off screen and only
    // the top and bottom lines show.
    auto row = UIKitFactory::createViewWithFrame(gfx::Rect{-1, 45, w + 2, 50}, gfx::Color::white(), root);
    row->layer.borderWidth = 0.5;
    row->layer.borderColor = theme::kLine;
    return row;
}

std::shared_ptr<ui::TextField> field(const std::shared_ptr<ui::View>& row, double width,
                                     const std::string& placeholder, std::function<void()> onChange) {
    auto tf = std::make_shared<ui::TextField>(gfx::Rect{16, 0, width, 50});
    tf->placeholder = placeholder;
    tf->font = gfx::Font::systemFont(15);
    tf->textColor = theme::kTextDark;
    tf->keyboardType = ui::KeyboardType::NumberPad;
    tf->addAction([onChange = std::move(onChange)](ui::Control&) { onChange(); }, ui::EditingChanged);
    row->addSubview(tf);
    return tf;
}

std::shared_ptr<ui::Button> mainButton(const std::shared_ptr<ui::View>& root, const ui::View& row,
                                       const std::string& title, std::function<void()> action) {
    const double w = ui::Screen::main().width;
    // The y follows the row: the row sits at 45 with height 50, so its bottom is 95 and the button
    // starts at 125.
    auto button = UIKitFactory::createButtonWithFrame(gfx::Rect{15, row.frame().maxY() + 30, w - 30, 44},
                                                      title, "", "", gfx::Font::systemFont(17),
                                                      gfx::Color::white(), disabledColor(), root);
    button->layer.cornerRadius = 5;
    button->setClipsToBounds(true);
    button->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::TouchUpInside);
    return button;
}

void showReady(ui::Button& button, const ui::TextField& field) {
    const bool ready = !field.text().empty();
    // Both colour and touchability are set on every call, so emptying the field greys the button
    // and stops its touches again.
    button.setBackgroundColor(ready ? enabledColor() : disabledColor());
    button.userInteractionEnabled = ready;
}

} // namespace PhoneStepForm
