#pragma once
// The full-screen gesture lock, presented modally over the whole app in one of four modes: check
// the stored pattern, create a first one, modify it, or clear it. It keeps the retry counter
// (5 wrong patterns at most), stores the pattern through LLLockPassword, owns the defaults keys
// "gesture" and "create", reacts to a new login ("dissLock") and tells the base screens when the
// user gave up ("gestureset"). A plain view controller: none of the base-screen behaviour.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "LLLockView.h"
#include "base/NotificationCenter.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui
class LLLockIndicator;

enum LockViewType : int32_t {
    LockViewTypeCheck = 0,
    LockViewTypeCreate = 1,
    LockViewTypeModify = 2,
    LockViewTypeClean = 3,
};

class LLLockViewController : public ui::ViewController, public LLLockDelegate {
public:
    LLLockViewController();
    ~LLLockViewController() override;
    static std::shared_ptr<LLLockViewController> initWithType(int32_t type);

    // The lock screen presented right now, if any (so no second one is put over it).
    static std::shared_ptr<LLLockViewController> presentedLock();

    int32_t nLockViewType{LockViewTypeCheck};
    void setNLockViewType(int32_t type) { nLockViewType = type; }
    int32_t nRetryTimesRemain{5};
    // The stored record read at appearance (a salted hash), or none.
    std::optional<std::string> savedPassword;
    std::string passwordOld;
    std::string passwordNew;
    std::string passwordconfirm;
    std::string tip1, tip2, tip3;

    std::shared_ptr<ui::ImageView> userHeadImage;
    std::shared_ptr<ui::Label> tipLable;
    std::shared_ptr<LLLockView> lockview;
    std::shared_ptr<ui::Button> forgetButton;
    std::shared_ptr<ui::Button> changeUserAccountBtn;
    std::shared_ptr<LLLockIndicator> indecator;
    // The two pictures of the unlock animation: the screen below, and this screen as it was.
    std::weak_ptr<ui::ImageView> preSnapImageView;
    std::weak_ptr<ui::ImageView> currentSnapImageView;

    // LLLockDelegate.
    void lockString(const std::string& pattern) override;
    void setErrorTip(const std::string& tip, const std::string& errorPswd) override;

    void checkPassword(const std::string& pattern);
    void createPassword(const std::string& pattern);
    void setTip(const std::string& tip);
    void updateTipButtonStatus();
    void tipButtonPressed();
    void hide();
    void dissLLLock();
    void forgetPassWordBtnClick();
    void changeUserAccountBtnClick();
    void showAlert(const std::string& message);

    // A 640 × 960 pixel display (the short phone), where the gesture screens sit their grid higher.
    static bool isShortScreen();

    // Texts and colours of the screen.
    static gfx::Color textGrey() { return gfx::Color::rgb(143, 143, 143); }
    static constexpr const char* kLockoutMessage = "超过最大次数，这里该做一些如强制退出重设密码等操作";

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void createView();
    void capturePreSnap();
    void captureCurrentSnap();
    void animateUnlock();
    void animationDidStop();
    void shakeAnimationForView(ui::View& view);

    base::NotificationCenter::Token dissLockObservation_;
};
