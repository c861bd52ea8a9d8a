#pragma once
// The mobile number ("手机号"), which the app cannot change: the number of the caller's row,
// read-only, and a tip naming the customer-service telephone (the stored "tel"; asked of the
// service first when none is stored at all).
#include <memory>
#include <string>

#include "SecondLevelViewController.h"
#include "base/NewestAsk.h"
#include "base/Value.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
class View;
} // namespace ui

class MyModifyPhoneVC : public SecondLevelViewController, public ui::TextFieldDelegate {
public:
    static constexpr int64_t kPhoneLimit = 11;

    // The caller's row: its "content" is the number shown.
    std::shared_ptr<base::Value> dicData = std::make_shared<base::Value>(base::Value::object());

    std::shared_ptr<ui::View> vBgWhite;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::TextField> tfInput;
    std::shared_ptr<ui::Label> lblTips;
    // Never made: the number cannot be changed here.
    std::shared_ptr<ui::Button> btnCommit;

    void requestServerPhoneNumData();
    void btnClickCommit();

    // ui::TextFieldDelegate (the field takes no touches, so these do not run).
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;
    void textFieldDidEndEditing(ui::TextField& field) override;

protected:
    void viewDidLoad() override;
    void setUpView();
    void setUpDataSource() {}

private:
    // The tip filled with the stored service number, laid out under the row at its measured height.
    void showTips();
    // The service telephone's loads: only the newest one lands.
    base::NewestAsk servicePhone_;
};
