/*
 * Makes the views shared by the one-field profile screens; each helper adds its view to the given
 * parent and returns it. buildTipForm chains the helpers, placing each piece from the frame of the
 * one before. It writes the results through TipForm's references into the screen's own members, so
 * the screen's fields are set once it returns.
 */
#include "ProfileFormViews.h"

#include <utility>

#include "BrevantoUITool.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"

namespace ProfileFormViews {

std::shared_ptr<ui::View> whiteRow(const std::shared_ptr<ui::View>& root) {
    return UIKitFactory::createViewWithFrame(gfx::Rect{0, 15, ui::Screen::main().width, 42},
                                             gfx::Color::white(), root);
}

std::shared_ptr<ui::Label> rowTitle(const std::shared_ptr<ui::View>& row, const std::string& text) {
    return BrevantoUITool::createRowTitleWithFrame(gfx::Rect{15, 0, 100, 42}, text, row);
}

std::shared_ptr<ui::TextField> rowField(const std::shared_ptr<ui::View>& row, gfx::Color textColor) {
    // Starting at 140 with width W − 155, the field's right edge lies 15 points in from the
    // screen's edge, matching the title's left inset.
    auto field = std::make_shared<ui::TextField>(gfx::Rect{140, 0, ui::Screen::main().width - 155, 42});
    field->textAlignment = gfx::TextAlignment::Right;
    field->textColor = textColor;
    field->font = gfx::Font::systemFont(14);
    row->addSubview(field);
    return field;
}

std::shared_ptr<ui::Label> tip(const std::shared_ptr<ui::View>& root, const gfx::Rect& frame,
                               const std::string& text) {
    return UIKitFactory::createLabelWithFrame(frame, text, gfx::Font::systemFont(11), theme::kTextHint,
                                              gfx::TextAlignment::Left, root);
}

std::shared_ptr<ui::Button> commitButton(const std::shared_ptr<ui::View>& root, double y,
                                         const std::string& title, std::function<void()> action) {
    auto button = UIKitFactory::createButtonWithFrame(gfx::Rect{15, y, ui::Screen::main().width - 30, 35},
                                                      title, "", "", gfx::Font::systemFont(14),
                                                      gfx::Color::white(), theme::kBrandBlue, root);
    button->layer.cornerRadius = 5;
    button->setClipsToBounds(true);
    button->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::TouchUpInside);
    return button;
}

void buildTipForm(const std::shared_ptr<ui::View>& root, const TipForm& form, const std::string& title,
                  const std::string& tipText, const std::string& commitTitle, std::function<void()> action) {
    const double w = ui::Screen::main().width;
    // TipForm holds references, so these assignments land in the caller's members even though form
    // itself is const.
    form.row = whiteRow(root);
    form.title = rowTitle(form.row, title);
    // With the row at 15 and height 42, the tip starts at 67; the commit button then starts at 67
    // + 21 + 5 = 93.
    form.tip = tip(root, gfx::Rect{15, form.row->frame().maxY() + 10, w - 30, 21}, tipText);
    form.commit = commitButton(root, form.tip->frame().maxY() + 5, commitTitle, std::move(action));
    // The field is made last, after the commit button, even though it sits in the row.
    form.field = rowField(form.row, theme::kTextHint);
}

} // namespace ProfileFormViews
