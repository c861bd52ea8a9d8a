#pragma once
// The settings screen ("设置"), pushed from the My page: the size of the image cache with a button
// that clears it, and the log-out button. The two switches are shown but take no touches. The
// log-out is an Intent: one request however often it is tapped, the screen held until its answer,
// and back on the My page through popToRoot 2.0 s after it was accepted.
#include <memory>

#include "Intent.h"
#include "SecondLevelViewController.h"

namespace ui {
class Button;
class Switch;
} // namespace ui

class SetVC : public SecondLevelViewController {
public:
    std::weak_ptr<ui::Switch> switchTip;
    std::weak_ptr<ui::Switch> switchUpdate;
    std::weak_ptr<ui::Button> btnLoginOut;
    std::weak_ptr<ui::Button> btnClearCache;

    void btnClickClearCache();
    void alertViewClickedButtonAtIndex(int64_t buttonIndex);
    void btnClickLoginOut();
    void requestLoginOutData();
    void switchTipChangeStatus();
    void switchUpdateChangeStatus();

    // The disk cache size as "%0.2fM".
    static std::string cacheSizeText();

protected:
    void viewDidLoad() override;
    void setUpView();

private:
    void buildLayout();
    std::shared_ptr<Intent> loggingOut_ = Intent::named("logout");
};
