#pragma once
// The third tab ("我的"): the account header (avatar, name, masked phone, the four figures), the
// "充值"/"提现" row and three sections of menu rows, with the settings button and the message bell
// on the bar. Every pull-down loads the account index, keeps it as the account record and as the
// page's own copy (`dicResult`), asks a new phone number once for a gesture pattern, sets the bell
// and redraws. Everything is behind the login check; the money rows also behind real-name
// certification and a bound card.
#include <memory>
#include <string>
#include <vector>

#include "FirstLevelViewController.h"
#include "Intent.h"
#include "MyHeadCell.h"
#include "MyRechargeCashCell.h"
#include "SessionBound.h"
#include "base/NewestAsk.h"
#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class RefreshHeader;
} // namespace ui
class LLLockViewController;

class MyVC : public FirstLevelViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // The page's two alerts: no certification, no bank card.
    enum class Alert { RealName, BankCard };
    static constexpr const char* kRealNameAlertMessage = "还没有实名认证，请先去实名认证";
    static constexpr const char* kBankCardAlertMessage = "还没有绑定银行卡，请先绑定银行卡";

    std::shared_ptr<ui::TableView> tbvMy;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;
    // The menu sections, rows of "icon", "title", "line".
    std::vector<std::vector<base::Value>> arrList;
    // The last successful account-index reply, read as empty once its session has ended.
    SessionBound dicResult;
    // The message bell and the settings button.
    std::shared_ptr<ui::Button> btnRight;
    std::shared_ptr<ui::Button> btnLeft;
    // The lock screen of the last first-visit prompt.
    std::shared_ptr<LLLockViewController> lockVc;

    void setUpDataSource();
    void requestMyInformationData();
    void accountDataLoaded(const base::Value& result);
    void refreshUserData();
    void reloadTableView();
    void getArraccountLogConditions();
    void btnClickSet();
    void btnClickMessage();
    // The header's buttons: the personal information or the assets detail.
    void headTapped(MyHeadCell::Action action);
    // The "充值" and "提现" buttons.
    void rechargeCashTapped(MyRechargeCashCell::Action action);
    // A menu row by its title.
    void menuTapped(const std::string& title);

    // ui::TableViewDataSource / ui::TableViewDelegate.
    int numberOfSectionsInTableView(ui::TableView&) override { return int(arrList.size()) + 1; }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView&, int section) override { return section == 0 ? 0 : 5; }
    double heightForFooterInSection(ui::TableView&, int) override { return 0; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    // A button of `alert` was tapped: "去认证" opens the certification, "去绑定" the card list;
    // "取消" (index 0) does nothing.
    void alertClicked(Alert alert, int buttonIndex);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void setUpView();
    void showAlert(Alert alert);
    void setBell(bool unread);
    // The page's account loads; only the newest one's reply counts.
    base::NewestAsk accountLoad_;
    // The first-visit gesture prompt: presented once the screen is not covered by another one.
    void pushGestureVC();
    bool gesturePromptPending_{false};
    std::vector<base::NotificationCenter::Token> observations_;
    bool appearanceObserved_{false};
    // The trade-record conditions asked for by the "交易记录" row.
    std::shared_ptr<Intent> conditions_ = std::make_shared<Intent>(Intent::Kind::Again);
};
