#include "MyVC.h"

#include "AccountRecord.h"
#include "AccountRequest.h"
#include "LLLockViewController.h"
#include "MessageListVC.h"
#include "MyInformationVC.h"
#include "MySecuritySettingVC.h"
#include "QXUI/UIKitFactory.h"
#include "SetVC.h"
#include "UserManager.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {
const gfx::Color kBrandBlue = gfx::Color::rgb(19, 184, 245);
}

void MyVC::viewDidLoad() {
    FirstLevelViewController::viewDidLoad();
    setTitle("我的");
    baseSetup(BackButtonNone);
    tbvMy = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
    tbvMy->dataSource = std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this());
    tbvMy->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    view()->addSubview(tbvMy);
    buildHeader();

    std::weak_ptr<MyVC> weak = weakSelf<MyVC>();
    refreshHeader = ui::RefreshHeader::attach(tbvMy, [weak] {
        if (auto self = weak.lock()) self->requestMyInformationData();
    });

    auto& center = base::NotificationCenter::defaultCenter();
    observations_.push_back(
        center.addObserver(kNotificationLoginSuccessQX, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->refreshHeader->beginRefreshing();
        }));
    observations_.push_back(center.addObserver(kNotificationModifySuccess, [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->requestMyInformationData();
    }));
    reloadHeader();
}

void MyVC::buildHeader() {
    double width = ui::Screen::main().width;
    auto header = UIKitFactory::createViewWithFrame(gfx::Rect{0, 0, width, 130}, kBrandBlue, nullptr);
    btnPersonalInfo = UIKitFactory::createButtonWithFrame(gfx::Rect{0, 0, width, 130}, "", "", "",
                                                          gfx::Font::systemFont(15), gfx::Color::white(),
                                                          gfx::Color::clear(), header);
    btnPersonalInfo->tag = kPersonalInfoButtonTag;
    lblPhone =
        UIKitFactory::createLabelWithFrame(gfx::Rect{15, 50, width - 30, 30}, "", gfx::Font::systemFont(17),
                                           gfx::Color::white(), gfx::TextAlignment::Center, header);
    btnSetting = UIKitFactory::createButtonWithFrame(gfx::Rect{width - 60, 10, 50, 28}, "设置", "", "",
                                                     gfx::Font::systemFont(15), gfx::Color::white(),
                                                     gfx::Color::clear(), header);
    btnMessage = UIKitFactory::createButtonWithFrame(gfx::Rect{10, 10, 50, 28}, "消息", "", "",
                                                     gfx::Font::systemFont(15), gfx::Color::white(),
                                                     gfx::Color::clear(), header);
    std::weak_ptr<MyVC> weak = weakSelf<MyVC>();
    auto on = [weak](void (MyVC::*method)()) {
        return [weak, method](ui::Control&) {
            if (auto self = weak.lock()) ((*self).*method)();
        };
    };
    btnSetting->addAction(on(&MyVC::btnSettingClick), ui::TouchUpInside);
    btnMessage->addAction(on(&MyVC::btnMessageClick), ui::TouchUpInside);
    btnPersonalInfo->addAction(on(&MyVC::btnPersonalInfoClick), ui::TouchUpInside);
    tbvMy->setTableHeaderView(header);
}

void MyVC::reloadHeader() {
    std::string phone = AccountRecord::phone();
    bool loggedIn = UserManager::sharedUserManager().isLogin();
    lblPhone->setText(loggedIn && !phone.empty() ? phone : "未登录");
    tbvMy->reloadData();
}

void MyVC::viewWillAppear(bool animated) {
    FirstLevelViewController::viewWillAppear(animated);
    // Registered anew at each appearance; they live as long as the screen.
    std::weak_ptr<MyVC> weak = weakSelf<MyVC>();
    auto& center = base::NotificationCenter::defaultCenter();
    for (const char* name : {"rechargeSuccess", "cashSuccess", "readMsg"})
        appearanceObservations_.push_back(center.addObserver(name, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->refreshHeader->beginRefreshing();
        }));
    reloadHeader();
}

void MyVC::viewDidAppear(bool animated) {
    FirstLevelViewController::viewDidAppear(animated);
    promptGestureIfPending();
}

void MyVC::requestMyInformationData() {
    auto self = std::static_pointer_cast<MyVC>(sharedController());
    AccountRequest request;
    request.getAccountDataWithDict(
        base::Value::object(),
        [self](const base::Value& result) {
            AccountRecord::store(result);
            std::string phone = AccountRecord::phone();
            if (AccountRecord::gesturePromptDue(phone)) {
                self->gesturePromptPending_ = true;
                self->pendingPhone_ = phone;
                self->promptGestureIfPending();
            }
            self->refreshHeader->endRefreshing();
            self->reloadHeader();
        },
        [self](int64_t, const std::string& message) {
            self->showMessage(message);
            self->refreshHeader->endRefreshing();
        });
}

void MyVC::promptGestureIfPending() {
    if (!gesturePromptPending_) return;
    auto window = ui::Application::shared().windows();
    if (window.empty() || !window.front()->rootViewController()) return;
    auto root = window.front()->rootViewController();
    // Wait while another screen (the login screen on its way out, or a lock screen) covers the app.
    if (root->presentedViewController() || LLLockViewController::presentedLock()) return;
    gesturePromptPending_ = false;
    lockVc = std::make_shared<LLLockViewController>();
    lockVc->setNLockViewType(LockViewTypeCreate);
    lockVc->modalTransitionStyle = ui::ModalTransitionStyle::CrossDissolve;
    root->presentViewController(lockVc, false, [] {});
    AccountRecord::markGesturePrompted(pendingPhone_);
}

std::shared_ptr<ui::TableViewCell> MyVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath&) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("myCell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "myCell");
    cell->textLabel()->font = gfx::Font::systemFont(15);
    cell->textLabel()->textColor = gfx::Color::grey(51);
    cell->textLabel()->setText(UserManager::sharedUserManager().isLogin() ? "安全设置" : "登录");
    cell->accessoryType = ui::TableViewCellAccessory::DisclosureIndicator;
    return cell;
}

void MyVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    auto& users = UserManager::sharedUserManager();
    if (!users.isLogin()) {
        users.showLoginPage(sharedController());
        return;
    }
    if (!users.checkLogin(sharedController())) return;
    qxPushViewController(std::make_shared<MySecuritySettingVC>(), true);
}

void MyVC::btnSettingClick() {
    if (!UserManager::sharedUserManager().checkLogin(sharedController())) return;
    qxPushViewController(std::make_shared<SetVC>(), true);
}

void MyVC::btnMessageClick() {
    if (!UserManager::sharedUserManager().checkLogin(sharedController())) return;
    qxPushViewController(std::make_shared<MessageListVC>(), true);
}

void MyVC::btnPersonalInfoClick() {
    if (!UserManager::sharedUserManager().checkLogin(sharedController())) return;
    qxPushViewController(std::make_shared<MyInformationVC>(), true);
}
