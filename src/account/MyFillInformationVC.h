#pragma once
// A one-field form driven by its row dictionary: "title" (the screen's and the row's title),
// "content" (the field's text; a placeholder while empty), "haveTips" ("yes" shows "tips" under
// the row). Its "下一步" opens a second form for the e-mail address when the title is "邮箱" and
// does nothing otherwise. No other screen opens it.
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

class MyFillInformationVC : public SecondLevelViewController, public ui::TextFieldDelegate {
public:
    // YES: the field takes no touches.
    bool unAllowEdit{false};
    base::Value dicData = base::Value::object();

    std::shared_ptr<ui::View> vBgWhite;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::TextField> tfInput;
    // Made only when "haveTips" is "yes".
    std::shared_ptr<ui::Label> lblTips;
    std::shared_ptr<ui::Button> btnCommit;

    void btnClickCommit();

protected:
    void viewDidLoad() override;
    void setUpView();
    void setUpDataSource() {}
};
