/*
 * Builds the three rows of the table feedback form. IdeaInfoCell places a hint label inside its
 * text view and acts as that text view's delegate: each change shows or hides the hint and reports
 * through ideaBlock or emptyBlock. PhoneEmailCell reports through its blocks when an edit of its
 * field ends, and ShareCell only draws three bordered image buttons. A factory returns a dequeued
 * cell when the table has one, and wires the delegate or the action only on a new cell, because a
 * reused cell already has them.
 */
#include "IdeaInfoCell.h"

#include "AppImages.h"
#include "BrevantoUITool.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "gfx/Font.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace {}

IdeaInfoCell::IdeaInfoCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    const double w = ui::Screen::main().width;
    auto content = contentView();
    // The text view is 99 points tall, the height IdeaInfoVC gives this row.
    tvIdea = std::make_shared<ui::TextView>(gfx::Rect{15, 0, w - 30, 99});
    tvIdea->font = gfx::Font::systemFont(14);
    tvIdea->backgroundColor = gfx::Color::white();
    content->addSubview(tvIdea);
    // The hint is a subview of the text view, 7 points down from its top, so it lies over the
    // empty text.
    lblPlaceHolder =
        UIKitFactory::createLabelWithFrame({0, 7, w - 30, 20}, kPlaceholder, gfx::Font::systemFont(14),
                                           theme::kTextHint, gfx::TextAlignment::Left, tvIdea);
    // Lines at y 0 and y 98 frame the 99-point row at its top and bottom.
    BrevantoUITool::createSeparatorLineWithPosition({0, 0}, w, content);
    BrevantoUITool::createSeparatorLineWithPosition({0, 98}, w, content);
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    accessoryType = ui::TableViewCellAccessory::None;
}

std::shared_ptr<IdeaInfoCell> IdeaInfoCell::createCellUseTableView(ui::TableView& tableView) {
    if (auto cell = tableView.dequeueReusableCellAs<IdeaInfoCell>(kReuseIdentifier)) return cell;
    auto cell = std::make_shared<IdeaInfoCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
    // The delegate is set only here, on a new cell; a dequeued cell keeps its delegate.
    cell->tvIdea->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(cell));
    return cell;
}

void IdeaInfoCell::textViewDidChange(ui::TextView& textView) {
    // While there is text, the hint is hidden and cleared, and ideaBlock receives the whole text
    // under "idea".
    if (!textView.text().empty()) {
        lblPlaceHolder->setHidden(true);
        lblPlaceHolder->setText("");
        if (ideaBlock) ideaBlock(base::Value{{"idea", textView.text()}});
    } else {
        lblPlaceHolder->setText(kPlaceholder);
        lblPlaceHolder->setHidden(false);
        if (emptyBlock) emptyBlock();
    }
}

ShareCell::ShareCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    const double w = ui::Screen::main().width;
    // Three buttons with 25-point gaps between them and 15 points at each edge, so the side is (w
    // - 80) / 3. On a 375-point screen that is about 98.3, and the height w * 80 / 375 is 80.
    const double side = (w - 30 - 50) / 3;
    double x = 15;
    for (const char* image : {"camera", "add", "add"}) {
        auto button = ui::Button::create({x, 10, side, w * 80 / 375}, ui::ButtonType::Custom);
        button->setImage(AppImages::named(image), ui::StateNormal);
        button->layer.borderWidth = 1;
        button->layer.borderColor = gfx::Color::gray();
        contentView()->addSubview(button);
        x += side + 25;
    }
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    accessoryType = ui::TableViewCellAccessory::None;
}

std::shared_ptr<ShareCell> ShareCell::createCellUseTableView(ui::TableView& tableView) {
    if (auto cell = tableView.dequeueReusableCellAs<ShareCell>(kReuseIdentifier)) return cell;
    return std::make_shared<ShareCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
}

PhoneEmailCell::PhoneEmailCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    const double w = ui::Screen::main().width;
    auto content = contentView();
    // The field is 25 points tall and 8.5 down, which centres it in the 42-point row.
    tfPhoneEmail = std::make_shared<ui::TextField>(gfx::Rect{15, 8.5, w - 30, 25});
    tfPhoneEmail->textAlignment = gfx::TextAlignment::Left;
    tfPhoneEmail->textColor = theme::kTextHint;
    tfPhoneEmail->font = gfx::Font::systemFont(14);
    tfPhoneEmail->placeholder = "请输入邮箱或手机号";
    content->addSubview(tfPhoneEmail);
    BrevantoUITool::createSeparatorLineWithPosition({0, 0}, w, content);
    // Lines at y 0 and y 42 mark the top and bottom of the row.
    BrevantoUITool::createSeparatorLineWithPosition({0, 42}, w, content);
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    accessoryType = ui::TableViewCellAccessory::None;
}

std::shared_ptr<PhoneEmailCell> PhoneEmailCell::createCellUseTableView(ui::TableView& tableView) {
    if (auto cell = tableView.dequeueReusableCellAs<PhoneEmailCell>(kReuseIdentifier)) return cell;
    auto cell = std::make_shared<PhoneEmailCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
    std::weak_ptr<PhoneEmailCell> weak = cell;
    // The field's action holds the cell weakly because the cell owns the field. It fires when
    // editing ends, not on each keystroke.
    cell->tfPhoneEmail->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->lengthChenged();
        },
        ui::EditingDidEnd);
    return cell;
}

void PhoneEmailCell::lengthChenged() {
    const std::string& text = tfPhoneEmail->text();
    // An empty field calls emptyBlock instead, so the form can forget an earlier contact.
    if (!text.empty()) {
        if (phoneEmailBlock) phoneEmailBlock(base::Value{{"phoneEmail", text}});
    } else if (emptyBlock) {
        emptyBlock();
    }
}
