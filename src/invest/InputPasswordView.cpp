/*
 * Draws a password box from two images and counts digits typed into a hidden number-pad field that
 * it creates lazily. awakeFromNib adds the tap that makes the field first responder. The field's
 * editing-changed action updates inputNum, hands the text on when it reaches kDigits, and requests
 * a redraw, which draws one dot per digit.
 */
#include "InputPasswordView.h"

#include "AppImages.h"
#include "base/Utf16.h"
#include "ui/GestureRecognizer.h"

InputPasswordView::InputPasswordView(const gfx::Rect& frame)
    : ui::View(gfx::Rect{frame.x(), frame.y() + 20, frame.width(), frame.height()}) {}

InputPasswordView::~InputPasswordView() = default;

void InputPasswordView::awakeFromNib() {
    std::weak_ptr<InputPasswordView> weak = sharedAs<InputPasswordView>();
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->tap();
    }));
}

std::shared_ptr<ui::TextField> InputPasswordView::responsder() {
    if (responsder_) return responsder_;
    // The field has a zero-size frame, so it never shows on screen; it only collects the
    // keyboard's digits.
    responsder_ = std::make_shared<ui::TextField>(gfx::Rect{0, 0, 0, 0});
    responsder_->keyboardType = ui::KeyboardType::NumberPad;
    auto self = sharedAs<InputPasswordView>();
    responsder_->delegate = std::static_pointer_cast<ui::TextFieldDelegate>(self);
    std::weak_ptr<InputPasswordView> weak = self;
    responsder_->addAction(
        [weak](ui::Control&) {
            if (auto view = weak.lock()) view->editingChanged();
        },
        ui::EditingChanged);
    addSubview(responsder_);
    return responsder_;
}

void InputPasswordView::tap() {
    responsder()->becomeFirstResponder();
}

bool InputPasswordView::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range,
                                                        const std::string& replacement) {
    // A deletion is always allowed, whatever the length.
    if (replacement.empty()) return true;
    // Lengths are counted in UTF-16 units. With five digits typed, one more gives six and passes;
    // a seventh is refused.
    return base::utf16::length(field.text()) + base::utf16::length(replacement) <= kDigits;
}

void InputPasswordView::editingChanged() {
    const std::string& text = responsder()->text();
    inputNum = int64_t(base::utf16::length(text));
    // The block fires each time the length becomes six, so deleting a digit and retyping it fires
    // the block again.
    if (inputNum == int64_t(kDigits) && finishedInputBlock) finishedInputBlock(text);
    setNeedsDisplay();
}

void InputPasswordView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    const gfx::Rect box = bounds();
    if (auto background = AppImages::named("input_trade_background")) canvas.drawImage(*background, box);
    auto dot = AppImages::named("black_dot");
    // Without the dot image, only the background is drawn.
    if (!dot) return;
    // With a width of 300 and a 10-point dot, each cell is 50 wide, so dot 2 starts at x = 20 +
    // 100 = 120, centred vertically.
    const double cell = box.width() / double(kDigits);
    const double d = dot->size().width;
    for (int64_t i = 0; i < inputNum; ++i)
        canvas.drawImage(*dot, {(cell - d) / 2 + double(i) * cell, (box.height() - d) / 2, d, d});
}
