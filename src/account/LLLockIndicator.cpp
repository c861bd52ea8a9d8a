/*
 * Shows a pattern on a three-by-three grid of small dots: the constructor builds nine
 * non-interactive dot buttons once, and setPasswordString selects the dots named by a pattern's
 * digits.
 */
#include "LLLockIndicator.h"

#include "AccountImages.h"
#include "ui/Button.h"

LLLockIndicator::LLLockIndicator() : LLLockIndicator(gfx::Rect{}) {}

LLLockIndicator::LLLockIndicator(const gfx::Rect& frame) : ui::View(frame) {
    setClipsToBounds(true);
    initCircles();
}

void LLLockIndicator::initCircles() {
    buttonArray_.clear();
    for (int i = 0; i < 9; ++i) {
        int column = i % 3;
        int row = i / 3;
        // Dots sit on a 10-point pitch: i = 5 gives column 2 and row 1, so that dot's frame starts
        // at (20, 10).
        auto dot = ui::Button::create({column * 10.0, row * 10.0, 8, 8}, ui::ButtonType::Custom);
        dot->setImage(AccountImages::named("circle_normal"), ui::StateNormal);
        dot->setImage(AccountImages::named("black_dot"), ui::StateSelected);
        dot->backgroundColor = gfx::Color::clear();
        dot->userInteractionEnabled = false;
        dot->tag = 10001 + i;
        addSubview(dot);
        buttonArray_.push_back(dot);
    }
    backgroundColor = gfx::Color::clear();
}

void LLLockIndicator::setPasswordString(const std::string& pattern) {
    for (const auto& dot : buttonArray_)
        dot->setSelected(false);
    for (char digit : pattern) {
        // '1' maps to index 0 and '9' to 8; any other character falls outside 0-8 and is skipped.
        int index = digit - '1';
        if (index >= 0 && index < int(buttonArray_.size())) buttonArray_[size_t(index)]->setSelected(true);
    }
}
