/*
 * Shows the user's reward items in four tabs: full-cut envelopes, share envelopes, experience
 * money and rate coupons. Each tab loads its usable or unusable list page by page through the
 * pager, using the tab's own request. It serves the rows as the table's source, with link rows
 * after the records that switch to an unusable list. selectIndex, isUseable and couponStatus
 * together choose what getDataSource asks for, so each path that changes them must go through
 * reloadFromFirstPage. The give-out check and the use of experience money run as Intents whose
 * replies come back through weakly held blocks.
 */
#include "MyLuckyMoneyVC.h"

#include <algorithm>

#include "AppImages.h"
#include "BarTextButton.h"
#include "BenRequest.h"
#include "BrevantoUITool.h"
#include "CommonWebVC.h"
#include "LuckMoneyCell.h"
#include "ProfileCalculView.h"
#include "RedEnvelopeRecord.h"
#include "ShareLink.h"
#include "ShareLuckyMoneyToWeChat.h"
#include "TabbedList.h"
#include "services/ShareService.h"
#include "ui/Button.h"
#include "ui/NavigationItem.h"

MyLuckyMoneyVC::MyLuckyMoneyVC() = default;

MyLuckyMoneyVC::~MyLuckyMoneyVC() = default;

void MyLuckyMoneyVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void MyLuckyMoneyVC::setUpView() {
    setTitle("我的红包");
    baseSetup(BackButtonPop);
    couponStatus = "useCoupon";
    // Index i of arrTitle and arrDesc belongs to tab i. These give the rules page's title and its
    // config name in btnInfoClick.
    arrTitle = {"满减红包说明", "分享红包说明", "体验金说明", "加息券说明"};
    arrBtnTitle = arrTitle;
    arrDesc = {"full_cut_red_desc", "share_red_desc", "experience_red_desc", "raise_interest_desc"};
    // Indexed by cellForRowAtIndexPath: 0 to 2 for the single link row of tabs 0 to 2, then 3 (in
    // use) and 4 (unusable) for the coupon tab's two link rows.
    arrContentTitle = {"查看不可用红包", "查看不可用红包", "查看不可用体验金", "查看使用中加息券",
                       "查看不可用加息券"};
    selectIndex = 0;
    isUseable = true;
    arrDataSource.clear();

    auto self = std::static_pointer_cast<MyLuckyMoneyVC>(sharedController());
    std::weak_ptr<MyLuckyMoneyVC> weak = self;

    setRightBarTextButton(*this, "发红包", 60, [weak] {
        if (auto screen = weak.lock()) screen->BtnClick();
    });

    auto layout = LuckyMoneyTabs::build(*this, self, {"满减红包", "分享红包", "体验金", "加息券"}, pager_);
    vHead = layout.vHead;
    segment = layout.segment;
    tbvMain = layout.tbvMain;
    // Starts the pull-down, which loads page 1 of the usable list of tab 0 through
    // setUpDataSource.
    LuckyMoneyTabs::beginRefreshing(*tbvMain);
    // The block holds the screen weakly, so a registration that outlives the screen only finds it
    // gone.
    reloadsAfterUnknownOutcomes([weak = weakSelf<MyLuckyMoneyVC>()] {
        if (auto self = weak.lock()) LuckyMoneyTabs::beginRefreshing(*self->tbvMain);
    });
}

// ---- loading ------------------------------------------------------------------------------------

void MyLuckyMoneyVC::reloadFromFirstPage() {
    // Restarting the pager first makes any reply still due for the old list count as a replaced
    // load, so it cannot fill the emptied table.
    pager_.restart();
    arrDataSource.clear();
    if (tbvMain) tbvMain->reloadData();
    getDataSource();
}

void MyLuckyMoneyVC::setUpDataSource() {
    couponStatus = "useCoupon";
    isUseable = true;
    pageSize = 10;
    reloadFromFirstPage();
}

// A tab change always lands on the usable list, whatever list the previous tab was showing.
void MyLuckyMoneyVC::customSegment(CustomSegment&, int64_t selectChanged) {
    isUseable = true;
    couponStatus = "useCoupon";
    selectIndex = selectChanged;
    reloadFromFirstPage();
}

void MyLuckyMoneyVC::getMoreData() {
    // A request goes out only when the pager grants another page; otherwise the pager deals with
    // the footer itself.
    if (pager_.nextPage(*this, *tbvMain)) getDataSource();
}

void MyLuckyMoneyVC::getDataSource() {
    // Out-of-range tabs send nothing, and the refresh control is left to the pager.
    if (selectIndex < 0 || selectIndex > 3) return;
    // For example, tab 1 usable on page 2 sends numPerPage "10", pageNum "2", redType "8" and rel
    // "useRed".
    base::Value params = {{"numPerPage", std::to_string(pageSize)}, {"pageNum", std::to_string(pageNum())}};
    switch (selectIndex) {
    case 0:
        params["rel"] = isUseable ? "useRed" : "usedRed";
        break;
    case 1:
        params["redType"] = "8";
        params["rel"] = isUseable ? "useRed" : "usedRed";
        break;
    case 2:
        params["rel"] = isUseable ? "useE" : "usedE";
        break;
    default:
        // For the coupon tab, rel is couponStatus: "useCoupon" for the usable list, or
        // "inCoupon"/"usedCoupon" as set by a link row.
        params["rel"] = couponStatus;
        break;
    }

    // The blocks keep the screen until they ran; a reply of a replaced load is dropped.
    auto self = std::static_pointer_cast<MyLuckyMoneyVC>(sharedController());
    const ListPager::Load load = pager_.load();
    // The tab is captured so that the empty-list report names the tab this load was for, not the
    // one showing when the reply arrives.
    const int64_t tab = selectIndex;
    // The list ("List" of experience money, "detailList" of the others) comes as the request's one.
    auto onSuccess = [self, load, tab](base::Value& result, std::vector<base::RecordList>& lists) {
        // lists.front() relies on the request handing back exactly one list.
        self->pager_.pageLoaded(load, result, lists.front(), self->arrDataSource, *self->tbvMain, [&] {
            LuckyMoneyTabs::reportEmptyShareList(*self, tab, self->arrDataSource);
        });
    };
    auto onFailure = [self, load](int64_t code, const std::string& message) {
        self->pager_.pageFailed(*self, *self->tbvMain, load, code, message);
    };
    switch (selectIndex) {
    case 0:
        BenRequest(load.ticket).getRedListWithDict(params, onSuccess, onFailure);
        break;
    case 1:
        BenRequest(load.ticket).getShareListWithDict(params, onSuccess, onFailure);
        break;
    case 2:
        BenRequest(load.ticket).getExperienceMoneyPageWithDict(params, onSuccess, onFailure);
        break;
    default:
        BenRequest(load.ticket).getCouponUserPageWithDict(params, onSuccess, onFailure);
        break;
    }
}

void MyLuckyMoneyVC::endRefreshing() {
    if (tbvMain) ListPager::endRefreshing(*tbvMain);
}

// ---- the table ----------------------------------------------------------------------------------

int MyLuckyMoneyVC::linkRows() const {
    // An unusable list ends without links.
    if (!isUseable) return 0;
    // For example, the coupon tab with 3 usable records has 5 rows.
    return selectIndex == 3 ? 2 : 1;
}

int MyLuckyMoneyVC::numberOfRowsInSection(ui::TableView&, int) {
    return int(arrDataSource.size()) + linkRows();
}

double MyLuckyMoneyVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // The row is passed with the record count so that link rows below the records can get their
    // own height.
    return LuckyMoneyTabs::rowHeight(indexPath.row, arrDataSource.size());
}

double MyLuckyMoneyVC::heightForHeaderInSection(ui::TableView&, int) {
    return LuckyMoneyTabs::headerHeight(isUseable);
}

double MyLuckyMoneyVC::heightForFooterInSection(ui::TableView&, int) {
    return LuckyMoneyTabs::footerHeight();
}

std::shared_ptr<ui::View> MyLuckyMoneyVC::viewForHeaderInSection(ui::TableView&, int) {
    // Clamped so that arrBtnTitle is never indexed outside its four entries, even when selectIndex
    // is out of range.
    const size_t tab = size_t(std::clamp<int64_t>(selectIndex, 0, 3));
    return LuckyMoneyTabs::rulesHeader(arrBtnTitle[tab], selectIndex, isUseable,
                                       [weak = weakSelf<MyLuckyMoneyVC>()](int64_t tab) {
                                           if (auto self = weak.lock()) self->btnInfoClick(tab);
                                       });
}

std::shared_ptr<ui::TableViewCell> MyLuckyMoneyVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                         const ui::IndexPath& indexPath) {
    const size_t row = size_t(indexPath.row);
    if (row < arrDataSource.size()) {
        auto cell = LuckMoneyCell::luckyMoneyCellWithTableView(table);
        cell->configRedMoneyCellWithDict(arrDataSource.fields(row, LuckMoneyCell::kFields), isUseable,
                                         selectIndex);
        return cell;
    }
    // A link row to an unusable list; the coupon tab has the in-use one first.
    const size_t link = row - arrDataSource.size();
    // For example, coupon tab link 0 gives title 3 ("查看使用中加息券") and link 1 gives 4. Tab 2 gives 2,
    // and tabs 0 and 1 give their own index.
    const size_t title =
        selectIndex == 3 ? 3 + std::min<size_t>(link, 1) : size_t(std::clamp<int64_t>(selectIndex, 0, 2));
    return LuckyMoneyTabs::linkRow(table, arrContentTitle[title], [weak = weakSelf<MyLuckyMoneyVC>(), link] {
        auto self = weak.lock();
        if (!self) return;
        // Only the coupon tab has more than one unusable list. The other tabs keep couponStatus
        // and switch through isUseable alone.
        if (self->selectIndex == 3) self->couponStatus = link == 0 ? "inCoupon" : "usedCoupon";
        // With isUseable false, linkRows becomes 0, so the reloaded table has no links. A
        // pull-down or a tab change brings the usable list back.
        self->isUseable = false;
        self->pageSize = 10;
        self->reloadFromFirstPage();
    });
}

void MyLuckyMoneyVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // Only a record row of the usable experience-money list opens the popup. Link rows and other
    // tabs do nothing.
    if (selectIndex != RedEnvelopeRecord::Experience || !isUseable || indexPath.row < 0 ||
        size_t(indexPath.row) >= arrDataSource.size())
        return;
    showExperiencePopup(arrDataSource[size_t(indexPath.row)]);
}

// ---- help page and swipes -----------------------------------------------------------------------

void MyLuckyMoneyVC::btnInfoClick(int64_t tab) {
    if (tab < 0 || tab > 3) return;
    auto web = std::make_shared<CommonWebVC>();
    web->setStrTitle(arrTitle[size_t(tab)]);
    // For example, tab 0 opens "/appcontent/config/full_cut_red_desc.app".
    web->setStrWebUrl("/appcontent/config/" + arrDesc[size_t(tab)] + ".app");
    qxPushViewController(web, true);
}

void MyLuckyMoneyVC::swipeGesture(bool left) {
    // Swipes move across the four tabs and share selectIndex with the segment.
    TabbedList::swipe(segment.get(), *tbvMain, selectIndex, 4, left);
}

// ---- giving share envelopes out -----------------------------------------------------------------

void MyLuckyMoneyVC::BtnClick() {
    // The check only reads what may be given out: a failure of any kind is told, and the user may
    // tap again.
    giveOut_->go(
        *this, roads::kGiveOutCheck, NoFields{},
        {.accepted = [weak = weakSelf<MyLuckyMoneyVC>()](base::Value& result, IntentReading& reading) {
            auto self = weak.lock();
            if (!self) return;
            // A missing or non-dictionary "shareList" is replaced by an empty object, so the reads
            // below always see a dictionary.
            const base::Value& list = base::entry(result, "shareList");
            self->dictShareList = base::isDictionary(list) ? list : base::Value::object();
            if (base::integerValue(self->dictShareList, "ShareCount") == 0)
                reading.words = "移动端投资将获取分享资格";
            else if (base::integerValue(self->dictShareList, "numShare") == 0)
                reading.words = "已分享完或已过期";
            else
                reading.then = {.run =
                                    [weak] {
                                        // The share sheet is opened only after the check has said
                                        // there is something to give out.
                                        if (auto screen = weak.lock()) screen->btnGiveLuckyBagClick();
                                    },
                                .overWindow = true};
        }});
}

void MyLuckyMoneyVC::btnGiveLuckyBagClick() {
    // Checked again here so that a call with a stale or empty dictShareList opens nothing.
    if (base::integerValue(dictShareList, "ShareCount") < 1 ||
        base::integerValue(dictShareList, "numShare") < 1)
        return;
    services::ShareContent content;
    content.text = "一大波红包来袭，赶紧抢来去赚钱";
    content.image = AppImages::named("shareIcon");
    content.url =
        ShareLink::linkWithBasePath(base::text(dictShareList, "basePath"), base::text(dictShareList, "u"));
    content.title = "红包来袭";
    content.type = 0;

    // The sheet is made once and reused; each give-out sets its share block again.
    if (!shareLucyMoney) shareLucyMoney = ShareLuckyMoneyToWeChat::create();
    // The block keeps its own copy of the content; the screen it holds weakly.
    auto weak = weakSelf<MyLuckyMoneyVC>();
    shareLucyMoney->setShareToWechat([weak, content](ShareLuckyMoneyToWeChat::Target target) {
        // Any target other than Wechat goes to moments.
        const int platform = target == ShareLuckyMoneyToWeChat::Target::Wechat ? services::WechatSession
                                                                               : services::WechatTimeline;
        services::ShareService::shared()->share(platform, content, [weak](int state, const std::string&) {
            auto self = weak.lock();
            if (!self) return;
            // Success and failure keep the sheet up with a message; every other state closes it.
            if (state == services::ShareSuccess)
                self->showMessage("红包已发出");
            else if (state == services::ShareFail)
                self->showMessage("发红包出错");
            else
                self->dismissShareView();
        });
    });
    shareLucyMoney->show();
}

void MyLuckyMoneyVC::dismissShareView() {
    if (shareLucyMoney) shareLucyMoney->dismiss();
}

// ---- experience money ---------------------------------------------------------------------------

void MyLuckyMoneyVC::showExperiencePopup(const base::Value& record) {
    // A new popup each time replaces the one kept in vEx, so dismissals below reach the popup
    // shown last.
    vEx = ProfileCalculView::create();
    auto weak = weakSelf<MyLuckyMoneyVC>();
    vEx->setUseExperienceBlock([weak] {
        if (auto self = weak.lock()) self->useExperience();
    });
    vEx->showWithDict(record, false);
}

void MyLuckyMoneyVC::useExperience() {
    // The last use may have happened: this screen does not use it again, and says why.
    if (use_->state() == Intent::State::Unknown)
        return showMessage(*roads::kUseExperienceMoney.waiting.unknown);
    auto weak = weakSelf<MyLuckyMoneyVC>();
    // No overlay: the question popup stays until the answer. An outcome not known: the popup goes
    // and the lists are loaded again, to show what the service holds.
    use_->go(*this, roads::kUseExperienceMoney, NoFields{},
             {.end = {.after = 1.0,
                      .run =
                          [weak] {
                              if (auto screen = weak.lock()) screen->showMsg();
                          },
                      .otherwise = kExperienceUsed},
              .endWhenUnknown = IntentThen{.after = 1.0,
                                           .run =
                                               [weak] {
                                                   auto screen = weak.lock();
                                                   if (!screen) return;
                                                   if (screen->vEx) screen->vEx->dismiss();
                                                   LuckyMoneyTabs::beginRefreshing(*screen->tbvMain);
                                               }},
              .accepted = [weak](base::Value&, IntentReading&) {
                  // An accepted answer closes the question popup right away, before the delayed
                  // message.
                  if (auto self = weak.lock(); self && self->vEx) self->vEx->dismiss();
              }});
}

void MyLuckyMoneyVC::showMsg() {
    // Wherever the user looks (the lock screen may cover this screen).
    showMessageAboveAll(kExperienceUsed);
    // The reload shows the voucher's new state.
    LuckyMoneyTabs::beginRefreshing(*tbvMain);
}
