#pragma once
// The settings screen ("设置"), pushed from the My page: the size of the image cache with a button
// that clears it, and the log-out button. The two switches are shown but take no touches.
#include <memory>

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
};
