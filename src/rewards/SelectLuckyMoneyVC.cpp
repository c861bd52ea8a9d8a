/*
 * Runs the three-tab chooser. `setUpView` builds the tabs through LuckyMoneyTabs and starts a
 * refresh. Every load goes through `reloadFromFirstPage` or `getMoreData` to `getDataSource`,
 * which picks the request and its parameters from the tab and the list shown. `pageLoaded` then
 * appends the page through `pager_`. Row taps change `arrSelect` and `shareChoices_` by envelope
 * identity. `BtnClick` merges the share choices into slot 1 before handing `arrSelect` over. Each
 * reply comes back with the `ListPager::Load` captured when its request went out.
 */
#include "SelectLuckyMoneyVC.h"

#include <algorithm>

#include "BarTextButton.h"
#include "BenRequest.h"
#include "BrevantoUITool.h"
#include "CommonWebVC.h"
#include "LuckMoneyCell2.h"
#include "TabbedList.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {

// The fixed texts of the three tabs.
struct Tab {
    const char* title;
    const char* usable;   // "rel" of the usable list
    const char* unusable; // "rel" of the unusable list
    const char* rules;    // rules button and page title
    const char* pageKey;  // rules page
    const char* link;     // link row to the unusable list
};

const Tab kChooserTabs[3] = {
    {"满减红包", "useRed", "usedRed", "满减红包说明", "full_cut_red_desc", "查看不可用红包"},
    {"分享红包", "useRed", "usedRed", "分享红包说明", "share_red_desc", "查看不可用红包"},
    {"加息券", "useCoupon", "usedCoupon", "加息券说明", "raise_interest_desc", "查看不可用加息券"},
};

// An index outside 0..2 is clamped to the nearest tab, so -1 reads the full-cut texts and 5 the
// coupon texts.
const Tab& tabOf(int64_t index) {
    return kChooserTabs[std::clamp<int64_t>(index, 0, 2)];
}

// Two records are the same envelope when their ids agree (or, lacking an id, when they are equal).
bool sameEnvelope(const base::Value& a, const base::Value& b) {
    std::string id = base::text(a, "redEnvelopID");
    // A record with no id, or an empty one, matches only a record equal to it in every field.
    if (id.empty()) return a == b;
    return id == base::text(b, "redEnvelopID");
}

// What a row reads of its record: what the card shows, and the identifier that tells it chosen.
constexpr std::string_view kRowFields[] = {"instruction", "min_time", "red_money", "redEnvelopID",
                                           "rise_rate",   "status",   "title",     "valid_time"};

} // namespace

SelectLuckyMoneyVC::SelectLuckyMoneyVC() = default;
SelectLuckyMoneyVC::~SelectLuckyMoneyVC() = default;

void SelectLuckyMoneyVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void SelectLuckyMoneyVC::setUpView() {
    setTitle("我的红包");
    baseSetup(BackButtonPop);
    arrTempShare.clear();
    shareChoices_.clear();
    // The empty string is the "nothing chosen" value of every slot.
    arrSelect = base::Value::array({"", "", ""});
    selectIndex = 0;
    isUseable = true;
    arrDataSource.clear();
    configNavigationRightItem();

    auto self = std::static_pointer_cast<SelectLuckyMoneyVC>(sharedController());
    auto layout = LuckyMoneyTabs::build(
        *this, self, {kChooserTabs[0].title, kChooserTabs[1].title, kChooserTabs[2].title}, pager_);
    vHead = layout.vHead;
    segment = layout.segment;
    tbvMain = layout.tbvMain;
    LuckyMoneyTabs::beginRefreshing(*tbvMain);
}

void SelectLuckyMoneyVC::configNavigationRightItem() {
    setRightBarTextButton(
        *this, "确定", 50,
        [weak = weakSelf<SelectLuckyMoneyVC>()] {
            if (auto self = weak.lock()) self->BtnClick();
        },
        ui::ContentHorizontalAlignment::Right);
}

// ---- loading ------------------------------------------------------------------------------------

void SelectLuckyMoneyVC::reloadFromFirstPage() {
    // The rows are emptied and the table redrawn before the request goes out, so the old list
    // never shows under the new one; the request then brings page 1.
    pager_.restart();
    arrDataSource.clear();
    if (tbvMain) tbvMain->reloadData();
    getDataSource();
}

void SelectLuckyMoneyVC::setUpDataSource() {
    isUseable = true;
    pageSize = 10;
    reloadFromFirstPage();
}

// Switching tabs always returns to the usable list and starts again from page 1.
void SelectLuckyMoneyVC::customSegment(CustomSegment&, int64_t selectChanged) {
    isUseable = true;
    selectIndex = selectChanged;
    reloadFromFirstPage();
}

// Tab 0 never pages and only shows the no-more notice. On the other tabs, `nextPage` decides
// whether another page exists, and only then is it requested.
void SelectLuckyMoneyVC::getMoreData() {
    // The full-cut list comes whole in one page.
    if (selectIndex == 0)
        pager_.showNoMore(*this, *tbvMain);
    else if (pager_.nextPage(*this, *tbvMain))
        getDataSource();
}

void SelectLuckyMoneyVC::getDataSource() {
    const Tab& tab = tabOf(selectIndex);
    base::Value params = base::Value::object();
    // Tabs 0 and 1 ask for the same "rel" lists; the share tab is told apart by "redType" "8".
    params["rel"] = isUseable ? tab.usable : tab.unusable;
    // Paging parameters go only with tabs 1 and 2: page 3 of the coupon tab sends numPerPage "10"
    // and pageNum "3".
    if (selectIndex != 0) {
        params["numPerPage"] = std::to_string(pageSize);
        params["pageNum"] = std::to_string(pageNum());
    }
    // The borrow id and minimum amount are sent for envelopes only, never for coupons.
    if (selectIndex != 2) {
        params["borrowEid"] = borrowEid;
        params["minMoney"] = minMoney;
    }
    if (selectIndex == 1) params["redType"] = "8";

    // The blocks keep the screen until they ran; a reply of a replaced load is dropped.
    auto self = std::static_pointer_cast<SelectLuckyMoneyVC>(sharedController());
    // The load is taken from the pager before the request, and its ticket goes with the request.
    const ListPager::Load load = pager_.load();
    // The result's "detailList" comes as the request's one list.
    auto onSuccess = [self, load](base::Value& result, std::vector<base::RecordList>& lists) {
        self->pageLoaded(load, result, lists.front());
    };
    auto onFailure = [self, load](int64_t code, const std::string& message) {
        self->pager_.pageFailed(*self, *self->tbvMain, load, code, message);
    };
    BenRequest request(load.ticket);
    if (selectIndex == 2)
        request.getCouponUserPageWithDict(params, onSuccess, onFailure);
    else
        request.getRedListDict(params, onSuccess, onFailure);
}

void SelectLuckyMoneyVC::pageLoaded(const ListPager::Load& load, const base::Value& result,
                                    base::RecordList& page) {
    // The size before appending marks where the new page starts, so only the new rows are copied
    // below.
    const size_t first = arrDataSource.size();
    pager_.pageLoaded(load, result, page, arrDataSource, *tbvMain, [&] {
        // Only the usable share list is snapshotted. `arrTempShare` grows to the row count here
        // and never shrinks, keeping each record at its row position. With 10 rows already loaded,
        // the next page copies rows 10 to 19.
        if (selectIndex == 1 && isUseable) {
            if (arrTempShare.size() < arrDataSource.size()) arrTempShare.resize(arrDataSource.size());
            for (size_t i = first; i < arrDataSource.size(); ++i)
                arrTempShare[i] = arrDataSource.record(i);
        }
        // Called after every page, so the layout can report an empty share list.
        LuckyMoneyTabs::reportEmptyShareList(*this, selectIndex, arrDataSource);
    });
}

void SelectLuckyMoneyVC::endRefreshing() {
    if (tbvMain) ListPager::endRefreshing(*tbvMain);
}

// ---- choosing -----------------------------------------------------------------------------------

bool SelectLuckyMoneyVC::isChosen(const base::Value& record, int64_t tab) const {
    switch (tab) {
    case 0:
        // Slot 0 holds the {"type", "lucky"} wrapper, so the envelope inside it is compared.
        return base::isDictionary(arrSelect[0]) && sameEnvelope(base::entry(arrSelect[0], "lucky"), record);
    case 1:
        return std::any_of(shareChoices_.begin(), shareChoices_.end(),
                           [&](const base::Value& chosen) { return sameEnvelope(chosen, record); });
    case 2:
        // Slot 2 holds the coupon record itself.
        return base::isDictionary(arrSelect[2]) && sameEnvelope(arrSelect[2], record);
    default:
        return false;
    }
}

void SelectLuckyMoneyVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Taps do nothing on the unusable list, on the trailing link row (row equal to the count) or
    // on a row out of range.
    if (!isUseable || indexPath.row < 0 || size_t(indexPath.row) >= arrDataSource.size()) return;
    const base::Value record = arrDataSource[size_t(indexPath.row)];
    switch (selectIndex) {
    case 0:
        // A tap toggles the envelope: an already chosen one clears slot 0, otherwise the record is
        // wrapped. Choosing an envelope always drops the coupon.
        arrSelect[0] = isChosen(record, 0) ? base::Value("") : base::Value{{"type", "0"}, {"lucky", record}};
        arrSelect[2] = "";
        break;
    case 1:
        // The tap toggles the record's membership in `shareChoices_`, so any number of share
        // envelopes can be chosen.
        if (isChosen(record, 1))
            std::erase_if(shareChoices_,
                          [&](const base::Value& chosen) { return sameEnvelope(chosen, record); });
        else
            shareChoices_.push_back(record);
        arrSelect[2] = "";
        break;
    case 2:
        // A coupon excludes every envelope: slots 0 and 1 and the share choices are cleared.
        arrSelect[2] = isChosen(record, 2) ? base::Value("") : record;
        arrSelect[0] = "";
        arrSelect[1] = "";
        shareChoices_.clear();
        break;
    default:
        return;
    }
    // The whole table is redrawn so every cell shows its current chosen state.
    table.reloadData();
}

void SelectLuckyMoneyVC::BtnClick() {
    // Without a block the tap does nothing and the screen stays.
    if (!selectLuckyBlock) return;
    // A second tap while the screen is already going hands nothing over again.
    if (auto nav = navigationController(); nav && nav->topViewController().get() != this) return;
    // The chosen share envelopes in the order of the list, then any no longer listed.
    base::Value shares = base::Value::array();
    // Example: with choices B, X, A and loaded share rows A, B, the handed-over array is A, B, X.
    // Listed envelopes come in row order, then the rest in the order chosen.
    std::vector<base::Value> left = shareChoices_;
    for (const auto& kept : arrTempShare) {
        const base::Value record = kept.value();
        auto it = std::find_if(left.begin(), left.end(),
                               [&](const base::Value& chosen) { return sameEnvelope(chosen, record); });
        if (it == left.end()) continue;
        shares.push_back(record);
        left.erase(it);
    }
    for (const auto& record : left)
        shares.push_back(record);
    // Slot 1 is always an array when handed over, empty if no share envelope was chosen.
    arrSelect[1] = shares;
    selectLuckyBlock(arrSelect);
    popVC();
}

// ---- the table ----------------------------------------------------------------------------------

int SelectLuckyMoneyVC::numberOfRowsInSection(ui::TableView&, int) {
    // The usable list gets one extra last row for the link to the unusable list.
    return int(arrDataSource.size()) + (isUseable ? 1 : 0);
}

double SelectLuckyMoneyVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    return LuckyMoneyTabs::rowHeight(indexPath.row, arrDataSource.size());
}

double SelectLuckyMoneyVC::heightForHeaderInSection(ui::TableView&, int) {
    return LuckyMoneyTabs::headerHeight(isUseable);
}

double SelectLuckyMoneyVC::heightForFooterInSection(ui::TableView&, int) {
    return LuckyMoneyTabs::footerHeight();
}

std::shared_ptr<ui::View> SelectLuckyMoneyVC::viewForHeaderInSection(ui::TableView&, int) {
    return LuckyMoneyTabs::rulesHeader(tabOf(selectIndex).rules, selectIndex, isUseable,
                                       [weak = weakSelf<SelectLuckyMoneyVC>()](int64_t tab) {
                                           if (auto self = weak.lock()) self->btnInfoClick(tab);
                                       });
}

std::shared_ptr<ui::TableViewCell> SelectLuckyMoneyVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                             const ui::IndexPath& indexPath) {
    size_t row = size_t(indexPath.row);
    // The row past the last record is the link. Tapping it switches to the unusable list from page
    // 1.
    if (isUseable && row >= arrDataSource.size()) {
        return LuckyMoneyTabs::linkRow(table, tabOf(selectIndex).link,
                                       [weak = weakSelf<SelectLuckyMoneyVC>()] {
                                           auto self = weak.lock();
                                           if (!self) return;
                                           self->isUseable = false;
                                           self->pageSize = 10;
                                           self->reloadFromFirstPage();
                                       });
    }
    auto cell = LuckMoneyCell2::luckyMoneyCellWithTableView(table);
    // The cell gets only the fields in `kRowFields`, not the whole record.
    const base::Value record = arrDataSource.fields(row, kRowFields);
    if (!isUseable) {
        cell->configRedMoneyCellWithDict(record, false, selectIndex, -1, indexPath);
        return cell;
    }
    // Envelopes are the same by their identifier; one without is compared whole.
    bool chosen =
        isChosen(base::text(record, "redEnvelopID").empty() ? arrDataSource[row] : record, selectIndex);
    // On the share tab the cell gets 1 or 0. On the other tabs it gets the row number when chosen,
    // else -1: a chosen coupon on row 4 gets 4.
    int64_t checkout = selectIndex == 1 ? (chosen ? 1 : 0) : (chosen ? indexPath.row : -1);
    cell->configRedMoneyCellWithDict(record, true, selectIndex, checkout, indexPath);
    return cell;
}

// ---- rules page and swipes ----------------------------------------------------------------------

void SelectLuckyMoneyVC::btnInfoClick(int64_t tab) {
    const Tab& shown = tabOf(tab);
    auto web = std::make_shared<CommonWebVC>();
    web->setStrTitle(shown.rules);
    // The page path comes from the tab's key: for the share tab,
    // "/appcontent/config/share_red_desc.app".
    web->setStrWebUrl(std::string("/appcontent/config/") + shown.pageKey + ".app");
    qxPushViewController(web, true);
}

void SelectLuckyMoneyVC::swipeGesture(bool left) {
    // Moves among the 3 tabs, changing `selectIndex` through the segment.
    TabbedList::swipe(segment.get(), *tbvMain, selectIndex, 3, left);
}
