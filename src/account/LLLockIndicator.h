#pragma once
// A small three-by-three preview of a pattern: nine 8-point dots, the reached ones selected.
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {
class Button;
} // namespace ui

class LLLockIndicator : public ui::View {
public:
    LLLockIndicator();
    explicit LLLockIndicator(const gfx::Rect& frame);

    // Deselects all dots, then selects the dot of each digit of `pattern`.
    void setPasswordString(const std::string& pattern);
    const std::vector<std::shared_ptr<ui::Button>>& buttonArray() const { return buttonArray_; }

private:
    void initCircles();
    std::vector<std::shared_ptr<ui::Button>> buttonArray_;
};
