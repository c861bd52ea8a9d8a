/*
 * Builds the verification step's form and drives its two requests. The send button starts the
 * countdown together with the code request. The commit button starts the withdrawal once the code
 * field holds more than blanks. The countdown's onChange is the one place that retitles the send
 * button and rewrites the tip line. A refused code request sets codeFailed_ and stops the
 * countdown, so its end shows "重发". Every action captures a weak reference, so the screen can be
 * released while a request or the countdown runs.
 */
#include "WithDrawPhoneIndentifyVC.h"

#include "AccountRecord.h"
#include "CommonTools.h"
#include "QXTools/Category/Calculate.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

// The tip shown before a code is sent, and again whenever the countdown ends.
constexpr const char* kAskTips = "请点击按钮获取验证码";

} // namespace

WithDrawPhoneIndentifyVC::WithDrawPhoneIndentifyVC() = default;
WithDrawPhoneIndentifyVC::~WithDrawPhoneIndentifyVC() = default;

void WithDrawPhoneIndentifyVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void WithDrawPhoneIndentifyVC::setUpView() {
    setTitle("手机验证");
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().width;
    auto root = view();
    // The callbacks below capture this rather than the screen, so neither the field, the buttons
    // nor the countdown keeps the screen alive.
    auto weak = weakSelf<WithDrawPhoneIndentifyVC>();

    auto tips =
        UIKitFactory::createLabelWithFrame(gfx::Rect{15, 10, w - 30, 21}, kAskTips, gfx::Font::systemFont(11),
                                           theme::kTextHint, gfx::TextAlignment::Left, root);
    lblTips = tips;
    auto band = UIKitFactory::createViewWithFrame(gfx::Rect{0, tips->frame().maxY() + 5, w, 42},
                                                  gfx::Color::white(), root);
    vBgWhite = band;
    auto code = std::make_shared<ui::TextField>(gfx::Rect{15, 0, w - 95, 42});
    code->placeholder = "请输入验证码";
    code->textContentType = ui::TextField::ContentType::OneTimeCode;
    code->textColor = theme::kTextHint;
    code->font = gfx::Font::systemFont(14);
    code->keyboardType = ui::KeyboardType::NumbersAndPunctuation;
    // The screen filters the field's own edits through textFieldShouldChangeCharacters.
    code->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    // Each edit re-evaluates the commit button, so it follows the field's emptiness as the user
    // types.
    code->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->checkTfValuesWithChangeBtnStatus();
        },
        ui::EditingChanged);
    band->addSubview(code);
    tfInput = code;

    auto send = UIKitFactory::createButtonWithFrame(gfx::Rect{w - 80, 11, 65, 20}, "发送", "", "",
                                                    gfx::Font::systemFont(14), brandColor(),
                                                    gfx::Color::white(), band);
    send->layer.borderWidth = 1;
    send->layer.borderColor = brandColor();
    send->layer.cornerRadius = 5;
    send->setClipsToBounds(true);
    send->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->getVerificationCodeNum();
        },
        ui::TouchUpInside);
    btnCode = send;

    auto commit = UIKitFactory::createButtonWithFrame(gfx::Rect{15, band->frame().maxY() + 20, w - 30, 35},
                                                      "完成", "", "", gfx::Font::systemFont(14),
                                                      gfx::Color::white(), brandColor(), root);
    commit->layer.cornerRadius = 5;
    commit->setClipsToBounds(true);
    commit->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickCommit();
        },
        ui::TouchUpInside);
    btnCommit = commit;

    // While the countdown runs, touchable is false: the button shows the countdown text and the
    // tip names strPhone. When it ends, the button is touchable again and the first tip returns.
    countdown_.onChange = [weak](const std::string& text, bool touchable) {
        auto self = weak.lock();
        if (!self) return;
        auto button = self->btnCode.lock();
        auto label = self->lblTips.lock();
        if (!button || !label) return;
        button->userInteractionEnabled = touchable;
        if (touchable) {
            // Ended: "发送" after a full countdown, "重发" when the code request failed.
            button->setTitle(self->codeFailed_ ? CodeCountdown::kResend : "发送");
            button->setBackgroundColor(gfx::Color::white());
            label->setText(kAskTips);
        } else {
            button->setTitle(text);
            label->setText(self->sentTips());
        }
    };
}

std::string WithDrawPhoneIndentifyVC::sentTips() const {
    return "验证码已发送至" + strPhone + "，请注意查收";
}

void WithDrawPhoneIndentifyVC::getVerificationCodeNum() {
    // A tap while the countdown runs, or while code_ is not open, does nothing, so only one
    // request is out at a time.
    if (countdown_.isRunning() || !code_->isOpen()) return;
    // Cleared before each request, so an earlier failure's "重发" does not outlive a new attempt.
    codeFailed_ = false;
    // The countdown starts before the request, so the button locks at once; a refusal stops it
    // through the refused handler.
    countdown_.start();
    getCodeFromServer();
}

// The code goes to AccountRecord::phone(); strPhone is only shown in the tip.
void WithDrawPhoneIndentifyVC::getCodeFromServer() {
    // Leaving the step abandons its code: nothing holds the user.
    code_->go(*this, roads::kWithdrawalCode, PhoneCode{AccountRecord::phone()},
              {.refused = [weak = weakSelf<WithDrawPhoneIndentifyVC>()](int64_t, std::string&, IntentThen&) {
                  auto self = weak.lock();
                  if (!self) return;
                  // Set before the countdown is stopped, so that its onChange already sees the
                  // failure when it ends.
                  self->codeFailed_ = true;
                  self->countdown_.stop();
              }});
}

void WithDrawPhoneIndentifyVC::checkTfValuesWithChangeBtnStatus() {
    auto code = tfInput.lock();
    auto commit = btnCommit.lock();
    if (!code || !commit) return;
    // Only emptiness counts here; blanks enable the button, and checkGetCodeCondition rejects them
    // on the tap.
    bool filled = !code->text().empty();
    commit->userInteractionEnabled = filled;
    commit->setBackgroundColor(filled ? brandColor() : disabledColor());
}

bool WithDrawPhoneIndentifyVC::checkGetCodeCondition() {
    auto code = tfInput.lock();
    if (code && !Calculate::isEmptyOrWhitespace(code->text())) return true;
    showMessage("请输入验证码");
    return false;
}

void WithDrawPhoneIndentifyVC::btnClickCommit() {
    // A tap while withdrawal_ is not open is ignored, so a second tap cannot send a second
    // withdrawal.
    if (!withdrawal_->isOpen()) return;
    view()->endEditing(true);
    if (!checkGetCodeCondition()) return;
    auto code = tfInput.lock();
    const std::string verify = code ? code->text() : "";
    // Back to the stack's root 2.0 s after the outcome (a step the app took off the stack meanwhile:
    // its stack returns to the root still). An outcome not known ends there too: the My page, where
    // a new withdrawal starts, shows the service's figures.
    Intent::Then road{
        .after = 2.0,
        .run =
            [weak = weakSelf<WithDrawPhoneIndentifyVC>()] {
                // Runs only if the screen still exists; onStack pops the stack itself when the
                // screen has already been taken off it.
                if (auto screen = weak.lock()) screen->popToRoot();
            },
        .onStack = [](ui::NavigationController& stack, int64_t) { stack.popToRootViewController(true); }};
    // No overlay: the step shows none while the withdrawal is on its way.
    withdrawal_->go(
        *this, roads::kWithdrawal,
        WithdrawalOrder{.withdrawal = withdrawal, .verify = verify, .mobile = AccountRecord::phone()},
        {.end = std::move(road)});
}

bool WithDrawPhoneIndentifyVC::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                                               const std::string& replacement) {
    // The shared text-field rule, with this step's 16-character limit.
    return CommonTools::textField(field, kCodeLimit, range, replacement);
}
