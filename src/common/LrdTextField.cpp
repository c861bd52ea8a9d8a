#include "LrdTextField.h"

#include <algorithm>

LrdTextField::LrdTextField(int digitCount) : digitCount_(digitCount) {}

bool LrdTextField::acceptsChange(base::utf16::Range range, const std::string& replacement) const {
    std::string result;
    if (!base::utf16::replace(text(), range, replacement, result)) return false;
    return result.size() <= size_t(digitCount_) &&
           std::all_of(result.begin(), result.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void LrdTextField::draw(gfx::Canvas&, const gfx::Rect&) {
    // Background and border come from the view itself; characters and caret stay unseen.
}
