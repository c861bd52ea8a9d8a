/*
 * Drives the detail screen of a product or a transfer item. registerProductDetail lets other
 * screens create it from an id, a title and a kind. setUpView builds the head, the table and the
 * buy bar, and the table's refresh header calls getDataSource. The reply lands in
 * tenderDetailLoaded or transferDetailLoaded, which store it in dictParm, fill the head and build
 * arrDataSource, the rows the table shows above one more-details row. The buy button loads the
 * account record and checks certification, then the bank card. It then opens the trade-password
 * screen for a transfer, or the confirmation form with dictParm for a product.
 */
#include "InvestDetailVC.h"

#include "AccountRecord.h"
#include "BaseRequest.h"
#include "BenRequest.h"
#include "CommonWebVC.h"
#include "InputTradePwdVC.h"
#include "InvestCell.h"
#include "InvestConfirmVC.h"
#include "InvestDetailBuyCell.h"
#include "InvestDetailCell.h"
#include "InvestDetailHeadView.h"
#include "InvestMoreInfoVC.h"
#include "LoadStrips.h"
#include "MyBindBankVC.h"
#include "MyRealNameCertificationVC.h"
#include "QXTools/Category/Calculate.h"
#include "QXUI/UIKitFactory.h"
#include "ScreenMakers.h"
#include "ShareLuckyMoneyToWeChat.h"
#include "Theme.h"
#include "UserManager.h"
#include "base/Log.h"
#include "gfx/Image.h"
#include "services/ShareService.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationItem.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"

namespace {

// One information row in the shape that InvestDetailCell::configCellWithDict reads.
base::Value infoRow(const std::string& title, const std::string& content) {
    return base::Value{{"title", title}, {"content", content}};
}

} // namespace

void InvestDetailVC::registerProductDetail() {
    ScreenMakers::setProductDetail(
        [](const std::string& borrowEid, const std::string& title, bool isProject) {
            auto detail = std::make_shared<InvestDetailVC>();
            detail->borrowEid = borrowEid;
            detail->navTitle = title;
            detail->isProject = isProject;
            return std::static_pointer_cast<ui::ViewController>(detail);
        });
}

void InvestDetailVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void InvestDetailVC::setUpView() {
    const double w = ui::Screen::main().width;
    const double h = ui::Screen::main().height;
    setTitle(navTitle);
    baseSetup(BackButtonPop);
    // Starts empty, so openPurchase and moreInfo have a dictionary even before the first reply.
    dictParm = base::Value::object();
    configNavigationRightItemAsShare();
    std::weak_ptr<InvestDetailVC> weak = weakSelf<InvestDetailVC>();

    headView = InvestDetailHeadView::create({0, 0, w, InvestDetailHeadView::kHeight});
    // Captions are switched before the placeholder figures are written. The placeholder has only
    // product keys, so a transfer shows blank values until its reply arrives.
    headView->configViewWithIsProj(isProject);
    headView->actionBlock = [weak] {
        if (auto self = weak.lock()) self->showCalcul();
    };
    headView->configViewWithDict(
        {{"rate", "0.00"}, {"minAmount", "0.00"}, {"borrowTimeLimit", "0"}, {"tenderProgressRate", "0"}},
        isProject);
    view()->addSubview(headView);

    tbvMain = std::make_shared<ui::TableView>(
        gfx::Rect{0, InvestDetailHeadView::kHeight, w, h - InvestDetailHeadView::kHeight - 64 - 46},
        ui::TableViewStyle::Plain);
    tbvMain->setBackgroundColor(gfx::Color::clear());
    tbvMain->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    // The screen serves as its own table's data source and delegate.
    auto self = std::static_pointer_cast<InvestDetailVC>(sharedController());
    tbvMain->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self);
    tbvMain->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(tbvMain);
    refreshHeader = LoadStrips::header(tbvMain, [weak] {
        if (auto screen = weak.lock()) screen->getDataSource();
    });
    refreshHeader->beginRefreshing();

    auto bar = UIKitFactory::createViewWithFrame({0, h - 56 - 64, w, 56}, gfx::Color::white(), view());
    btnBuy =
        UIKitFactory::createButtonWithFrame({15, 10, w - 30, 36}, "购买", "", "", gfx::Font::systemFont(15),
                                            gfx::Color::white(), theme::kBrandBlue, bar);
    btnBuy->addAction(
        [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->Buy();
        },
        ui::TouchUpInside);
}

void InvestDetailVC::viewWillAppear(bool animated) {
    SecondLevelViewController::viewWillAppear(animated);
    // Each time the screen appears it reloads the detail and, for a signed-in user, the account
    // record that the buy gates read.
    refreshHeader->beginRefreshing();
    requestMyInformationData();
}

void InvestDetailVC::configNavigationRightItemAsShare() {
    // The icon scales with screen width: 17 points at a 320-point width, about 19.9 at 375.
    const double side = ui::Screen::main().width * 17 / 320;
    btnShare = ui::Button::create(gfx::Rect{0, 0, side, side});
    btnShare->setImage(gfx::Image::named("share"), ui::StateNormal);
    std::weak_ptr<InvestDetailVC> weak = weakSelf<InvestDetailVC>();
    btnShare->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->answerBtnClick();
        },
        ui::TouchUpInside);
    navigationItem().setRightBarButtonItems(
        {ui::BarButtonItem::fixedSpace(-5), ui::BarButtonItem::withCustomView(btnShare)});
}

void InvestDetailVC::getDataSource() {
    base::Value dict = base::Value::object();
    auto self = std::static_pointer_cast<InvestDetailVC>(sharedController());
    // Each callback holds the screen strongly, so the screen stays alive until the request
    // answers.
    auto failed = [self](int64_t code, const std::string& message) { self->detailLoadFailed(code, message); };
    BenRequest request(detail_.ask());
    if (isProject) {
        dict["borrowEid"] = borrowEid;
        request.getTenderDetailWithDict(
            dict, [self](const base::Value& result) { self->tenderDetailLoaded(result); }, failed);
    } else {
        // A transfer sends the same id under "borrowTransId".
        dict["borrowTransId"] = borrowEid;
        request.getBorrowTransferDetailWithDict(
            dict, [self](const base::Value& result) { self->transferDetailLoaded(result); }, failed);
    }
}

void InvestDetailVC::tenderDetailLoaded(const base::Value& result) {
    // A reply that is not a dictionary becomes an empty one, so the reads below find no keys.
    dictParm = base::isDictionary(result) ? result : base::Value::object();
    const base::Value& info = base::entry(dictParm, "borrowInfo");
    // Only a fully sold product (exactly 100) locks the button, which then takes the reply's
    // status text as its title.
    if (base::floatValue(info, "tenderProgressRate") == 100.0f) disableBuy(base::text(info, "borrowStatus"));
    headView->configViewWithDict(info, true);
    // Row order matters: index 4, "剩余投标时间", is InvestDetailCell::kCountdownRow and gets the live
    // countdown; the last row, "计息方式", hides its separator.
    arrDataSource = base::Value::array({
        infoRow("产品名称", base::text(info, "borrowTitle")),
        infoRow("项目总额", base::text(info, "borrowSum")),
        infoRow("起息日期", base::text(info, "publishTime")),
        infoRow("到期日期", base::text(info, "endTime")),
        infoRow("剩余投标时间", base::text(info, "allowTenderTime_cal")),
        infoRow("还款方式", base::text(info, "repayType")),
        infoRow("计息方式", "满标起息"),
    });
    refreshHeader->endRefreshing();
    tbvMain->reloadData();
}

void InvestDetailVC::transferDetailLoaded(const base::Value& result) {
    dictParm = base::isDictionary(result) ? result : base::Value::object();
    // The list row's status decides, not the reply.
    const std::string status = stringStatusWithDict(dictTransfer);
    // Any of these three statuses locks the button under that status; any other status leaves the
    // button as it was.
    if (status == "转让成功" || status == "转让失败" || status == "已结束") disableBuy(status);
    const base::Value& transfer = base::entry(dictParm, "borrowTransfer");
    headView->configViewWithDict(transfer, false);
    // Index 4 here is "还款方式", but the cell starts a countdown only when isProject is true.
    arrDataSource = base::Value::array({
        infoRow("转让项目", base::text(transfer, "borrow_title")),
        infoRow("项目总额", base::text(transfer, "borrowSum")),
        infoRow("发布时间", base::text(transfer, "publishDatetime")),
        infoRow("转让人", base::text(transfer, "userAccount")),
        infoRow("还款方式", base::text(transfer, "repaymentStyle")),
        infoRow("计息方式", "满标起息"),
    });
    refreshHeader->endRefreshing();
    tbvMain->reloadData();
}

void InvestDetailVC::detailLoadFailed(int64_t code, const std::string& message) {
    showFailure(code, message);
    // A failure still ends the spinner; the head and the rows keep what they last showed.
    refreshHeader->endRefreshing();
}

void InvestDetailVC::disableBuy(const std::string& title) {
    // No later reply enables it again.
    btnBuy->userInteractionEnabled = false;
    btnBuy->setTitle(title, ui::StateNormal);
    btnBuy->setBackgroundColor(theme::kDisabledGrey);
}

void InvestDetailVC::requestMyInformationData() {
    // Without a session the request could only be refused (and would bring up the login screen).
    if (!UserManager::sharedUserManager().isLogin()) return;
    AccountRecord::reload();
}

void InvestDetailVC::Buy() {
    // The gates read the session's own record: a record not in yet is loaded first, never read as
    // "not certified".
    withAccountRecord([weak = weakSelf<InvestDetailVC>()] {
        if (auto self = weak.lock()) self->buyPastTheGates();
    });
}

void InvestDetailVC::buyPastTheGates() {
    // Both alerts report to this screen's clickedButtonAtIndex, which tells them apart by
    // re-reading the record.
    std::weak_ptr<ui::AlertViewDelegate> delegate = weakSelf<InvestDetailVC>();
    // Certification is checked before the card; each missing step shows its own alert and ends the
    // tap.
    if (!AccountRecord::isCertified()) {
        ui::AlertView::create("提示", kNoRealNameMessage, delegate, "取消", {"去实名认证"})->show();
        return;
    }
    if (!AccountRecord::hasBankCard()) {
        ui::AlertView::create("提示", kNoBankCardMessage, delegate, "取消", {"去绑卡"})->show();
        return;
    }
    openPurchase();
}

void InvestDetailVC::clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    // Index 0 is "取消".
    if (buttonIndex == 0) return;
    // The record is read afresh: the user may have certified or bound a card meanwhile.
    if (!AccountRecord::isCertified())
        qxPushViewController(std::make_shared<MyRealNameCertificationVC>(), true);
    else if (!AccountRecord::hasBankCard())
        qxPushViewController(std::make_shared<MyBindBankVC>(), true);
}

void InvestDetailVC::openPurchase() {
    // A transfer skips the confirmation form and goes straight to the trade-password screen with
    // the price.
    if (!isProject) {
        // The transfer price as the detail received it; the list row's when the reply has none.
        std::string money = base::text(base::entry(dictParm, "borrowTransfer"), "transferMoney");
        if (money.empty()) money = base::text(dictTransfer, "transferMoney");
        auto trade = std::make_shared<InputTradePwdVC>();
        trade->isTransfer = true;
        trade->borrowEid = borrowEid;
        trade->actionMoney = money;
        qxPushViewController(trade, true);
        return;
    }
    // Before the first reply the confirmation gets the empty reply dictionary.
    auto confirm = std::make_shared<InvestConfirmVC>();
    confirm->dictParm = dictParm;
    qxPushViewController(confirm, true);
}

void InvestDetailVC::showCalcul() {
    auto web = std::make_shared<CommonWebVC>();
    // The id is URL-encoded before it becomes part of the path.
    web->setStrWebUrl("/appcontent/toShowBorrowInfo/" + Calculate::URLEncodedString(borrowEid) + ".app");
    web->setStrTitle("收益计算器");
    qxPushViewController(web, true);
}

void InvestDetailVC::moreInfo() {
    auto more = std::make_shared<InvestMoreInfoVC>();
    more->borrowEid = borrowEid;
    more->isProj = isProject;
    // A transfer passes the list row's data instead of the reply.
    more->dictParm = isProject ? dictParm : dictTransfer;
    qxPushViewController(more, true);
}

void InvestDetailVC::answerBtnClick() {
    auto sheet = ShareLuckyMoneyToWeChat::create(view()->bounds());
    auto weak = weakSelf<InvestDetailVC>();
    sheet->setShareToWechat([weak](ShareLuckyMoneyToWeChat::Target target) {
        if (auto self = weak.lock()) self->configShareWithIndex(target);
    });
    sheet->show();
}

void InvestDetailVC::configShareWithIndex(ShareLuckyMoneyToWeChat::Target target) {
    services::ShareContent content;
    content.text = "邀请好友疯狂送现金";
    content.image = gfx::Image::named("Red");
    content.url = BaseRequest::serviceHost();
    content.title = "邀请好友";
    content.type = 0;
    // Moment posts to the timeline; any other target posts to a chat.
    const int platform = target == ShareLuckyMoneyToWeChat::Target::Moment ? services::WechatTimeline
                                                                           : services::WechatSession;
    // The result is only logged; the screen shows nothing to the user.
    services::ShareService::shared()->share(platform, content, [](int state, const std::string& error) {
        if (state == services::ShareSuccess)
            base::Log::line("分享成功!");
        else if (state == services::ShareFail)
            base::Log::line("分享失败" + error);
        else
            base::Log::line("分享已取消");
    });
}

std::string InvestDetailVC::stringStatusWithDict(const base::Value& dict) const {
    // Uses the same status text as the list cells, so the detail screen and the list agree.
    return InvestCell::stringStatusWithDict(dict);
}

std::shared_ptr<ui::TableViewCell> InvestDetailVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
    // Any row past the information rows is the more-details cell.
    if (size_t(indexPath.row) < arrDataSource.size()) {
        auto cell = InvestDetailCell::cellWithTabelView(tableView);
        cell->configCellWithDict(arrDataSource[size_t(indexPath.row)], indexPath.row, isProject);
        return cell;
    }
    auto cell = InvestDetailBuyCell::investDetailBuyCellWithTableView(tableView);
    cell->configCell();
    std::weak_ptr<InvestDetailVC> weak = weakSelf<InvestDetailVC>();
    // Set again on every pass so a reused cell reports to this screen; the closure holds the
    // screen weakly because the screen's table keeps the cell.
    cell->actionBlock = [weak] {
        if (auto self = weak.lock()) self->moreInfo();
    };
    return cell;
}

double InvestDetailVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // 42 matches the information cell's label height; 70 gives room for the strip, which starts 10
    // points down.
    return size_t(indexPath.row) < arrDataSource.size() ? 42 : 70;
}

std::shared_ptr<ui::View> InvestDetailVC::viewForHeaderInSection(ui::TableView& tableView, int) {
    // A 15-point grey strip with a half-point line along its bottom edge.
    auto strip = std::make_shared<ui::View>(gfx::Rect{0, 0, tableView.width(), 15});
    strip->setBackgroundColor(theme::kBackground);
    UIKitFactory::createViewWithFrame({0, 14, tableView.width(), 0.5}, theme::kLine, strip);
    return strip;
}
