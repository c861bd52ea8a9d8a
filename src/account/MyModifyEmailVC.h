#pragma once
// The bound e-mail address ("邮箱"), shown read-only from the caller's row. Its "下一步" button
// (to the e-mail verification of that address) stays hidden.
#include <memory>
#include <string>

#include "SecondLevelViewController.h"
#include "base/Value.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
class View;
} // namespace ui

class MyModifyEmailVC : public SecondLevelViewController, public ui::TextFieldDelegate {
public:
    static constexpr int64_t kEmailLimit = 30;

    // The caller's row: its "content" is the address shown.
    std::shared_ptr<base::Value> dicData = std::make_shared<base::Value>(base::Value::object());

    std::shared_ptr<ui::View> vBgWhite;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::TextField> tfInput;
    std::shared_ptr<ui::Button> btnCommit;

    // The e-mail verification of the shown address.
    void btnClickCommit();

    // ui::TextFieldDelegate (the field takes no touches, so this does not run).
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;

protected:
    void viewDidLoad() override;
    void setUpView();
    void setUpDataSource() {}
};
