#pragma once
// The login screen: a mobile number and the login password. It stores the session the server
// hands back, fetches the account record, announces the login ("NotificationLoginSuccessQX",
// "dissLock") and leaves 1.0 s later through dismissVC; the screen is held meanwhile. From it the
// user reaches the password reset and the registration on the same navigation stack. Presented as
// the root of a new navigation controller where the session object asks for a login
// (LoginPresentation.cpp).
#include <memory>
#include <string>

#include "Intent.h"
#include "SecondLevelViewController.h"
#include "Theme.h"
#include "UserManager.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class View;
} // namespace ui

class LoginVC : public SecondLevelViewController, public ui::TextFieldDelegate {
public:
    // The panel's two rows (phone, password): their height, their titles' width, the inset of the line
    // between them.
    static constexpr double kFieldRowHeight = 50;
    static constexpr double kFieldTitleWidth = 60;
    static constexpr double kSeparatorInset = 15;

    LoginVC();
    ~LoginVC() override;

    // Installs the session object's login presenter, which brings this screen up where a login is
    // needed (idempotent; the app calls it at launch). Defined in LoginPresentation.cpp.
    static void registerLoginPage();

    // The content view, the panel holding the two fields, the fields and the buttons.
    std::shared_ptr<ui::View> vBG;
    std::weak_ptr<ui::View> vTop;
    std::weak_ptr<ui::Button> btnLogin;
    std::weak_ptr<ui::View> lblSep;
    std::weak_ptr<ui::TextField> tfPwd;
    std::weak_ptr<ui::TextField> tfUserName;
    std::weak_ptr<ui::Button> btnForgetPwd;
    std::weak_ptr<ui::Button> btnRegister;

    // Enabled (blue) while both fields hold text, else grey and untouchable.
    void configBtnStatus();
    bool checkCondition();
    static bool isValid(const std::string& text, const std::string& withRegex);
    void btnLoginClick();
    void requestMyInformationData();
    void btnForgetPwdClick();
    void btnRegisterClick();
    void setUpDataSource() {}

    static gfx::Color enabledColor() { return theme::kCommitBlue; }
    static gfx::Color disabledColor() { return theme::kDisabledGrey; }
    // Longest text a field takes (a change to 17 characters or more is refused whole).
    static constexpr size_t kFieldLimit = 16;

    // ui::TextFieldDelegate.
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;

protected:
    void viewDidLoad() override;

private:
    void setUpView();

    // One login per screen: none while one is on its way, none after one was accepted.
    std::shared_ptr<Intent> login_ = std::make_shared<Intent>();
};
