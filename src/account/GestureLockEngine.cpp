/*
 * Runs the gesture-pattern steps shared by both lock screens and drives their tip line and grid. A
 * screen builds the engine with a reference to its mode and its texts, and calls attach once its
 * views exist. It calls appear at each appearance and lockString for each finished drawing, which
 * sets tip1 to tip3 for the mode and dispatches to checkPassword or createPassword. These compare
 * and store patterns through LLLockPassword, update the tip line, and report each outcome to the
 * Endings through tell, which does nothing once the screen is gone.
 */
#include "GestureLockEngine.h"

#include <utility>

#include "AccountImages.h"
#include "LLLockPassword.h"
#include "LLLockView.h"
#include "UserAvatar.h"
#include "UserManager.h"
#include "base/UserDefaults.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LayerAnimation.h"
#include "ui/Screen.h"

namespace {

// The tips of changing and clearing, the same on both screens.
constexpr const char* kOldPatternTip = "请输入原来的密码";
constexpr const char* kNewPatternTips[3] = {"请输入新的密码", "请再次输入密码", "密码修改成功"};
constexpr const char* kClearTips[2] = {"请输入密码以清除密码", "清除密码成功"};

// Swings the centre x between 10 points left and 10 points right, 0.08 s each way, three times.
void shake(ui::View& view) {
    const double x = view.center().x;
    auto animation = ui::LayerAnimation::basic("position.x", x - 10, x + 10, 0.08);
    animation->timing = ui::TimingFunction::EaseInEaseOut;
    animation->autoreverses = true;
    animation->repeatCount = 3;
    view.layer.addAnimation(animation, "shake");
}

} // namespace

// The mode is read through a reference, so every step sees the screen's current nLockViewType.
GestureLockEngine::GestureLockEngine(const int32_t& mode, Texts texts)
    : mode_(mode), texts_(std::move(texts)) {}

void GestureLockEngine::attach(const std::shared_ptr<ui::Label>& tipLine,
                               const std::shared_ptr<LLLockView>& grid, std::weak_ptr<Endings> endings) {
    tipLine_ = tipLine;
    grid_ = grid;
    endings_ = std::move(endings);
}

std::string GestureLockEngine::firstTip(int32_t mode) {
    switch (mode) {
    case LockViewTypeCheck:
        return "请输入解锁密码";
    case LockViewTypeCreate:
        return "请设置手势密码";
    case LockViewTypeModify:
        return kOldPatternTip;
    case LockViewTypeClean:
        return kClearTips[0];
    default:
        return "";
    }
}

std::string GestureLockEngine::appear() {
    nRetryTimesRemain = texts_.attempts;
    passwordOld.clear();
    passwordNew.clear();
    passwordconfirm.clear();
    // Read once here; checks use this copy until the next appearance.
    savedPassword = LLLockPassword::loadLockPassword();
    return firstTip(mode_);
}

void GestureLockEngine::lockString(const std::string& pattern) {
    switch (mode_) {
    case LockViewTypeCheck:
        tip1 = texts_.checkTip;
        checkPassword(pattern);
        break;
    case LockViewTypeCreate:
        tip1 = texts_.createTips[0];
        tip2 = texts_.createTips[1];
        tip3 = texts_.createTips[2];
        createPassword(pattern);
        break;
    case LockViewTypeModify:
        if (passwordOld.empty()) {
            tip1 = kOldPatternTip;
            checkPassword(pattern);
        } else {
            tip1 = kNewPatternTips[0];
            tip2 = kNewPatternTips[1];
            tip3 = kNewPatternTips[2];
            createPassword(pattern);
        }
        break;
    case LockViewTypeClean:
        tip1 = kClearTips[0];
        tip2 = kClearTips[1];
        checkPassword(pattern);
        break;
    default:
        break;
    }
    // stepDone follows every drawing, after any ending such as lockedOut or patternCreated.
    tell(&Endings::stepDone);
}

void GestureLockEngine::checkPassword(const std::string& pattern) {
    // A mismatch spends an attempt in wrongPattern and does nothing else.
    if (!LLLockPassword::isLockPassword(savedPassword, pattern)) return wrongPattern(pattern);
    switch (mode_) {
    case LockViewTypeClean:
        LLLockPassword::saveLockPassword(std::nullopt);
        tell(&Endings::patternCleared);
        break;
    case LockViewTypeModify:
        passwordOld = pattern;
        setTip(kNewPatternTips[0]);
        break;
    case LockViewTypeCheck:
        tell(&Endings::patternChecked);
        break;
    default:
        break;
    }
}

void GestureLockEngine::wrongPattern(const std::string& pattern) {
    // Example with 5 attempts: the first four wrong drawings leave 4, 3, 2 and 1 attempts, and the
    // fourth shows lastChanceTip. The fifth finds 1 before the decrement and ends in lockedOut.
    // With 1 or fewer attempts, the first wrong drawing locks out.
    const int32_t before = nRetryTimesRemain--;
    if (before >= 2) {
        setErrorTip(nRetryTimesRemain == 1
                        ? texts_.lastChanceTip
                        : "密码错误，还可以再输入" + std::to_string(nRetryTimesRemain) + "次",
                    pattern);
        return;
    }
    tell(&Endings::lockedOut);
}

void GestureLockEngine::createPassword(const std::string& pattern) {
    if (passwordNew.empty() && passwordconfirm.empty()) {
        passwordNew = pattern;
        setTip(tip2);
        tell(&Endings::confirmationAsked);
        return;
    }
    // Once a creation has succeeded, both drawings are set and equal, so further drawings are
    // ignored until appear or forgetNewDrawings clears them.
    if (!awaitingConfirmation()) return;
    passwordconfirm = pattern;
    if (passwordconfirm == passwordNew) {
        // The pattern is stored, and the create default is written and synchronized, before the
        // screen hears patternCreated.
        LLLockPassword::saveLockPassword(passwordconfirm);
        auto& defaults = base::UserDefaults::standard();
        defaults.setObject(kDefaultsCreate, "1");
        defaults.synchronize();
        tell(&Endings::patternCreated);
        return;
    }
    // The first drawing stays; the next drawing is again a confirmation. No attempt is spent.
    passwordconfirm.clear();
    setTip(tip2);
    tell(&Endings::confirmationAsked);
    // Runs after setTip, so the mismatch tip in red replaces tip2 on the line.
    setErrorTip(kMismatchTip, pattern);
}

void GestureLockEngine::tipButtonPressed() {
    passwordNew.clear();
    passwordconfirm.clear();
    setTip(tip1);
    tell(&Endings::stepDone);
}

void GestureLockEngine::forgetNewDrawings() {
    passwordNew.clear();
    passwordconfirm.clear();
}

void GestureLockEngine::storeConfirmedDrawing() const {
    if (!passwordNew.empty() && passwordconfirm == passwordNew) LLLockPassword::saveLockPassword(passwordNew);
}

void GestureLockEngine::setTip(const std::string& tip) {
    // With no attached label, or once it is gone, nothing changes.
    auto label = tipLine_.lock();
    if (!label) return;
    label->setText(tip);
    label->textColor = textGrey();
    label->setAlpha(0);
    ui::View::animate(0.8, [label] { label->setAlpha(1); });
}

void GestureLockEngine::setErrorTip(const std::string& tip, const std::string& errorPswd) {
    // The grid shows the wrong drawing even when the tip line is gone.
    if (auto grid = grid_.lock()) grid->showErrorCircles(errorPswd);
    auto label = tipLine_.lock();
    if (!label) return;
    label->setText(tip);
    label->textColor = gfx::Color::red();
    shake(*label);
}

std::shared_ptr<ui::ImageView> GestureLockEngine::addAvatar(ui::View& root, double y) {
    const double w = ui::Screen::main().bounds().width();
    // Centred across the screen: on a 375-point width, x is 157.5. The radius of 30, half the
    // side, together with clipping makes the image round.
    auto head = std::make_shared<ui::ImageView>(gfx::Rect{(w - 60) / 2, y, 60, 60});
    head->layer.cornerRadius = 30;
    head->setClipsToBounds(true);
    head->contentMode = ui::ContentMode::ScaleAspectFill;
    UserAvatar::show(*head, AccountImages::named("myDefaultHead"));
    root.addSubview(head);
    return head;
}
