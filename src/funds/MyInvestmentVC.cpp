/*
 * Drives the "我的投资" screen: a four-tab bar over one table, whose rows come page by page from the
 * endpoint of the selected tab. Every fresh list goes through setUpDataSource, which restarts the
 * pager, empties the rows and asks for page 1. Pull-up goes through getMoreData, which asks for a
 * further page only when the pager allows it. Each request carries the pager's load ticket, and
 * the pager merges a reply into arrDataSource and the table, so selectIndex and bidKind must be
 * set before setUpDataSource runs. Row taps and row links read their record by index into
 * arrDataSource.
 */
#include "MyInvestmentVC.h"

#include "BenRequest.h"
#include "BrevantoUITool.h"
#include "FilterInvestmentVC.h"
#include "InvestmentDetailVC.h"
#include "MyInvestmentCell.h"
#include "QXUI/UIKitFactory.h"
#include "ScreenMakers.h"
#include "TabbedList.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"

void MyInvestmentVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void MyInvestmentVC::setUpView() {
    setTitle("我的投资");
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().width;
    const double h = ui::Screen::main().height;
    // The closures below hold the screen weakly, so the bar button, the list strips and the reload
    // hook never keep it alive.
    std::weak_ptr<MyInvestmentVC> weak = weakSelf<MyInvestmentVC>();

    btnFilter = createRightUIBarButtonItemWithImage("", {0, 0, 30 * w / 320, 20 * w / 320}, "筛选");
    btnFilter->titleLabel()->font = gfx::Font::systemFont(15);
    btnFilter->setTitleColor(gfx::Color::white(), ui::StateNormal);
    btnFilter->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->BtnClick();
        },
        ui::TouchUpInside);

    // Starts on the first tab, unfiltered, with no rows, matching the bar below, which is built
    // with its index 0 selected.
    bidKind = "";
    selectIndex = 0;
    arrDataSource.clear();

    vHead = UIKitFactory::createViewWithFrame({0, 0, w, kBarHeight}, gfx::Color::white(), view());
    segmentItems =
        CustomSegment::initWithBtnTitles({"投资中", "回款中", "已结束", "已转让"}, theme::kBrandBlue,
                                         theme::kTextMid, "progressSelectIndex", {0, 0, w, kBarHeight});
    vHead->addSubview(segmentItems);
    // Index 0 is selected while the bar is built, before this screen listens: that loads nothing.
    segmentItems->setDelegate(weakSelf<MyInvestmentVC>());
    BrevantoUITool::createSeparatorLineWithPosition({0, kBarHeight - 0.5}, w, vHead);

    tbvMain = std::make_shared<ui::TableView>(gfx::Rect{0, kBarHeight, w, h - 64 - kBarHeight},
                                              ui::TableViewStyle::Plain);
    tbvMain->setBackgroundColor(gfx::Color::clear());
    tbvMain->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvMain->dataSource = weakSelf<MyInvestmentVC>();
    tbvMain->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(weakSelf<MyInvestmentVC>().lock()));
    view()->addSubview(tbvMain);
    // TabbedList wires pull-down to setUpDataSource, pull-up to getMoreData and a swipe to
    // swipeGesture, and hands back the header and footer kept below.
    auto strips = TabbedList::attach(
        *this, pager_, tbvMain,
        [weak] {
            if (auto self = weak.lock()) self->setUpDataSource();
        },
        [weak] {
            if (auto self = weak.lock()) self->getMoreData();
        },
        [weak](bool left) {
            if (auto self = weak.lock()) self->swipeGesture(left);
        });
    refreshHeader = strips.header;
    refreshFooter = strips.footer;

    refreshHeader->beginRefreshing();
    reloadsAfterUnknownOutcomes([weak = weakSelf<MyInvestmentVC>()] {
        if (auto self = weak.lock()) self->refreshHeader->beginRefreshing();
    });
}

void MyInvestmentVC::setUpDataSource() {
    // Reloading the table right after emptying the rows shows an empty list at once, rather than
    // the old rows until the reply.
    pager_.restart();
    pageSize = 10;
    arrDataSource.clear();
    tbvMain->reloadData();
    getDataSource();
}

void MyInvestmentVC::getDataSource() {
    base::Value dict = base::Value::object();
    dict["numPerPage"] = std::to_string(pageSize);
    dict["pageNum"] = std::to_string(pageNum());
    const ListPager::Load load = pager_.load();
    // The reply closures hold the screen strongly, so a reply that comes after the screen is
    // closed still goes through the pager.
    auto self = std::static_pointer_cast<MyInvestmentVC>(sharedController());
    // The result's "borrowList" comes as the request's one list.
    auto onSuccess = [self, load](base::Value& result, std::vector<base::RecordList>& lists) {
        self->pager_.pageLoaded(load, result, lists.front(), self->arrDataSource, *self->tbvMain);
    };
    auto onFailure = [self, load](int64_t code, const std::string& message) {
        self->pager_.pageFailed(*self, *self->tbvMain, load, code, message);
    };
    // Example: tab 1 sends tenderStatus "3" and tab 2 sends "4" to the same repaying endpoint, and
    // tab 3 sends "7" to the transferred one. On tab 0 the kind "-1" switches to the demand
    // endpoint and is not sent as bidkind.
    switch (selectIndex) {
    case 0:
        if (bidKind == kDemandKind) {
            BenRequest(load.ticket).getqueryInvestRedeemWithDict(dict, onSuccess, onFailure);
        } else {
            dict["bidkind"] = bidKind;
            BenRequest(load.ticket).getInvestingWithDict(dict, onSuccess, onFailure);
        }
        break;
    case 1:
    case 2:
        dict["tenderStatus"] = std::to_string(selectIndex + 2);
        dict["bidkind"] = bidKind;
        BenRequest(load.ticket).getRepayingWithDict(dict, onSuccess, onFailure);
        break;
    default:
        dict["tenderStatus"] = "7";
        dict["bidkind"] = bidKind;
        BenRequest(load.ticket).getTransferedWithDict(dict, onSuccess, onFailure);
        break;
    }
}

void MyInvestmentVC::getMoreData() {
    if (pager_.nextPage(*this, *tbvMain)) getDataSource();
}

void MyInvestmentVC::endRefreshing() {
    ListPager::endRefreshing(*tbvMain);
}

void MyInvestmentVC::customSegment(CustomSegment&, int64_t selectChanged) {
    // A tab change drops the filter, so each tab opens over all product kinds.
    bidKind = "";
    selectIndex = selectChanged;
    // Another list starts at its top, not where the last one was scrolled to.
    if (!refreshHeader->isRefreshing()) tbvMain->setContentOffset(tbvMain->minContentOffset());
    setUpDataSource();
}

void MyInvestmentVC::swipeGesture(bool left) {
    TabbedList::swipe(segmentItems.get(), *tbvMain, selectIndex, kTabCount, left);
}

void MyInvestmentVC::BtnClick() {
    auto filter = std::make_shared<FilterInvestmentVC>();
    std::weak_ptr<MyInvestmentVC> weak = weakSelf<MyInvestmentVC>();
    filter->setActionBlock([weak](const std::string& code) {
        auto self = weak.lock();
        if (!self) return;
        self->bidKind = code;
        self->setUpDataSource();
    });
    qxPushViewController(filter, true);
}

std::shared_ptr<ui::TableViewCell> MyInvestmentVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
    // The cell is filled only while its row still exists. The link is bound again on each call, so
    // a reused cell opens the plan of the row it now shows.
    auto cell = MyInvestmentCell::myInvestmentCellWithTableView(tableView);
    const size_t row = size_t(indexPath.row);
    if (row < arrDataSource.size())
        cell->configCellWithDict(arrDataSource.fields(row, MyInvestmentCell::kFields), selectIndex);
    std::weak_ptr<MyInvestmentVC> weak = weakSelf<MyInvestmentVC>();
    cell->detailBlock = [weak, row] {
        if (auto self = weak.lock()) self->detailClicked(row);
    };
    return cell;
}

double MyInvestmentVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    // The cell's setFrame takes 8 points off, so tabs 1 and 2 leave 137 points, room for the link
    // strip from 111 to 137. Other tabs leave 112, below the time line ending at 108.
    return selectIndex == 1 || selectIndex == 2 ? 145 : 120;
}

void MyInvestmentVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const size_t row = size_t(indexPath.row);
    if (row >= arrDataSource.size()) return;
    const base::Value record =
        arrDataSource.fields(row, {"EborrowId", "borrowId", "borrowTitle", "borrowUserId"});
    if (selectIndex == 3) {
        pushPlan(base::text(record, "borrowUserId"));
        return;
    }
    // Tab 0 records name the product under "EborrowId", the others under "borrowId". When
    // productDetail returns nothing, the tap does nothing.
    auto detail = ScreenMakers::productDetail(base::text(record, selectIndex == 0 ? "EborrowId" : "borrowId"),
                                              base::text(record, "borrowTitle"), true);
    if (detail) qxPushViewController(detail, true);
}

void MyInvestmentVC::detailClicked(size_t row) {
    // Between emptying the list and the reply an old row's link does nothing.
    if (row >= arrDataSource.size() || selectIndex == 0) return;
    const base::Value record = arrDataSource.fields(row, {"borrowUserId", "tenderId"});
    // The plan is keyed by "tenderId" on tabs 1 and 2 and by "borrowUserId" on tab 3.
    pushPlan(base::text(record, selectIndex == 3 ? "borrowUserId" : "tenderId"));
}

void MyInvestmentVC::pushPlan(const std::string& tenderId) {
    auto plan = std::make_shared<InvestmentDetailVC>();
    plan->setTenderId(tenderId);
    qxPushViewController(plan, true);
}
