#pragma once
// The gesture password setting screen, pushed from the security settings (create) or the gesture
// management (modify, clear). It places the gesture grid, runs the two-drawing creation and the
// check of the old pattern (4 attempts), answers with toasts and returns to the menu it came from.
// Creating or changing a pattern here turns the activation lock on ("gesture" and "create" "1");
// clearing it turns it off ("gesture" "0", "create" removed). Its leave step (`hide`, also run on
// "dissLock") never stores an unconfirmed or empty drawing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "BaseViewController.h"
#include "LLLockView.h"
#include "LLLockViewController.h"
#include "base/NotificationCenter.h"

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

class SetGesturePwdVC : public BaseViewController, public LLLockDelegate {
public:
    // Posted by nothing in the app; a setting screen alive pops its stack to the root on it.
    static constexpr const char* kNotificationPopRoot = "popRoot";
    static constexpr const char* kLockoutMessage = "超过最大次数，请重新登录来设定手势密码";

    SetGesturePwdVC();
    ~SetGesturePwdVC() override;
    static std::shared_ptr<SetGesturePwdVC> initWithType(int32_t type);

    // The mode (LockViewType): 1 create, 2 modify, 3 clear.
    int32_t nLockViewType{LockViewTypeCreate};
    int32_t nRetryTimesRemain{4};
    // The stored record read at appearance (a salted hash), or none.
    std::optional<std::string> savedPassword;
    std::string passwordOld;
    std::string passwordNew;
    std::string passwordconfirm;
    std::string tip1, tip2, tip3;

    std::shared_ptr<ui::ImageView> userHeadImage;
    std::shared_ptr<ui::Label> tipLable;
    std::shared_ptr<LLLockView> lockview;
    // The skip button "跳过>".
    std::shared_ptr<ui::Button> tipButton;

    // LLLockDelegate.
    void lockString(const std::string& pattern) override;
    void setErrorTip(const std::string& tip, const std::string& errorPswd) override;

    void checkPassword(const std::string& pattern);
    void createPassword(const std::string& pattern);
    void setTip(const std::string& tip);
    void updateTipButtonStatus();
    void tipButtonPressed();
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
    void shakeAnimationForView(ui::View& view);

    // One observation each for the screen's life.
    base::NotificationCenter::Token popRootObservation_;
    base::NotificationCenter::Token dissLockObservation_;
};
