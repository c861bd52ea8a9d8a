#pragma once
// The entry field of the trade-password popup: it keeps its text to at most `digitCount` ASCII
// digits, offers no edit menu (no copy, paste or select) and draws neither its characters nor a
// caret, so that only the popup's cells and dots show what was typed.
#include <string>

#include "base/Utf16.h"
#include "ui/TextField.h"

class LrdTextField : public ui::TextField {
public:
    explicit LrdTextField(int digitCount = 6);

    int digitCount() const { return digitCount_; }
    // Whether replacing `range` by `replacement` leaves at most digitCount digits and nothing else.
    // The field's delegate asks this before every change.
    bool acceptsChange(base::utf16::Range range, const std::string& replacement) const;

    // No edit-menu action is offered.
    bool canPerformAction(const std::string& /*action*/) const override { return false; }

    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

private:
    int digitCount_;
};
