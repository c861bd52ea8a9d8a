/*
 * Shows the assets detail as a two-section table. Its rows are fixed descriptions built in
 * setUpDataSource, and its figures come from one money-detail reply. viewDidLoad builds the rows,
 * then the table, then sends the request, and registers a callback through
 * reloadsAfterUnknownOutcomes that sends the request again. Each row's "typeCell" picks the cell
 * class, "rowHeight" the height and "title" the captions. The one reply in dicData then fills
 * every cell, and each cell uses the row index to choose its fields.
 */
#include "MyAssetsDetailVC.h"

#include "AccountRequest.h"
#include "MyAssetsFourCell.h"
#include "MyAssetsSecondCell.h"
#include "MyAssetsThirdCell.h"
#include "MyAssetsTopCell.h"
#include "Theme.h"
#include "base/Log.h"
#include "ui/Screen.h"

namespace {

// Packs one row description. For example, ("MyAssetsSecondCell", "54", {"a", "b"}) gives typeCell
// "MyAssetsSecondCell", rowHeight "54" and title ["a", "b"]. The height stays a string and is
// parsed in heightForRowAtIndexPath.
base::Value assetsRow(const char* typeCell, const char* rowHeight,
                      std::initializer_list<const char*> titles) {
    base::Value captions = base::Value::array();
    for (const char* t : titles)
        captions.push_back(t);
    return base::Value{{"typeCell", typeCell}, {"rowHeight", rowHeight}, {"title", captions}};
}

} // namespace

void MyAssetsDetailVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    // The order matters: arrData must exist before the table asks for counts, and tbvAssets must
    // exist before a reply calls reloadData on it.
    setUpDataSource();
    setUpView();
    requestMoneyDetail();
    // A weak capture, so the registered callback does not keep the controller alive.
    reloadsAfterUnknownOutcomes([weak = weakSelf<MyAssetsDetailVC>()] {
        if (auto self = weak.lock()) self->requestMoneyDetail();
    });
}

void MyAssetsDetailVC::setUpDataSource() {
    // Section 0 holds four rows and section 1 holds two. The cells choose reply fields by row
    // index (second-type rows 1 and 2, four-type row 0 versus any other row), so moving a row
    // changes the figures it shows.
    arrData = {
        {
            assetsRow("MyAssetsTopCell", "50", {}),
            assetsRow("MyAssetsSecondCell", "54", {"体验金(元)", "体验金收益(元)"}),
            assetsRow("MyAssetsSecondCell", "54", {"总利息(元)", "累计收益(元)"}),
            // The third value is the accumulated income, and its caption says so.
            assetsRow("MyAssetsThirdCell", "78", {"可用余额(元)", "冻结总额(元)", "累计收益(元)"}),
        },
        {
            assetsRow("MyAssetsFourCell", "120",
                      {"待收总额(元)", "待收利息(元)", "最近待收金额(元)", "最近待收时间", "收款中的项目"}),
            assetsRow("MyAssetsFourCell", "120",
                      {"待还总额(元)", "待还利息(元)", "最近待还金额(元)", "最近待还时间", "还款中的项目"}),
        },
    };
}

void MyAssetsDetailVC::setUpView() {
    setTitle("资产明细");
    baseSetup(BackButtonPop);
    const auto& screen = ui::Screen::main();
    tbvAssets = std::make_shared<ui::TableView>(gfx::Rect{0, 0, screen.width, screen.height - 64},
                                                ui::TableViewStyle::Plain);
    tbvAssets->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvAssets->setBackgroundColor(theme::kFormBackground);
    // The casts rely on the controller already being owned by a shared_ptr, because
    // shared_from_this requires that.
    tbvAssets->dataSource = std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this());
    tbvAssets->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    view()->addSubview(tbvAssets);
}

void MyAssetsDetailVC::requestMoneyDetail() {
    // The indicator is hidden in both callbacks, so a failure does not leave it spinning.
    showLoading("");
    auto self = std::static_pointer_cast<MyAssetsDetailVC>(sharedController());
    AccountRequest(moneyDetail_.ask())
        .getMoneyDetailWithDict(
            base::Value::object(),
            [self](const base::Value& result) {
                self->hideLoading();
                // The whole reply is kept, and reloadData redraws every cell from it.
                self->dicData = result;
                self->tbvAssets->reloadData();
            },
            [self](int64_t code, const std::string& message) {
                self->hideLoading();
                self->showFailure(code, message);
            });
}

int MyAssetsDetailVC::numberOfRowsInSection(ui::TableView&, int section) {
    // A negative or out-of-range section reports no rows.
    return section >= 0 && size_t(section) < arrData.size() ? int(arrData[size_t(section)].size()) : 0;
}

const base::Value& MyAssetsDetailVC::rowAt(const ui::IndexPath& indexPath) const {
    // A shared empty object is returned for any index outside arrData, so callers always get a
    // value to read from instead of an invalid reference.
    static const base::Value kNoRow = base::Value::object();
    if (indexPath.section < 0 || size_t(indexPath.section) >= arrData.size()) return kNoRow;
    const auto& rows = arrData[size_t(indexPath.section)];
    if (indexPath.row < 0 || size_t(indexPath.row) >= rows.size()) return kNoRow;
    return rows[size_t(indexPath.row)];
}

double MyAssetsDetailVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // "rowHeight" is parsed from its string, so "120" gives 120.
    return base::doubleValue(rowAt(indexPath), "rowHeight");
}

std::shared_ptr<ui::TableViewCell> MyAssetsDetailVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
    const base::Value& values = rowAt(indexPath);
    const std::string type = base::text(values, "typeCell");
    base::Log::line(type);
    if (type == "MyAssetsTopCell") {
        auto cell = MyAssetsTopCell::getMyListCellWithTable(tableView);
        cell->setConfigMyAssetsTopCellWith(values, indexPath);
        cell->configCellWithDic(dicData, indexPath);
        return cell;
    }
    if (type == "MyAssetsSecondCell") {
        auto cell = MyAssetsSecondCell::getMyAssetsSecondCellWithTable(tableView);
        cell->setConfigMyAssetsSecondCellWith(values, indexPath);
        cell->configCellWithDic(dicData, indexPath);
        return cell;
    }
    if (type == "MyAssetsThirdCell") {
        auto cell = MyAssetsThirdCell::getMyAssetsThirdCellWithTable(tableView);
        cell->setConfigMyAssetsThirdCellWith(values, indexPath);
        cell->configCellWithDic(dicData, indexPath);
        return cell;
    }
    // Any type not matched above, including the empty type of an out-of-range row, falls through
    // to MyAssetsFourCell.
    auto cell = MyAssetsFourCell::getMyAssetsFourCellWithTable(tableView);
    cell->setConfigMyAssetsFourCellWith(values, indexPath);
    cell->configCellWithDic(dicData, indexPath);
    return cell;
}
