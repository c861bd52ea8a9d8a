#pragma once
// Real-name certification: the user's real name and resident identity number go to the server,
// which decides; once it accepts, the identity-photo step follows 2.0 s later. The product
// screens leave `realNamePopRootVC` NO (the flow ends on the screen at index 1 of the stack); the
// My page sets it YES (the flow ends on the root). The check is the account's Intent: one at a
// time, none between an acceptance and the photo step, and the screen is held until the answer.
#include <memory>
#include <string>

#include "SecondLevelViewController.h"
#include "Theme.h"
#include "ui/TextField.h"

class Intent;
namespace ui {
class Button;
class View;
} // namespace ui

class MyRealNameCertificationVC : public SecondLevelViewController, public ui::TextFieldDelegate {
public:
    // The panel's two rows (name, identity number): their height, their titles' width, the inset of the line
    // between them.
    static constexpr double kFieldRowHeight = 44;
    static constexpr double kFieldTitleWidth = 70;
    static constexpr double kSeparatorInset = 15;

    bool realNamePopRootVC{false};

    std::weak_ptr<ui::TextField> tfRealName;
    std::weak_ptr<ui::TextField> tfCardID;
    std::weak_ptr<ui::Button> btnCommit;
    std::weak_ptr<ui::View> vTop;

    // Longest name and number a field takes.
    static constexpr int64_t kNameLimit = 20;
    static constexpr int64_t kCardIdLimit = 18;
    static gfx::Color enabledColor() { return theme::kBrandBlue; }
    static gfx::Color disabledColor() { return theme::kDisabledBlue; }

    void setUpView();
    // Active (brand blue) while both fields hold text, else disabled blue and untouchable.
    void checkTfValuesWithChangeBtnStatus();
    void btnClickCommit();
    void requestRealNameCheckData();
    void backMyInformationVC();
    // The identity-number rule, with the toast "请输入合法的身份证号" when it fails. The submit
    // path does not ask it: the server decides.
    bool checkGetCodeCondition();

    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;
    void textFieldDidEndEditing(ui::TextField&) override {}

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<Intent> check_;
};
