#pragma once
// The detail of one loan product or one debt-transfer item: the blue head with the key figures, the
// information rows (a product's end of bidding counts down), the row to the more-information page,
// and the buy button. Buying needs real-name certification and then a bound bank card, both read
// from the stored account record; a product goes on to the purchase confirmation, a transfer item
// straight to the trade password. Each time the screen shows, it reloads the detail and, while a
// user is logged in, the account record.
#include <cstdint>
#include <memory>
#include <string>

#include "SecondLevelViewController.h"
#include "ShareLuckyMoneyToWeChat.h"
#include "base/NewestAsk.h"
#include "base/Value.h"
#include "ui/AlertView.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class RefreshHeader;
} // namespace ui
class InvestDetailHeadView;

class InvestDetailVC : public SecondLevelViewController,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public ui::AlertViewDelegate {
public:
    // Installs this screen as the product detail the lower folders open (ScreenMakers; idempotent,
    // the app calls it at launch).
    static void registerProductDetail();

    // Set by the caller before the push.
    std::string navTitle;
    bool isProject{false};
    // A product's "borrowEid", or a transfer item's "borrowTransId".
    std::string borrowEid;
    // Transfer items: the record of the tapped list row; its status decides the buy button.
    base::Value dictTransfer;

    // The last detail reply ("result"), an empty dictionary until the first reply.
    base::Value dictParm = base::Value::object();
    // The information rows: {"title", "content"}.
    base::Value arrDataSource = base::Value::array();
    // The detail's loads: only the newest one lands.
    base::NewestAsk detail_;
    std::shared_ptr<ui::Button> btnBuy;
    std::shared_ptr<ui::Button> btnShare;
    std::shared_ptr<InvestDetailHeadView> headView;
    std::shared_ptr<ui::TableView> tbvMain;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;

    static constexpr const char* kNoRealNameMessage = "没有实名认证，请先实名认证";
    static constexpr const char* kNoBankCardMessage = "没有绑定银行卡，请先绑定银行卡";

    void setUpView();
    void getDataSource();
    void requestMyInformationData();
    void Buy();
    // The certification and card gates, then the purchase.
    void buyPastTheGates();
    void showCalcul();
    void moreInfo();
    void configNavigationRightItemAsShare();
    void answerBtnClick();
    // Shares the invitation to the sheet's target: WeChat moments or WeChat friends.
    void configShareWithIndex(ShareLuckyMoneyToWeChat::Target target);
    std::string stringStatusWithDict(const base::Value& dict) const;

    void clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    int numberOfRowsInSection(ui::TableView&, int) override { return int(arrDataSource.size()) + 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView&, int) override { return 15; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void tenderDetailLoaded(const base::Value& result);
    void transferDetailLoaded(const base::Value& result);
    void detailLoadFailed(int64_t code, const std::string& message);
    void disableBuy(const std::string& title);
    // Opens the purchase confirmation (product) or the trade password (transfer item).
    void openPurchase();
};
