/*
 * Drives the more-information screen. setUpView builds the two-way bar, a web page and a hidden
 * record table in one frame, and the buy button below them. Choosing the second item hides the
 * page, shows the table and loads records through the ListPager; choosing the first supersedes
 * pending record loads and reloads the page. Record requests go out through BenRequest with the
 * pager's ticket, and each reply ends in pageLoaded or pageFailed. Buying waits for the account
 * record, then checks certification and a bank card before pushing the purchase screen.
 */
#include "InvestMoreInfoVC.h"

#include "AccountRecord.h"
#include "BaseRequest.h"
#include "BenRequest.h"
#include "BrevantoUITool.h"
#include "InputTradePwdVC.h"
#include "InvestCell.h"
#include "InvestConfirmVC.h"
#include "InvestDetailVC.h"
#include "InvestMoreInfoCell.h"
#include "MyBindBankVC.h"
#include "MyRealNameCertificationVC.h"
#include "QXTools/Category/Calculate.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"
#include "web/HtmlView.h"

InvestMoreInfoVC::~InvestMoreInfoVC() {
    // The page goes with the screen: its answer, if one is still coming, is ignored.
    if (webView) {
        // The handlers are dropped before the load is stopped, so none of them runs on a screen
        // being destroyed.
        webView->onStartLoad = nullptr;
        webView->onFinishLoad = nullptr;
        webView->onFailLoad = nullptr;
        webView->stopLoading();
    }
}

void InvestMoreInfoVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

// The identifier is URL-encoded so that it stays one path segment. This same address is loaded at
// build and again each time the first bar item is chosen.
std::string InvestMoreInfoVC::introductionURL() const {
    return BaseRequest::serviceHost() + "/appBorrowTender/toShowBorrowInfoMore/" +
           Calculate::URLEncodedString(borrowEid) + ".app";
}

void InvestMoreInfoVC::setUpView() {
    const double w = ui::Screen::main().width;
    const double h = ui::Screen::main().height;
    setTitle("更多详情");
    view()->setBackgroundColor(theme::kBackground);
    baseSetup(BackButtonPop);
    // Every handler below holds this weak pointer, so the web view, button and refresh strips
    // never keep the screen alive.
    std::weak_ptr<InvestMoreInfoVC> weak = weakSelf<InvestMoreInfoVC>();

    auto bar = UIKitFactory::createViewWithFrame({0, 0, w, 34}, gfx::Color::white(), view());
    segment = CustomSegment::initWithBtnTitles({"项目介绍", "投资记录"}, theme::kBrandBlue, theme::kTextMid,
                                               "progressSelectIndex", {0, 0, w, 34});
    bar->addSubview(segment);
    // "项目介绍" is selected while the bar is built, before this page listens: that loads nothing.
    segment->setDelegate(weakSelf<InvestMoreInfoVC>());
    BrevantoUITool::createSeparatorLineWithPosition({0, 33.5}, w, bar);

    // The page and the table share this frame, under the 34-high bar and above the 56-high buy
    // bar. On a 568-high screen it is 568 - 34 - 64 - 56 = 414 high.
    const gfx::Rect content{0, 34, w, h - 34 - 64 - 56};
    webView = std::make_shared<web::HtmlView>(content);
    webView->scalesPageToFit = true;
    webView->setBackgroundColor(theme::kBackground);
    // The loading indicator follows the page: shown on start and hidden on finish or failure. A
    // failure also shows a message.
    webView->onStartLoad = [weak] {
        if (auto self = weak.lock()) self->showLoading("正在加载数据");
    };
    webView->onFinishLoad = [weak] {
        if (auto self = weak.lock()) self->hideLoading();
    };
    webView->onFailLoad = [weak](int64_t) {
        if (auto self = weak.lock()) {
            self->hideLoading();
            self->showMessage("加载数据异常");
        }
    };
    view()->addSubview(webView);

    tbvMain = std::make_shared<ui::TableView>(content, ui::TableViewStyle::Plain);
    tbvMain->setBackgroundColor(gfx::Color::clear());
    tbvMain->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvMain->rowHeight = 40;
    tbvMain->dataSource = weakSelf<InvestMoreInfoVC>();
    tbvMain->setDelegate(
        std::static_pointer_cast<ui::TableViewDelegate>(weakSelf<InvestMoreInfoVC>().lock()));
    // Hidden until the records item is chosen, so at first only the page shows.
    tbvMain->setHidden(true);
    view()->addSubview(tbvMain);
    refreshHeader = pager_.attachHeader(tbvMain, [weak] {
        if (auto self = weak.lock()) self->setUpDataSource();
    });
    refreshFooter = pager_.attachFooter(tbvMain, [weak] {
        if (auto self = weak.lock()) self->getMoreData();
    });
    // The records' next page comes when the end of the table is reached.
    refreshFooter->automaticallyRefresh = true;

    auto bottom = UIKitFactory::createViewWithFrame({0, h - 64 - 56, w, 56}, gfx::Color::white(), view());
    btnBuy =
        UIKitFactory::createButtonWithFrame({15, 10, w - 30, 36}, "购买", "", "", gfx::Font::systemFont(15),
                                            gfx::Color::white(), theme::kBrandBlue, bottom);
    btnBuy->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->Buy();
        },
        ui::TouchUpInside);
    // Runs once, from dictParm as the opener set it before the push.
    configBuyButton();

    webView->loadURL(introductionURL());
}

// A product counts as closed when its borrowInfo's tenderProgressRate reads 100, and the button
// then shows its borrowStatus. A transfer item counts as closed when InvestCell's status text is
// one of the three ended states, and that text becomes the title. Otherwise the button keeps 购买
// and stays tappable.
void InvestMoreInfoVC::configBuyButton() {
    bool closed = false;
    std::string title;
    if (isProj) {
        const base::Value& info = base::entry(dictParm, "borrowInfo");
        closed = base::floatValue(info, "tenderProgressRate") == 100.0f;
        title = base::text(info, "borrowStatus");
    } else {
        title = InvestCell::stringStatusWithDict(dictParm);
        closed = title == "转让成功" || title == "转让失败" || title == "已结束";
    }
    if (!closed) return;
    btnBuy->setTitle(title, ui::StateNormal);
    btnBuy->setBackgroundColor(theme::kDisabledGrey);
    btnBuy->userInteractionEnabled = false;
}

// Any index other than 0 is taken as the records. The pager restarts at page 1 before the load, so
// the reply lands as the first page.
void InvestMoreInfoVC::customSegment(CustomSegment&, int64_t selectChanged) {
    if (selectChanged != 0) {
        webView->setHidden(true);
        tbvMain->setHidden(false);
        pager_.restart();
        getDataSource();
        // The records held stay until the answer replaces them.
        tbvMain->reloadData();
        return;
    }
    // A still-pending record reply is dropped, and the strips stop so that no spinner stays on the
    // hidden table.
    pager_.supersede();
    ListPager::cancelRefreshing(*tbvMain);
    tbvMain->setHidden(true);
    webView->setHidden(false);
    webView->loadURL(introductionURL());
}

// Emptying and redrawing before the request clears the table at once, so old rows do not show
// while page 1 loads.
void InvestMoreInfoVC::setUpDataSource() {
    pager_.restart();
    arrDataSource.clear();
    tbvMain->reloadData();
    getDataSource();
}

// The identifier goes under borrowEid for a product and under transferId for a transfer item, with
// the pager's page number sent as text. isProj and the load are captured now, so the reply goes to
// the list it was asked for, and the pager can drop it once superseded. The strong self keeps the
// screen alive until the reply comes.
void InvestMoreInfoVC::getDataSource() {
    base::Value dict = base::Value::object();
    dict[isProj ? "borrowEid" : "transferId"] = borrowEid;
    dict["pageNum"] = std::to_string(pageNum());
    const bool product = isProj;
    const ListPager::Load load = pager_.load();
    auto self = std::static_pointer_cast<InvestMoreInfoVC>(sharedController());
    // The result's "page" (bids on a product) or "autoList" (on a transfer) comes as the request's
    // one list.
    // One page at a time: a further page takes the place of the rows shown (the pager's options).
    auto onSuccess = [self, load](base::Value& result, std::vector<base::RecordList>& lists) {
        self->pager_.pageLoaded(load, result, lists.front(), self->arrDataSource, *self->tbvMain);
    };
    auto onFailure = [self, load](int64_t code, const std::string& message) {
        self->pager_.pageFailed(*self, *self->tbvMain, load, code, message);
    };
    if (product)
        BenRequest(load.ticket).getTenderRecordListWithDict(dict, onSuccess, onFailure);
    else
        BenRequest(load.ticket).getTransferRecordListWithDict(dict, onSuccess, onFailure);
}

// A request goes out only when the pager grants a next page.
void InvestMoreInfoVC::getMoreData() {
    if (pager_.nextPage(*this, *tbvMain)) getDataSource();
}

void InvestMoreInfoVC::endRefreshing() {
    ListPager::endRefreshing(*tbvMain);
}

void InvestMoreInfoVC::Buy() {
    // As on the detail: the session's own record decides, loaded first when it is not in.
    withAccountRecord([weak = weakSelf<InvestMoreInfoVC>()] {
        if (auto self = weak.lock()) self->buyPastTheGates();
    });
}

// Each gate shows an alert with this screen as delegate and stops there; only past both does a
// purchase open. A product's confirmation gets the whole dictParm. A transfer item goes to the
// trade password with its identifier and its transferMoney as the amount.
void InvestMoreInfoVC::buyPastTheGates() {
    std::weak_ptr<ui::AlertViewDelegate> delegate = weakSelf<InvestMoreInfoVC>();
    if (!AccountRecord::isCertified()) {
        ui::AlertView::create("提示", InvestDetailVC::kNoRealNameMessage, delegate, "取消", {"去实名认证"})
            ->show();
        return;
    }
    if (!AccountRecord::hasBankCard()) {
        ui::AlertView::create("提示", InvestDetailVC::kNoBankCardMessage, delegate, "取消", {"去绑卡"})
            ->show();
        return;
    }
    if (isProj) {
        auto confirm = std::make_shared<InvestConfirmVC>();
        confirm->dictParm = dictParm;
        qxPushViewController(confirm, true);
        return;
    }
    auto trade = std::make_shared<InputTradePwdVC>();
    trade->isTransfer = true;
    trade->borrowEid = borrowEid;
    trade->actionMoney = base::text(dictParm, "transferMoney");
    qxPushViewController(trade, true);
}

void InvestMoreInfoVC::clickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    // Index 0 is the 取消 button.
    if (buttonIndex == 0) return;
    // Read afresh: the user may have certified or bound a card meanwhile.
    if (!AccountRecord::isCertified())
        qxPushViewController(std::make_shared<MyRealNameCertificationVC>(), true);
    else if (!AccountRecord::hasBankCard())
        qxPushViewController(std::make_shared<MyBindBankVC>(), true);
}

// A row past the records comes back unfilled. Each filled row gets only kFields of its record, and
// isProj picks the product or transfer keys.
std::shared_ptr<ui::TableViewCell> InvestMoreInfoVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
    auto cell = InvestMoreInfoCell::investMoreInfoCellWithTableView(tableView);
    if (size_t(indexPath.row) < arrDataSource.size())
        cell->configCellWithDict(arrDataSource.fields(size_t(indexPath.row), InvestMoreInfoCell::kFields),
                                 isProj);
    return cell;
}

std::shared_ptr<ui::View> InvestMoreInfoVC::viewForHeaderInSection(ui::TableView& tableView, int) {
    return creatTableViewHeadView(tableView.width());
}

// The head is 41 high: a 33-high title strip over a 7-high bordered band, with the last point left
// empty. The labels are spaced by the screen width, one point right of the cell's columns: on a
// 320-wide screen they start at 16, 106 and 196.
std::shared_ptr<ui::View> InvestMoreInfoVC::creatTableViewHeadView(double width) const {
    const double w = ui::Screen::main().width;
    auto head = std::make_shared<ui::View>(gfx::Rect{0, 0, width, 41});
    auto strip = UIKitFactory::createViewWithFrame({0, 0, width, 33}, gfx::Color::rgb(246, 246, 243), head);
    const char* titles[] = {"投资人", "投资金额", "投资时间"};
    for (int i = 0; i < 3; ++i)
        UIKitFactory::createLabelWithFrame(
            {16 + i * (w * 90 / 320), 0, w * 90 / 320, 30}, titles[i], gfx::Font::systemFont(12),
            i == 0 ? theme::kBrandBlue : theme::kTextDark, gfx::TextAlignment::Left, strip);
    auto band = UIKitFactory::createViewWithFrame({0, 33, width, 7}, gfx::Color::rgb(241, 240, 246), head);
    band->layer.borderWidth = 0.5;
    band->layer.borderColor = theme::kLine;
    return head;
}
