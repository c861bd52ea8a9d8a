/*
 * Runs the single-envelope chooser. setUpView builds the rules button and the list and starts the
 * pull-down, whose refresh calls setUpDataSource to load the usable envelopes. The link row at the
 * end swaps in the unusable list through lookUnuseLuckyBag. isUnuse and arrDataSource together
 * decide each row's count, cell and height, and whether a tap chooses. Both loads go through
 * envelopes_, and the chosen record, or the empty choice from the back button, reaches the caller
 * through actionBlock1.
 */
#include "LuckMoneyVC.h"

#include "BenRequest.h"
#include "CommonWebVC.h"
#include "LoadStrips.h"
#include "LookUnuseLuckyBagCell.h"
#include "LuckMoneyCell.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"

void LuckMoneyVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void LuckMoneyVC::setUpView() {
    const double w = ui::Screen::main().width;
    const double h = ui::Screen::main().height;
    setTitle("红包");
    baseSetup(BackButtonPop);
    isUnuse = false;
    arrDataSource.clear();
    std::weak_ptr<LuckMoneyVC> weak = weakSelf<LuckMoneyVC>();

    btnRules = UIKitFactory::createButtonWithFrame({15, 8, w - 30, 36}, "红包使用说明", "", "",
                                                   gfx::Font::systemFont(16), theme::kBrandBlue,
                                                   gfx::Color::white(), view());
    btnRules->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClick();
        },
        ui::TouchUpInside);

    const double top = btnRules->frame().maxY() + 5;
    tbvMain = std::make_shared<ui::TableView>(gfx::Rect{0, top, w, h - 64 - top}, ui::TableViewStyle::Plain);
    tbvMain->setBackgroundColor(theme::kBackground);
    tbvMain->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvMain->dataSource = weakSelf<LuckMoneyVC>();
    tbvMain->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(weakSelf<LuckMoneyVC>().lock()));
    view()->addSubview(tbvMain);
    refreshHeader = LoadStrips::header(tbvMain, [weak] {
        if (auto self = weak.lock()) self->setUpDataSource();
    });
    // Starting the refresh runs the header's block, and that block makes the first load.
    refreshHeader->beginRefreshing();
}

void LuckMoneyVC::setUpDataSource() {
    isUnuse = false;
    arrDataSource.clear();
    // Clearing before the request leaves only the link row on screen while the usable list loads.
    tbvMain->reloadData();
    base::Value dict{{"borrowEid", borrowEid}, {"minMoney", minMoney}, {"rel", "useRed"}};
    // The replies hold the controller strongly, so it stays alive until its load answers.
    auto self = std::static_pointer_cast<LuckMoneyVC>(sharedController());
    BenRequest(envelopes_.ask())
        .getRedListDict(
            dict,
            // The result's "detailList" comes as the request's one list: every element a row.
            [self](base::Value&, std::vector<base::RecordList>& lists) {
                self->arrDataSource = std::move(lists.front());
                self->refreshHeader->endRefreshing();
                self->tbvMain->reloadData();
            },
            [self](int64_t code, const std::string& message) {
                self->showFailure(code, message);
                self->refreshHeader->endRefreshing();
            });
}

void LuckMoneyVC::lookUnuseLuckyBag() {
    // The unusable list is asked for by its state alone: no product, no amount.
    base::Value dict{{"rel", "usedRed"}};
    auto self = std::static_pointer_cast<LuckMoneyVC>(sharedController());
    BenRequest(envelopes_.ask())
        .getunuseredListDict(
            dict,
            // The result's "detailList" comes as the request's one list: every element a row.
            [self](base::Value&, std::vector<base::RecordList>& lists) {
                // isUnuse is set only when the reply lands, so until then the emptied list still
                // shows the link row, and a failure leaves the list that way.
                self->isUnuse = true;
                self->arrDataSource = std::move(lists.front());
                self->tbvMain->reloadData();
            },
            [self](int64_t code, const std::string& message) { self->showFailure(code, message); });
    tbvMain->reloadData();
}

void LuckMoneyVC::btnClick() {
    auto web = std::make_shared<CommonWebVC>();
    web->setStrTitle("红包使用说明");
    web->setStrWebUrl("/appcontent/config/red_env_pro.app");
    qxPushViewController(web, true);
}

void LuckMoneyVC::popVC() {
    if (actionBlock1) actionBlock1(emptyChoice());
    SecondLevelViewController::popVC();
}

std::shared_ptr<ui::TableViewCell> LuckMoneyVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
    const size_t row = size_t(indexPath.row);
    // Rows past the records exist only while isUnuse is false, because numberOfRowsInSection adds
    // one, so this is the link row: with three envelopes it is row 3.
    if (row >= arrDataSource.size()) {
        auto cell = LookUnuseLuckyBagCell::lookUnuseLuckyBagCellWithTableView(tableView);
        cell->configCellWithTitle("查看不可用红包");
        std::weak_ptr<LuckMoneyVC> weak = weakSelf<LuckMoneyVC>();
        // The block holds the screen weakly, since the table that keeps the cell is owned by the
        // screen.
        cell->actionBlock = [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->arrDataSource.clear();
            self->tbvMain->reloadData();
            self->lookUnuseLuckyBag();
        };
        return cell;
    }
    auto cell = LuckMoneyCell::luckyMoneyCellWithTableView(tableView);
    // Unusable records are filled with kind -1 and isOutdate false, so configRedMoneyCellWithDict
    // chooses their look by status; usable ones take the share-offer form.
    if (isUnuse)
        cell->configRedMoneyCellWithDict(arrDataSource.fields(row, LuckMoneyCell::kFields), false, -1);
    else
        cell->configCellWithDict(arrDataSource.fields(row, LuckMoneyCell::kFields));
    return cell;
}

double LuckMoneyVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (size_t(indexPath.row) >= arrDataSource.size()) return 60;
    // Cards scale with the screen: 120 points on a 320-wide screen and 140.625 on a 375-wide one,
    // while the link row is 60.
    return ui::Screen::main().width * 120 / 320;
}

void LuckMoneyVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const size_t row = size_t(indexPath.row);
    // Taps on unusable records or on the link row, and any tap while no callback is set, are
    // ignored.
    if (isUnuse || row >= arrDataSource.size() || !actionBlock1) return;
    const base::Value record = arrDataSource[row];
    actionBlock1(record);
    // Leaves without the back button's empty choice.
    SecondLevelViewController::popVC();
}
