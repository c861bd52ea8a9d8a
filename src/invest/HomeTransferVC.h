#pragma once
// "转入": the demand product's transfer-in screen around `HomeTransferView`. Its buttons only write
// a console line ("转入说明", "红包", "支付", "支付协议").
#include <memory>

#include "SecondLevelViewController.h"

namespace ui {
class Button;
}
class HomeTransferView;

class HomeTransferVC : public SecondLevelViewController {
public:
    std::shared_ptr<HomeTransferView> vTransfer;
    std::shared_ptr<ui::Button> btnInfo;

    void setUpView();
    void configNavigationRightItemAsInfo();
    void transferinInfo();
    void luckyBag();
    void submit();
    void protocolInfo();

protected:
    void viewDidLoad() override;
};
