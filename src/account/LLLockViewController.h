#pragma once
// The full-screen gesture lock, presented modally over the whole app in one of four modes: check
// the stored pattern, create a first one, modify it, or clear it. It keeps the retry counter
// (5 wrong patterns at most), stores the pattern through LLLockPassword, owns the defaults keys
// "gesture" and "create", reacts to a new login ("dissLock") and tells the base screens when the
// user gave up ("gestureset"). A plain view controller: none of the base-screen behaviour.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GestureLockEngine.h"
#include "LLLockView.h"
#include "base/NotificationCenter.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
class ImageView;
} // namespace ui
class LLLockIndicator;

class LLLockViewController : public ui::ViewController, public GestureLockScreen {
public:
    LLLockViewController();
    ~LLLockViewController() override;
    static std::shared_ptr<LLLockViewController> initWithType(int32_t type);

    // The lock screen presented right now, if any (so no second one is put over it).
    static std::shared_ptr<LLLockViewController> presentedLock();

    // Check mode unless the opener says otherwise; 5 attempts.
    void setNLockViewType(int32_t type) { nLockViewType = type; }

    std::shared_ptr<ui::Button> forgetButton;
    std::shared_ptr<ui::Button> changeUserAccountBtn;
    std::shared_ptr<LLLockIndicator> indecator;
    // The two pictures of the unlock animation: the screen below, and this screen as it was.
    std::weak_ptr<ui::ImageView> preSnapImageView;
    std::weak_ptr<ui::ImageView> currentSnapImageView;

    void updateTipButtonStatus();
    void hide();
    void dissLLLock();
    void forgetPassWordBtnClick();
    void changeUserAccountBtnClick();
    void showAlert(const std::string& message);

    // A 640 × 960 pixel display (the short phone), where the gesture screens sit their grid higher.
    static bool isShortScreen();

    // Texts and colours of the screen.
    static gfx::Color textGrey() { return GestureLockEngine::textGrey(); }
    static constexpr const char* kLockoutMessage = "超过最大次数，这里该做一些如强制退出重设密码等操作";
    static const GestureLockEngine::Texts kTexts;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void createView();
    void capturePreSnap();
    void captureCurrentSnap();
    void animateUnlock();
    void animationDidStop();

    // GestureLockEngine::Endings: checking, clearing and creating end in leaving; the last wrong
    // pattern ends the lock and the session.
    void patternChecked() override { hide(); }
    void patternCleared() override { hide(); }
    void patternCreated() override { hide(); }
    void lockedOut() override;
    void stepDone() override { updateTipButtonStatus(); }

    base::NotificationCenter::Token dissLockObservation_;
    // What hide() hides: the views this screen put on its view.
    std::vector<std::weak_ptr<ui::View>> ownViews_;
};
