/*
 * Builds and lays out the registration form. create makes the view under a shared_ptr and only
 * then runs setupViews, because the field, link and button callbacks take weak pointers from
 * shared_from_this. Every field's change runs configbtnStatus, which lets the register button take
 * touches only when all four fields hold text; the delegate caps their lengths as they are typed.
 * registerAccount then checks the passwords and the invitation code and hands the form to
 * actionBlock; the number's length and whether the passwords match are left to the screen.
 * layoutSubviews places everything from the screen width on each pass.
 */
#include "RegisterView.h"

#include "AppImages.h"
#include "BaseViewController.h"
#include "QXTools/Category/Calculate.h"
#include "QXTools/QXUtils/QXUtils.h"
#include "Theme.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

// The height of each of the four field rows.
constexpr double kFieldHeight = 42;
const gfx::Color kLinkColor = gfx::Color::rgb(59, 91, 153);

} // namespace

RegisterView::RegisterView(const gfx::Rect& frame) : ui::View(frame) {}

std::shared_ptr<RegisterView> RegisterView::create(const gfx::Rect& frame) {
    auto view = std::make_shared<RegisterView>(frame);
    view->setupViews();
    return view;
}

std::shared_ptr<ui::TextField> RegisterView::creatTfWithPlaceHolder(const std::string& placeholder) {
    auto field = std::make_shared<ui::TextField>();
    field->borderStyle = ui::BorderStyle::None;
    field->font = gfx::Font::systemFont(14);
    field->placeholder = placeholder;
    field->placeholderColor = theme::kTextHint;
    // The view is the delegate of every field, so textFieldShouldChangeCharacters governs all
    // four; it tells them apart by comparing addresses with tfTele.
    field->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    std::weak_ptr<RegisterView> weak = std::static_pointer_cast<RegisterView>(shared_from_this());
    field->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->configbtnStatus();
        },
        ui::EditingChanged);
    // vTop must exist before the first field is made; setupViews builds it first.
    vTop->addSubview(field);
    return field;
}

std::shared_ptr<ui::Label> RegisterView::creatlbl() {
    auto line = std::make_shared<ui::Label>();
    line->setBackgroundColor(theme::kLine);
    vTop->addSubview(line);
    return line;
}

std::shared_ptr<ui::Button> RegisterView::creatBtnWithAttributetitle(const std::string& title,
                                                                     size_t linkFrom) {
    auto button = ui::Button::create(gfx::Rect{}, ui::ButtonType::Custom);
    button->setTitle(title, ui::StateNormal);
    button->setTitleColor(theme::kTextMid, ui::StateNormal);
    button->titleLabel()->font = gfx::Font::systemFont(13);
    size_t length = base::utf16::length(title);
    // linkFrom and the range are in UTF-16 units: for "和隐私政策", which is 5 units long, linkFrom 1
    // colours the last 4.
    button->titleLabel()->addColor(kLinkColor, linkFrom, length - linkFrom);
    std::weak_ptr<RegisterView> weak = std::static_pointer_cast<RegisterView>(shared_from_this());
    button->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClick();
        },
        ui::TouchUpInside);
    // Likewise, vBtm must already exist before the links are made.
    vBtm->addSubview(button);
    return button;
}

void RegisterView::setupViews() {
    imvLogo = std::make_shared<ui::ImageView>();
    imvLogo->setImage(AppImages::named("logoRect"));
    addSubview(imvLogo);

    vTop = std::make_shared<ui::View>();
    vTop->setBackgroundColor(gfx::Color::white());
    vTop->layer.borderWidth = 0.5;
    vTop->layer.borderColor = theme::kLine;
    addSubview(vTop);

    tfTele = creatTfWithPlaceHolder("手机号");
    tfTele->keyboardType = ui::KeyboardType::NumberPad;
    lblSepOne = creatlbl();
    tfLoginPwd = creatTfWithPlaceHolder("登录密码");
    tfLoginPwd->secureTextEntry = true;
    tfLoginPwd->keyboardType = ui::KeyboardType::ASCIICapable;
    lblSepTwo = creatlbl();
    tfVerifyPwd = creatTfWithPlaceHolder("确认密码");
    tfVerifyPwd->secureTextEntry = true;
    tfVerifyPwd->keyboardType = ui::KeyboardType::ASCIICapable;
    lblSepThree = creatlbl();
    tfInviteCode = creatTfWithPlaceHolder("邀请码(手机号)");
    tfInviteCode->keyboardType = ui::KeyboardType::ASCIICapable;

    vBtm = std::make_shared<ui::View>();
    addSubview(vBtm);
    btnRegister = ui::Button::create(gfx::Rect{}, ui::ButtonType::Custom);
    btnRegister->setTitle("注册账号", ui::StateNormal);
    btnRegister->setTitleColor(gfx::Color::white(), ui::StateNormal);
    btnRegister->titleLabel()->font = gfx::Font::systemFont(15);
    // The button starts blue, but configbtnStatus at the end of setupViews turns it grey and
    // untouchable while the fields are empty.
    btnRegister->setBackgroundColor(enabledColor());
    btnRegister->layer.cornerRadius = 5;
    btnRegister->setClipsToBounds(true);
    std::weak_ptr<RegisterView> weak = std::static_pointer_cast<RegisterView>(shared_from_this());
    btnRegister->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->registerAccount();
        },
        ui::TouchUpInside);
    vBtm->addSubview(btnRegister);

    lblContent = std::make_shared<ui::Label>();
    lblContent->setText("点击“注册账号”即表示你同意并遵守");
    lblContent->textColor = theme::kTextMid;
    lblContent->font = gfx::Font::systemFont(13);
    lblContent->textAlignment = gfx::TextAlignment::Center;
    vBtm->addSubview(lblContent);
    // "Tessavon" in grey, "用户协议" as a link; "和" in grey, "隐私政策" as a link.
    btnUserProtocol = creatBtnWithAttributetitle("Tessavon用户协议", 8);
    btnUserProtocol->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Right;
    btnPolicy = creatBtnWithAttributetitle("和隐私政策", 1);
    btnPolicy->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Left;

    // Never added to the view, so it needs no pictures: only its selected state counts.
    btnInviet = ui::Button::create(gfx::Rect{}, ui::ButtonType::Custom);
    btnInviet->setTitle("邀请码", ui::StateNormal);

    // Hidden here and shown again by btnInviteCode below, which selects btnInviet and makes the
    // invitation row visible.
    lblSepThree->setHidden(true);
    configbtnStatus();
    btnInviteCode();
}

void RegisterView::btnInviteCode() {
    btnInviet->setSelected(true);
    configView();
}

void RegisterView::configView() {
    tfInviteCode->setHidden(false);
    lblSepThree->setHidden(false);
    setNeedsLayout();
}

void RegisterView::layoutSubviews() {
    const double w = ui::Screen::main().width;
    imvLogo->setFrame(gfx::Rect{(w - 60) / 2, 55, 60, 60});
    vTop->setFrame(gfx::Rect{0, imvLogo->frame().maxY() + 35, w, 171});
    const std::shared_ptr<ui::TextField> fields[] = {tfTele, tfLoginPwd, tfVerifyPwd, tfInviteCode};
    const std::shared_ptr<ui::Label> lines[] = {lblSepOne, lblSepTwo, lblSepThree};
    // The rows stack with a half-point line between them: the fields start at 0, 42.5, 85 and
    // 127.5, and the last has no line below it.
    double y = 0;
    for (int i = 0; i < 4; ++i) {
        fields[i]->setFrame(gfx::Rect{15, y, w - 15, kFieldHeight});
        y += kFieldHeight;
        if (i < 3) {
            lines[i]->setFrame(gfx::Rect{15, y, w - 15, 0.5});
            y += 0.5;
        }
    }
    vBtm->setFrame(gfx::Rect{0, vTop->frame().maxY() + 20, w, 130});
    btnRegister->setFrame(gfx::Rect{15, 0, w - 30, 36});
    lblContent->setFrame(gfx::Rect{15, btnRegister->frame().maxY() + 40, w - 30, 15});
    // The two links side by side, each as wide as its title, the pair centred under the line above.
    double protocolWidth = btnUserProtocol->titleLabel()->sizeThatFits({0, 15}).width;
    double policyWidth = btnPolicy->titleLabel()->sizeThatFits({0, 15}).width;
    // With W at 375 and titles 100 and 75 wide, the pair starts at 100 and ends at 275.
    double left = (w - protocolWidth - policyWidth) / 2;
    btnUserProtocol->setFrame(gfx::Rect{left, lblContent->frame().maxY(), protocolWidth, 15});
    btnPolicy->setFrame(
        gfx::Rect{btnUserProtocol->frame().maxX(), lblContent->frame().maxY(), policyWidth, 15});
}

// Runs on every text change and once from setupViews; only emptiness is checked here, so a field
// holding only spaces still enables the button.
void RegisterView::configbtnStatus() {
    bool ready = !tfTele->text().empty() && !tfLoginPwd->text().empty() && !tfVerifyPwd->text().empty() &&
                 !tfInviteCode->text().empty();
    btnRegister->userInteractionEnabled = ready;
    btnRegister->setBackgroundColor(ready ? enabledColor() : disabledColor());
}

bool RegisterView::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                                   const std::string& replacement) {
    // A replacement holding a newline is always allowed, whatever the length.
    if (replacement.find('\n') != std::string::npos) return true;
    // The number is capped at 11 UTF-16 units, and every other field at 16.
    size_t limit = &field == tfTele.get() ? kPhoneLimit : kFieldLimit;
    size_t current = base::utf16::length(field.text());
    // Clamped so that a range longer than the text cannot take the count below zero.
    size_t removed = std::min(range.length, current);
    // For example, with 10 digits in the number field, pasting "12" over nothing gives 10 − 0 + 2
    // = 12 > 11, so the change is refused.
    return current - removed + base::utf16::length(replacement) <= limit;
}

bool RegisterView::isValid(const std::string& text, const std::string& withRegex) {
    return QXUtils::matchesPattern(withRegex, text);
}

void RegisterView::showMessage(const std::string& message) {
    // The toast goes on this view itself, not on the screen.
    BaseViewController::showMessageOnView(std::static_pointer_cast<ui::View>(shared_from_this()), message);
}

void RegisterView::registerAccount() {
    const std::string& password = tfLoginPwd->text();
    const std::string& repeat = tfVerifyPwd->text();
    // Only a lower bound is checked here; the delegate's cap of 16 gives the upper end of the 6–16
    // range that the message names.
    if (base::utf16::length(password) < 6 || base::utf16::length(repeat) < 6) {
        showMessage("请输入6-16位密码");
        return;
    }
    // Both must match the letters-and-digits pattern; an empty text cannot reach here, since the
    // length check comes first.
    if (!isValid(password, "^[A-Za-z0-9]+$") || !isValid(repeat, "^[A-Za-z0-9]+$")) {
        showMessage("密码格式为：数字、字母或数字字母组合");
        return;
    }
    // A code made only of spaces fills the field, so it passes configbtnStatus but is refused here
    // after trimming.
    if (Calculate::trimmingWhitespaceAndNewlines(tfInviteCode->text()).empty()) {
        showMessage("请输入邀请码");
        return;
    }
    // Without a block the tap does nothing; the form is sent untrimmed, as typed.
    if (!actionBlock) return;
    actionBlock(Action::Register, Registration{.mobile = tfTele->text(),
                                               .password = password,
                                               .enterPassword = repeat,
                                               .invitationCode = tfInviteCode->text()});
}

void RegisterView::btnClick() {
    // Both links open the agreements.
    if (actionBlock) actionBlock(Action::Agreement, Registration{});
}
