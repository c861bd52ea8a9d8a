#pragma once
// A six-digit password box: six cells drawn from "input_trade_background", one "black_dot" per
// digit typed into a hidden number-pad field that a tap on the box brings up. The sixth digit
// hands all six to `finishedInputBlock`.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/TextField.h"
#include "ui/View.h"

class InputPasswordView : public ui::View, public ui::TextFieldDelegate {
public:
    // The box stands 20 points below `frame`'s origin.
    explicit InputPasswordView(const gfx::Rect& frame);
    ~InputPasswordView() override;

    // Adds the tap that brings up the keyboard; call once after construction.
    void awakeFromNib();
    // Makes the hidden field first responder.
    void tap();
    // The hidden field, made on first use.
    std::shared_ptr<ui::TextField> responsder();

    int64_t inputNum{0};
    std::function<void(const std::string& password)> finishedInputBlock;

    static constexpr size_t kDigits = 6;

    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;

private:
    void editingChanged();
    std::shared_ptr<ui::TextField> responsder_;
};
