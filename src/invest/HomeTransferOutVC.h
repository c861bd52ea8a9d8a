#pragma once
// "转出": transfer out of the demand product, to the balance or to the bank card, chosen on the bar
// "转出到余额" / "转出到银行卡". The forms write to the console; "找回支付密码" opens the code step
// for a new pay password with the stored mobile number.
#include <cstdint>
#include <memory>

#include "CustomSegment.h"
#include "SecondLevelViewController.h"

namespace ui {
class Button;
}
class HomeTranferToAvailableMoney;
class HomeTransferToBankCard;

class HomeTransferOutVC : public SecondLevelViewController, public CustomSegmentDelegate {
public:
    std::shared_ptr<ui::View> vHead;
    std::shared_ptr<CustomSegment> segmentItems;
    std::shared_ptr<HomeTranferToAvailableMoney> vAvailableMoney;
    std::shared_ptr<HomeTransferToBankCard> vBankCard;
    std::shared_ptr<ui::Button> btnInfo;

    void setUpView();
    void configNavigationRightItemAsInfo();
    void transferinInfo();
    void forgetTradePwd();
    // Does nothing: the demand product sends nothing.
    void submit();

    void customSegment(CustomSegment& segment, int64_t selectChanged) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
};
