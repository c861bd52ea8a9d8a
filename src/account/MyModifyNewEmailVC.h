#pragma once
// A new e-mail address ("新邮箱"): one field of at most 30 characters and "更改", which checks the
// address's form and hands it to the e-mail verification step, where a code is sent to it and
// the address is bound.
#include <functional>
#include <memory>
#include <string>

#include "SecondLevelViewController.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
class View;
} // namespace ui

class MyModifyNewEmailVC : public SecondLevelViewController, public ui::TextFieldDelegate {
public:
    static constexpr int64_t kEmailLimit = 30;

    // The address as last edited (empty on arrival).
    std::string strEmail;
    // Kept for a caller that sets one; the screen never calls it.
    std::function<void()> actionBlock;

    std::shared_ptr<ui::View> vBgWhite;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::TextField> tfInput;
    std::shared_ptr<ui::Label> lblTips;
    std::shared_ptr<ui::Button> btnCommit;

    // Ends editing; an address of the wrong form gets "请输入合法的邮箱", a right one the
    // verification step.
    void btnClickCommit();

    // ui::TextFieldDelegate.
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;
    void textFieldDidEndEditing(ui::TextField& field) override;

protected:
    void viewDidLoad() override;
    void setUpView();
    void setUpDataSource() {}
};
