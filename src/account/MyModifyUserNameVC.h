#pragma once
// The user name ("用户名"), which can be chosen once: one field of at most 15 characters and
// "保存", which sends the field's text as it is (the server decides). An accepted name is reported
// through `actionBlock` and "NotificationModifySuccess", and the screen leaves 2.0 s later through
// popVC. The name is the account's Intent: not sent again while one is on its way, nor after it was
// accepted, and the screen is held until the answer. When the
// name can no longer be chosen the screen shows it read-only, without the button.
#include <functional>
#include <memory>
#include <string>

#include "Intent.h"
#include "SecondLevelViewController.h"
#include "base/Value.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
class View;
} // namespace ui

class MyModifyUserNameVC : public SecondLevelViewController, public ui::TextFieldDelegate {
public:
    static constexpr int64_t kNameLimit = 15;

    // Set by the caller before the push.
    bool isEdit{false};
    // Called with the accepted name.
    std::function<void(const std::string&)> actionBlock;
    // The caller's row: its "content" is the name shown, and takes the typed text when editing ends.
    std::shared_ptr<base::Value> dicData = std::make_shared<base::Value>(base::Value::object());

    std::shared_ptr<ui::View> vBgWhite;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::TextField> tfInput;
    std::shared_ptr<ui::Label> lblTips;
    std::shared_ptr<ui::Button> btnCommit;

    void btnClickCommit();
    void requestChangeUserName();

    // ui::TextFieldDelegate.
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;
    void textFieldDidEndEditing(ui::TextField& field) override;

protected:
    void viewDidLoad() override;
    void setUpView();
    void setUpDataSource() {}

private:
    std::shared_ptr<Intent> naming_;
};
