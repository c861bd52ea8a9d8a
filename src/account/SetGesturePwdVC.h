#pragma once
// The gesture password setting screen, pushed from the security settings (create) or the gesture
// management (modify, clear). It places the gesture grid, runs the two-drawing creation and the
// check of the old pattern (4 attempts), answers with toasts and returns to the menu it came from.
// Creating or changing a pattern here turns the activation lock on ("gesture" and "create" "1");
// clearing it turns it off ("gesture" "0", "create" removed). Its leave step (`hide`, also run on
// "dissLock") never stores an unconfirmed or empty drawing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BaseViewController.h"
#include "GestureLockEngine.h"
#include "LLLockView.h"
#include "base/NotificationCenter.h"

namespace ui {
class Button;
} // namespace ui

class SetGesturePwdVC : public BaseViewController, public GestureLockScreen {
public:
    // Posted by nothing in the app; a setting screen alive pops its stack to the root on it.
    static constexpr const char* kNotificationPopRoot = "popRoot";
    static constexpr const char* kLockoutMessage = "超过最大次数，请重新登录来设定手势密码";

    SetGesturePwdVC();
    ~SetGesturePwdVC() override;
    static std::shared_ptr<SetGesturePwdVC> initWithType(int32_t type);

    // The mode is create unless the opener says modify or clear; 4 attempts.
    static const GestureLockEngine::Texts kTexts;

    // The skip button "跳过>".
    std::shared_ptr<ui::Button> tipButton;

    // The skip button "跳过>": shown through a creation and until an old pattern is accepted.
    void updateTipButtonStatus();
    // The skip button: pops one screen, storing nothing.
    void forgetPassWordBtnClick();
    void hide();
    void popBeforeVC();
    void popPwdManageVC();
    void popGestureManageToRootVC();
    void showAlert(const std::string& message);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void createView();
    void animateUnlock();

    // GestureLockEngine::Endings: each answers with a toast and goes back a second later; the last
    // wrong pattern logs the user out.
    void patternChecked() override { hide(); }
    void patternCleared() override;
    void patternCreated() override;
    void confirmationAsked() override { setTitle("确认手势密码"); }
    void lockedOut() override;
    void stepDone() override { updateTipButtonStatus(); }

    // What hide() hides: the views this screen put on its view, and its toasts.
    std::vector<std::weak_ptr<ui::View>> ownViews_;

    // One observation each for the screen's life.
    base::NotificationCenter::Token popRootObservation_;
    base::NotificationCenter::Token dissLockObservation_;
};
