/*
 * Drives the invest tab. A 项目/转让 toggle in the navigation bar picks products or transfer items,
 * and a five-item bar picks the loan-type code sent with each list request. Every change of toggle
 * or bar ends in setUpDataSource, which restarts the pager, empties the rows and loads page 1.
 * TabbedList adds the pull-down, the pull-up and a sideways swipe that steps between bar items. A
 * tapped row opens InvestDetailVC, and two notifications let other screens select the first or
 * second bar item.
 */
#include "InvestVC.h"

#include "BenRequest.h"
#include "BrevantoUITool.h"
#include "InvestCell.h"
#include "InvestDetailVC.h"
#include "QXUI/UIKitFactory.h"
#include "TabbedList.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"

// Indexed by bar position, so the i-th title selects the i-th code. This list and the bar's titles
// must keep the same length and order.
const std::vector<std::string>& InvestVC::loanTypes() {
    static const std::vector<std::string> codes{"", "PIAO_JU", "BIAO_LI", "ZU_LIN", "DAN_BAO"};
    return codes;
}

void InvestVC::viewDidLoad() {
    FirstLevelViewController::viewDidLoad();
    setUpView();
}

void InvestVC::setUpView() {
    // The toggle stands in the title's place.
    setTitle("");
    baseSetup(BackButtonNone);
    loanType = "";
    selectIndex = 0;
    arrDataSource = base::Value::array();
    const double w = ui::Screen::main().width;
    const double h = ui::Screen::main().height;
    std::weak_ptr<InvestVC> weak = weakSelf<InvestVC>();

    // The toggle lives on the shared navigation bar, not in this view. It is therefore hidden when
    // the screen disappears and added again on appear if the bar has lost it.
    navTitleView = std::make_shared<ui::View>(gfx::Rect{(w - 90) / 2, 10, 90, 20});
    // Each button tells btnClick which list it stands for. In the selected state its image changes
    // and its title turns blue.
    auto toggle = [&](double x, bool products, const std::string& title, const std::string& normal,
                      const std::string& selected) {
        auto button =
            UIKitFactory::createButtonWithFrame({x, 0, 45, 25}, title, "", normal, gfx::Font::systemFont(15),
                                                gfx::Color::white(), gfx::Color::clear(), navTitleView);
        button->setBackgroundImage(gfx::Image::named(selected), ui::StateSelected);
        button->setTitleColor(theme::kBrandBlue, ui::StateSelected);
        button->addAction(
            [weak, products](ui::Control&) {
                if (auto self = weak.lock()) self->btnClick(products);
            },
            ui::TouchUpInside);
        return button;
    };
    btnProj = toggle(0, true, "项目", "projUnselect", "projSelect");
    btnTransf = toggle(45, false, "转让", "TransferUnselect", "TransfSelect");
    products_ = true;
    btnProj->setSelected(products_);
    btnTransf->setSelected(!products_);
    if (auto nav = navigationController()) nav->navigationBarShared()->addSubview(navTitleView);

    vHead = UIKitFactory::createViewWithFrame({0, 0, w, 34}, gfx::Color::white(), view());
    segmentItems =
        CustomSegment::initWithBtnTitles({"全部", "票据", "保理", "融租", "担保"}, theme::kBrandBlue,
                                         theme::kTextMid, "progressSelectIndex", {10, 0, w - 20, 34});
    vHead->addSubview(segmentItems);
    // Index 0 is selected while the bar is built, before this screen listens: that loads nothing.
    segmentItems->setDelegate(weakSelf<InvestVC>());
    BrevantoUITool::createSeparatorLineWithPosition({0, 33.5}, w, vHead);

    tbvMain =
        std::make_shared<ui::TableView>(gfx::Rect{0, 34, w, h - 34 - 64 - 50}, ui::TableViewStyle::Plain);
    tbvMain->setBackgroundColor(gfx::Color::clear());
    tbvMain->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvMain->rowHeight = 120;
    tbvMain->dataSource = weakSelf<InvestVC>();
    tbvMain->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(weakSelf<InvestVC>().lock()));
    view()->addSubview(tbvMain);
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

    // The first load goes through the pull-down strip, which calls setUpDataSource.
    refreshHeader->beginRefreshing();
}

void InvestVC::viewWillAppear(bool animated) {
    FirstLevelViewController::viewWillAppear(animated);
    if (auto nav = navigationController(); nav && !navTitleView->superview())
        nav->navigationBarShared()->addSubview(navTitleView);
    navTitleView->setHidden(false);
    // Observers are added only on the first appearance. Later appearances find them in
    // observations_ and add none, so each notification selects only once.
    if (observations_.empty()) {
        std::weak_ptr<InvestVC> weak = weakSelf<InvestVC>();
        auto& center = base::NotificationCenter::defaultCenter();
        observations_.push_back(center.addObserver("selectBillFirst", [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->selectBillFirst();
        }));
        observations_.push_back(center.addObserver("selectBillSecond", [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->selectBillSecond();
        }));
    }
    // Every appearance reloads the list from page 1 through the pull-down.
    refreshHeader->beginRefreshing();
}

void InvestVC::viewWillDisappear(bool animated) {
    navTitleView->setHidden(true);
    FirstLevelViewController::viewWillDisappear(animated);
}

void InvestVC::selectBillFirst() {
    segmentItems->setSelectIndex(0);
}

void InvestVC::selectBillSecond() {
    segmentItems->setSelectIndex(1);
}

void InvestVC::setUpDataSource() {
    pager_.restart();
    // The rows are emptied and the table redrawn before the request, so the old list does not stay
    // on screen while page 1 loads.
    arrDataSource = base::Value::array();
    tbvMain->reloadData();
    getDataSource();
}

// The list kind is read once before the request, so the reply fills the kind it was asked for. The
// load's ticket lets the pager drop the reply once it has been superseded.
void InvestVC::getDataSource() {
    base::Value dict = base::Value::object();
    dict["loanType"] = loanType;
    dict["pageNum"] = std::to_string(pageNum());
    const bool products = showsProducts();
    const ListPager::Load load = pager_.load();
    auto self = std::static_pointer_cast<InvestVC>(sharedController());
    auto onSuccess = [self, load](base::Value& result, std::vector<base::RecordList>& lists) {
        // The list's records, read straight from the answer ("tenderBorrows" or "transferMap").
        const bool empty = lists.front().empty();
        self->pager_.pageLoaded(load, result, lists.front(), self->arrDataSource, *self->tbvMain, [&] {
            if (empty) self->showMessage("暂无数据");
        });
    };
    auto onFailure = [self, load](int64_t code, const std::string& message) {
        self->pager_.pageFailed(*self, *self->tbvMain, load, code, message);
    };
    if (products)
        BenRequest(load.ticket).getTenderListWithDict(dict, onSuccess, onFailure);
    else
        BenRequest(load.ticket).getTransferListWithDict(dict, onSuccess, onFailure);
}

// A request goes out only when the pager grants a next page.
void InvestVC::getMoreData() {
    if (pager_.nextPage(*this, *tbvMain)) getDataSource();
}

void InvestVC::endRefreshing() {
    ListPager::endRefreshing(*tbvMain);
}

// Switching lists goes back to the first bar item. The reload then comes from that selection
// reaching customSegment.
void InvestVC::btnClick(bool products) {
    products_ = products;
    btnProj->setSelected(products_);
    btnTransf->setSelected(!products_);
    segmentItems->setSelectIndex(0);
}

void InvestVC::customSegment(CustomSegment&, int64_t selectChanged) {
    // Selecting index 2 sends the third code. An index outside the codes keeps the previous
    // loanType but still reloads.
    selectIndex = selectChanged;
    if (selectChanged >= 0 && size_t(selectChanged) < loanTypes().size())
        loanType = loanTypes()[size_t(selectChanged)];
    // Another list starts at its top, not where the last one was scrolled to.
    if (!refreshHeader->isRefreshing()) tbvMain->setContentOffset(tbvMain->minContentOffset());
    setUpDataSource();
}

void InvestVC::swipeGesture(bool left) {
    // The swipe steps from selectIndex, the last index customSegment stored, within the count of
    // codes.
    TabbedList::swipe(segmentItems.get(), *tbvMain, selectIndex, int64_t(loanTypes().size()), left);
}

std::shared_ptr<ui::TableViewCell> InvestVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    auto cell = InvestCell::investCellWithTableView(tableView);
    if (size_t(indexPath.row) < arrDataSource.size())
        cell->configCellWithDict(arrDataSource.fields(size_t(indexPath.row), InvestCell::kFields),
                                 showsProducts());
    return cell;
}

void InvestVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // A tap past the records does nothing.
    if (size_t(indexPath.row) >= arrDataSource.size()) return;
    // A product's row hands on its name and identifier; a transfer item's, its whole record.
    const base::Value record = showsProducts()
                                   ? arrDataSource.fields(size_t(indexPath.row), {"borrowEid", "borrowTitle"})
                                   : arrDataSource[size_t(indexPath.row)];
    auto detail = std::make_shared<InvestDetailVC>();
    detail->navTitle = base::text(record, "borrowTitle");
    detail->isProject = showsProducts();
    // A transfer item is identified by its borrowTransId. Only a transfer item carries its record
    // on, where its status decides the buy button; a product's dictTransfer stays empty.
    detail->borrowEid = base::text(record, detail->isProject ? "borrowEid" : "borrowTransId");
    detail->dictTransfer = detail->isProject ? base::Value() : record;
    qxPushViewController(detail, true);
}
