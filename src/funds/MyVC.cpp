/*
 * Drives the "我的" tab. Section 0 holds the account header (logged-in or logged-out cell, chosen on
 * every draw) and the recharge/withdraw row. Sections 1–3 come from arrList. A pull-down, started
 * at load, on login, on profile changes and on three money/message notifications, loads the
 * account index. The reply is stored in the account record and in dicResult, may queue the
 * gesture-pattern prompt, sets the bell, and redraws. The prompt waits in gesturePromptPending_
 * until no other screen covers the app. Money and bank-card actions first make sure the account
 * record is loaded, then check certification and card before pushing their screens.
 */
#include "MyVC.h"

#include <array>

#include "AccountRecord.h"
#include "AccountRequest.h"
#include "LLLockPassword.h"
#include "LLLockViewController.h"
#include "LoadStrips.h"
#include "MessageListVC.h"
#include "MyAssetsDetailVC.h"
#include "MyBankListVC.h"
#include "MyHeadCell.h"
#include "MyInformationVC.h"
#include "MyInvestmentVC.h"
#include "MyListCell.h"
#include "MyLuckyMoneyVC.h"
#include "MyRealNameCertificationVC.h"
#include "MyRechareVC.h"
#include "MyRechargeCashCell.h"
#include "MySecuritySettingVC.h"
#include "MyShareVC.h"
#include "MyTradeRecordListVC.h"
#include "MyUnLoginHeadCell.h"
#include "MyWithdrawVC.h"
#include "SetVC.h"
#include "Theme.h"
#include "UserManager.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "gfx/Image.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

// didSelectRowAtIndexPath reads "title" to pick the action, so the titles given here must match
// the strings menuTapped compares.
base::Value menuRow(const char* icon, const char* title, const char* line) {
    return base::Value{{"icon", icon}, {"title", title}, {"line", line}};
}

// The app's own defaults keys: a phone text equal to one of them never becomes a prompt key.
bool isOwnDefaultsKey(const std::string& key) {
    // Exact-match list. A phone text equal to any of these (including the literal "tel") is
    // neither prompted nor marked.
    static const std::array<const char*, 11> keys{kDefaultsSessionId,
                                                  kDefaultsUserToken,
                                                  kDefaultsUserManager,
                                                  kDefaultsUserAccount,
                                                  kDefaultsUserInfo,
                                                  AccountRecord::kDefaultsRecordSession,
                                                  kDefaultsGesture,
                                                  kDefaultsCreate,
                                                  kDefaultsLock,
                                                  kDefaultsAlreadyAsk,
                                                  "tel"};
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

} // namespace

void MyVC::viewDidLoad() {
    FirstLevelViewController::viewDidLoad();
    // arrList is filled before the table exists, so the table's first layout already counts the
    // three menu sections.
    setUpDataSource();
    setUpView();
}

void MyVC::setUpDataSource() {
    // Three sections of two rows each. The table shows them as sections 1–3 because section 0 is
    // the header block.
    arrList = {
        {menuRow("myListIcon1", "我的投资", "short"), menuRow("myListIcon2", "我的红包", "long")},
        {menuRow("myListIcon3", "银行卡", "short"), menuRow("myListIcon4", "交易记录", "long")},
        {menuRow("myListIcon5", "安全设置", "short"), menuRow("myListIcon6", "分享有好礼", "long")},
    };
}

void MyVC::setUpView() {
    setTitle("我的");
    baseSetup(BackButtonNone);
    const auto& screen = ui::Screen::main();
    // The table is the screen height less 64 and 49. On a 667-point screen that is 554.
    tbvMy = std::make_shared<ui::TableView>(gfx::Rect{0, 0, screen.width, screen.height - 64 - 49},
                                            ui::TableViewStyle::Plain);
    tbvMy->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvMy->setBackgroundColor(theme::kFormBackground);
    // The page is both data source and delegate. shared_from_this requires the page to be owned by
    // a shared_ptr before setUpView runs.
    tbvMy->dataSource = std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this());
    tbvMy->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    view()->addSubview(tbvMy);

    // The bar buttons, the strip and the observers hold only weak pointers, so none of them keeps
    // the page alive.
    std::weak_ptr<MyVC> weak = weakSelf<MyVC>();
    btnLeft = createLeftUIBarButtonItemWithImage("myNavSet", gfx::Rect{0, 0, 20.5, 20});
    // The bar's picture buttons show no text: a scenario taps them by name.
    btnLeft->accessibilityIdentifier = "MyVC.btnLeft";
    btnLeft->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickSet();
        },
        ui::TouchUpInside);
    btnRight = createRightUIBarButtonItemWithImage("myNavBell", gfx::Rect{0, 0, 20, 20});
    btnRight->accessibilityIdentifier = "MyVC.btnRight";
    btnRight->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickMessage();
        },
        ui::TouchUpInside);

    // Every pull-down, whether made by hand or by beginRefreshing, goes through
    // requestMyInformationData.
    refreshHeader = LoadStrips::header(tbvMy, [weak] {
        if (auto self = weak.lock()) self->requestMyInformationData();
    });
    // Starting the strip here makes the first account load.
    refreshHeader->beginRefreshing();
    reloadsAfterUnknownOutcomes([weak = weakSelf<MyVC>()] {
        if (auto self = weak.lock()) self->refreshHeader->beginRefreshing();
    });

    auto& center = base::NotificationCenter::defaultCenter();
    // A login success and a profile change both lead to a fresh load: the first through
    // reloadTableView, the second directly.
    observations_.push_back(
        center.addObserver(kNotificationLoginSuccessQX, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->reloadTableView();
        }));
    observations_.push_back(center.addObserver(kNotificationModifySuccess, [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->requestMyInformationData();
    }));
}

void MyVC::viewWillAppear(bool animated) {
    FirstLevelViewController::viewWillAppear(animated);
    // Registered at the first appearance only: a post gives one refresh however often the page
    // was shown.
    if (!appearanceObserved_) {
        appearanceObserved_ = true;
        std::weak_ptr<MyVC> weak = weakSelf<MyVC>();
        auto& center = base::NotificationCenter::defaultCenter();
        // Each of the three notifications restarts the pull-down through refreshUserData.
        for (const char* name : {"rechargeSuccess", "cashSuccess", "readMsg"})
            observations_.push_back(center.addObserver(name, [weak](const base::Notification&) {
                if (auto self = weak.lock()) self->refreshUserData();
            }));
    }
    // Redrawing on every appearance lets the header switch between the logged-in and logged-out
    // cell as checkLogin changes.
    tbvMy->reloadData();
}

void MyVC::viewDidAppear(bool animated) {
    FirstLevelViewController::viewDidAppear(animated);
    // A prompt held back because another screen covered the app is tried again at every
    // appearance.
    pushGestureVC();
}

void MyVC::refreshUserData() {
    refreshHeader->beginRefreshing();
}

void MyVC::reloadTableView() {
    refreshHeader->beginRefreshing();
}

void MyVC::requestMyInformationData() {
    // The reply closures hold a strong pointer, so the page stays alive until the request answers.
    auto self = std::static_pointer_cast<MyVC>(sharedController());
    // The newest load of the page wins: a reply of an earlier one (asked before a login, say) is
    // dropped by the request layer, and the later load ends the strip. The record keeps its own
    // newest ask (the login and the product detail load it too).
    const auto record = AccountRecord::ask();
    // Each call takes a new ask from accountLoad_. The newest ask is what lets a later load
    // supersede an earlier one.
    AccountRequest(accountLoad_.ask())
        .getAccountDataWithDict(
            base::Value::object(),
            [self, record](const base::Value& result) {
                AccountRecord::storeAnswer(record, result);
                self->accountDataLoaded(result);
            },
            [self](int64_t code, const std::string& message) {
                // Any failure message containing "401" is shown as "请先登录"; other messages are
                // shown as they came. The strip ends either way.
                self->showFailure(code, message.find("401") != std::string::npos ? "请先登录" : message);
                self->refreshHeader->endRefreshing();
            });
}

void MyVC::accountDataLoaded(const base::Value& result) {
    // The phone is read from the "userPhone" text of the reply's "userIndex".
    const std::string phone = AccountRecord::exactText(base::entry(result, "userIndex"), "userPhone");
    // For a phone equal to one of the app's defaults keys, both the prompt check and the mark are
    // skipped.
    if (!isOwnDefaultsKey(phone)) {
        if (AccountRecord::gesturePromptDue(phone)) {
            gesturePromptPending_ = true;
            pushGestureVC();
        }
        // The mark comes after the check, so this load still sees the phone's state from before
        // it.
        AccountRecord::markGesturePrompted(phone);
    }
    // The bell shows "havemsg" when userIndex.messageNotread is non-zero, and "myNavBell"
    // otherwise.
    setBell(base::integerValue(base::entry(base::entry(result, "userIndex"), "messageNotread")) != 0);
    // The reply is stored before the redraw because every section-0 cell reads dicResult.
    dicResult.set(result);
    tbvMy->reloadData();
    refreshHeader->endRefreshing();
}

void MyVC::setBell(bool unread) {
    btnRight->setImage(gfx::Image::named(unread ? "havemsg" : "myNavBell"), ui::StateNormal);
}

void MyVC::pushGestureVC() {
    // Only accountDataLoaded sets the flag, and only a presentation clears it. Leaving early keeps
    // the prompt queued for the next viewDidAppear.
    if (!gesturePromptPending_) return;
    auto windows = ui::Application::shared().windows();
    // With no window, or no root controller, the prompt stays pending.
    if (windows.empty() || !windows.front()->rootViewController()) return;
    auto root = windows.front()->rootViewController();
    // Wait while another screen (the login screen on its way out, or a lock screen) covers the app.
    if (root->presentedViewController() || LLLockViewController::presentedLock()) return;
    gesturePromptPending_ = false;
    lockVc = std::make_shared<LLLockViewController>();
    lockVc->setNLockViewType(LockViewTypeCreate);
    lockVc->modalTransitionStyle = ui::ModalTransitionStyle::CrossDissolve;
    root->presentViewController(lockVc, false, [] {});
}

int MyVC::numberOfRowsInSection(ui::TableView&, int section) {
    // Section 0 always has two rows: row 0 is the header and row 1 the recharge/withdraw row.
    if (section == 0) return 2;
    // Sections from 1 map to arrList[section - 1]. With three groups, section 3 gives arrList[2]
    // (2 rows) and section 4 gives 0.
    return section > 0 && size_t(section) <= arrList.size() ? int(arrList[size_t(section - 1)].size()) : 0;
}

double MyVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // Only the header row takes the head cell's height; every other row, the recharge row
    // included, uses the list cell's.
    return indexPath.section == 0 && indexPath.row == 0 ? MyHeadCell::kHeight : MyListCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> MyVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) {
    std::weak_ptr<MyVC> weak = weakSelf<MyVC>();
    if (indexPath.section == 0 && indexPath.row == 0) {
        // Nothing of an earlier session is shown (dicResult reads empty then), not even its bell.
        if (!dicResult.isCurrent()) setBell(false);
        // checkLogin picks the header cell. Both kinds are handed the same dicResult.
        if (UserManager::sharedUserManager().checkLogin(sharedController())) {
            auto cell = MyHeadCell::getMyHeadCellWithTable(tableView);
            cell->setMyHeadCellWith(dicResult.get(), indexPath);
            cell->actionBlock = [weak](MyHeadCell::Action action) {
                if (auto self = weak.lock()) self->headTapped(action);
            };
            return cell;
        }
        auto cell = MyUnLoginHeadCell::getMyUnLoginHeadCellWithTable(tableView);
        cell->setMyUnLoginHeadCellWith(dicResult.get(), indexPath);
        cell->actionBlock = [weak] {
            base::Log::line("登录");
            if (auto self = weak.lock())
                UserManager::sharedUserManager().showLoginPage(self->sharedController());
        };
        return cell;
    }
    if (indexPath.section == 0) {
        auto cell = MyRechargeCashCell::getMyRechargeCashCellWithTable(tableView);
        cell->setConfigMyRechargeCashCellWith(dicResult.get(), indexPath);
        cell->actionBlock = [weak](MyRechargeCashCell::Action action) {
            if (auto self = weak.lock()) self->rechargeCashTapped(action);
        };
        return cell;
    }
    // Sections 1 and up all draw menu rows, indexed by the counts that numberOfRowsInSection gave.
    auto cell = MyListCell::getMyListCellWithTable(tableView);
    const auto& rows = arrList[size_t(indexPath.section - 1)];
    cell->setConfigMyListCellWith(rows[size_t(indexPath.row)], indexPath);
    return cell;
}

void MyVC::headTapped(MyHeadCell::Action action) {
    if (action == MyHeadCell::Action::Information)
        qxPushViewController(std::make_shared<MyInformationVC>(), true);
    else
        qxPushViewController(std::make_shared<MyAssetsDetailVC>(), true);
}

void MyVC::showAlert(Alert which) {
    // One flag picks both the message and the confirm button's title. Cancel is always "取消".
    const bool realName = which == Alert::RealName;
    auto alert = ui::AlertView::create("提示", realName ? kRealNameAlertMessage : kBankCardAlertMessage, {},
                                       "取消", {realName ? "去认证" : "去绑定"});
    // `which` travels with the tap so alertClicked knows which screen to open.
    alert->onClick = [weak = weakSelf<MyVC>(), which](ui::AlertView&, int buttonIndex) {
        if (auto self = weak.lock()) self->alertClicked(which, buttonIndex);
    };
    alert->show();
}

void MyVC::rechargeCashTapped(MyRechargeCashCell::Action action) {
    // Without a login nothing more happens here.
    if (!UserManager::sharedUserManager().checkLogin(sharedController())) return;
    // The gates read the session's record, loaded first when it is not in (a failed load is told
    // as such, never as "not certified"); the screens they open read it too.
    withAccountRecord([weak = weakSelf<MyVC>(), action] {
        auto self = weak.lock();
        if (!self) return;
        // Certification is checked before the card, so an uncertified user who has a card still
        // gets the certification alert.
        if (!AccountRecord::isCertified()) {
            self->showAlert(Alert::RealName);
            return;
        }
        if (!AccountRecord::hasBankCard()) {
            self->showAlert(Alert::BankCard);
            return;
        }
        if (action == MyRechargeCashCell::Action::Recharge)
            self->qxPushViewController(std::make_shared<MyRechareVC>(), true);
        else
            self->qxPushViewController(std::make_shared<MyWithdrawVC>(), true);
    });
}

void MyVC::alertClicked(Alert alert, int buttonIndex) {
    // Index 0 is "取消".
    if (buttonIndex == 0) return;
    if (alert == Alert::BankCard) {
        auto list = std::make_shared<MyBankListVC>();
        // The card list is opened in its not-bound mode.
        list->isBind = false;
        qxPushViewController(list, true);
    } else {
        auto certification = std::make_shared<MyRealNameCertificationVC>();
        certification->realNamePopRootVC = true;
        qxPushViewController(certification, true);
    }
}

void MyVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // Section 0's cells act through their own buttons, so a row tap there is ignored.
    if (indexPath.section == 0) return;
    if (!UserManager::sharedUserManager().checkLogin(sharedController())) return;
    // Section 0 has returned already; any section past the last group (for example 4 with three
    // groups) is dropped.
    if (indexPath.section < 0 || size_t(indexPath.section) > arrList.size()) return;
    const auto& rows = arrList[size_t(indexPath.section - 1)];
    if (indexPath.row < 0 || size_t(indexPath.row) >= rows.size()) return;
    // The action is chosen by the row's title text, not by its position.
    menuTapped(base::text(rows[size_t(indexPath.row)], "title"));
}

void MyVC::menuTapped(const std::string& title) {
    if (title == "我的投资") {
        qxPushViewController(std::make_shared<MyInvestmentVC>(), true);
    } else if (title == "我的红包") {
        qxPushViewController(std::make_shared<MyLuckyMoneyVC>(), true);
    } else if (title == "银行卡") {
        // The bank-card row also waits for the account record, but it checks only certification;
        // hasBankCard decides the list's mode instead of blocking.
        withAccountRecord([weak = weakSelf<MyVC>()] {
            auto self = weak.lock();
            if (!self) return;
            if (!AccountRecord::isCertified()) {
                self->showAlert(Alert::RealName);
                return;
            }
            auto list = std::make_shared<MyBankListVC>();
            // isTL is set only when the record's checkBankCompanyType is exactly "tl".
            list->isTL = AccountRecord::topField("checkBankCompanyType") == "tl";
            list->isBind = AccountRecord::hasBankCard();
            self->qxPushViewController(list, true);
        });
    } else if (title == "交易记录") {
        getArraccountLogConditions();
    } else if (title == "安全设置") {
        qxPushViewController(std::make_shared<MySecuritySettingVC>(), true);
    } else if (title == "分享有好礼") {
        qxPushViewController(std::make_shared<MyShareVC>(), true);
    }
}

void MyVC::getArraccountLogConditions() {
    // One request however often the row is tapped; the records open only while this page is still
    // where the user left it, so a late answer never covers what the user opened since.
    conditions_->go(*this, roads::kTradeRecordKinds, NoFields{},
                    {.accepted = [weak = weakSelf<MyVC>()](base::Value& result, IntentReading& reading) {
                        reading.then = {.run =
                                            [weak, tradeCode = base::entry(result, "tradeCode")] {
                                                auto screen = weak.lock();
                                                if (!screen) return;
                                                auto records = std::make_shared<MyTradeRecordListVC>();
                                                records->setArrFilter(tradeCode);
                                                screen->qxPushViewController(records, true);
                                            },
                                        .overWindow = true};
                    }});
}

void MyVC::btnClickSet() {
    // Both bar buttons sit behind the login check.
    if (!UserManager::sharedUserManager().checkLogin(sharedController())) return;
    qxPushViewController(std::make_shared<SetVC>(), true);
}

void MyVC::btnClickMessage() {
    if (!UserManager::sharedUserManager().checkLogin(sharedController())) return;
    qxPushViewController(std::make_shared<MessageListVC>(), true);
}
