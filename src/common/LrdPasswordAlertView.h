#pragma once
// The six-digit trade-password popup: over a dimmed layer, a white box with the title
// "请输入交易密码", the operation (at first "提现"), the amount (at first "￥0.00"), an entry
// field drawn as six cells that fill with dots, a close button and a "忘记密码?" link. It closes by
// itself on the sixth digit, on the close button and on a touch outside the box; each showing
// hands the field's text to `block` exactly once (six digits, fewer, or none), and the field and
// its dots are emptied once the box has faded out. The digits are never written anywhere else.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "LrdTextField.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

class LrdPasswordAlertView : public ui::View, public ui::TextFieldDelegate {
public:
    static constexpr int kDigits = 6;

    // The popup covering `frame` (the window's bounds), not yet on screen.
    static std::shared_ptr<LrdPasswordAlertView> create(const gfx::Rect& frame);
    explicit LrdPasswordAlertView(const gfx::Rect& frame);
    ~LrdPasswordAlertView() override;

    // Receives the field's text when the popup closes.
    std::function<void(const std::string&)> block;
    // The "忘记密码?" link; the popup stays open.
    std::function<void()> blockForgetPwd;

    const std::string& strDetailTitle() const { return strDetailTitle_; }
    void setStrDetailTitle(const std::string& title);
    const std::string& strAmount() const { return strAmount_; }
    void setStrAmount(const std::string& amount);

    std::shared_ptr<ui::View> backgroundView;
    std::shared_ptr<ui::View> centerView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> lineLabel;
    std::shared_ptr<ui::Label> lblDetail;
    std::shared_ptr<ui::Label> lblAmount;
    std::shared_ptr<LrdTextField> inputTextFiled;
    std::shared_ptr<ui::Button> closeBuuton;
    std::shared_ptr<ui::Button> btnForgetPwd;
    // The entry's cells, made by textFieldAddSubview: the line before cell i (none before the
    // first) and the dot of cell i, shown once i + 1 digits are typed.
    std::array<std::shared_ptr<ui::Label>, kDigits> separators;
    std::array<std::shared_ptr<ui::Label>, kDigits> dots;

    // Shows the popup on the key window: the box grows in from 1.3 and fades in over 0.2 s, then
    // the field takes the keyboard.
    void pop();
    // Closes the popup and hands the text to `block`; nothing happens when it was already closed
    // since the last pop().
    void dissmiss();
    void closeWindow() { dissmiss(); }
    void clickBtnForgetPwd();
    void textFiledEdingChanged();
    void setUI();
    void textFieldAddSubview();

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;

private:
    void clearEntry();
    std::string strDetailTitle_{"提现"};
    std::string strAmount_{"￥0.00"};
    uint64_t editingChangedAction_{0};
    // Counts the showings, so the fade of an earlier one does not remove a later one.
    uint64_t showing_{0};
    bool handedOver_{true};
};
