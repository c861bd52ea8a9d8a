#pragma once
// The registration form: the mobile number, the login password twice and the invitation code, the
// register button and the agreement line. It checks the passwords and the invitation code itself
// (toasting on itself) and reports to its screen through `actionBlock`: the register button with the
// form as typed (the road enciphers the passwords), or an agreement link.
#include <functional>
#include <memory>
#include <string>

#include "Roads.h"
#include "Theme.h"
#include "base/Value.h"
#include "ui/TextField.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

class RegisterView : public ui::View, public ui::TextFieldDelegate {
public:
    // What the user did: asked to register, or opened the agreements (either link).
    enum class Action { Register, Agreement };
    static constexpr size_t kPhoneLimit = 11;
    static constexpr size_t kFieldLimit = 16;

    // Builds its views; call setupViews() once the view is owned by a shared_ptr.
    explicit RegisterView(const gfx::Rect& frame);
    static std::shared_ptr<RegisterView> create(const gfx::Rect& frame);

    // The form as typed comes with Register (no code yet); an empty form with Agreement.
    std::function<void(Action action, const Registration& form)> actionBlock;

    void setupViews();
    void configbtnStatus();
    void btnInviteCode();
    void configView();
    void registerAccount();
    // Either agreement link: reports Agreement.
    void btnClick();
    static bool isValid(const std::string& text, const std::string& withRegex);
    void showMessage(const std::string& message);

    // ui::TextFieldDelegate.
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;

    std::shared_ptr<ui::ImageView> imvLogo;
    std::shared_ptr<ui::View> vTop;
    std::shared_ptr<ui::TextField> tfTele;
    std::shared_ptr<ui::Label> lblSepOne, lblSepTwo, lblSepThree;
    std::shared_ptr<ui::TextField> tfLoginPwd;
    std::shared_ptr<ui::TextField> tfVerifyPwd;
    std::shared_ptr<ui::TextField> tfInviteCode;
    std::shared_ptr<ui::View> vBtm;
    std::shared_ptr<ui::Button> btnRegister;
    std::shared_ptr<ui::Label> lblContent;
    std::shared_ptr<ui::Button> btnUserProtocol;
    std::shared_ptr<ui::Button> btnPolicy;
    // Made selected but never shown: the invitation row is always visible.
    std::shared_ptr<ui::Button> btnInviet;

    static gfx::Color enabledColor() { return theme::kCommitBlue; }
    static gfx::Color disabledColor() { return theme::kDisabledGrey; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::TextField> creatTfWithPlaceHolder(const std::string& placeholder);
    std::shared_ptr<ui::Label> creatlbl();
    std::shared_ptr<ui::Button> creatBtnWithAttributetitle(const std::string& title, size_t linkFrom);
};
