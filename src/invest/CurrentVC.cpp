/*
 * Shows the demand product with fixed figures and acts as its own table's source and delegate.
 * setUpView builds the table, shorter than the view by the bottom bar's height. It gives the table
 * the blue head and a pull-down that ends at once, then places the bottom bar right under it.
 * Section 0 is the yield cell, whose bar choice reloads section 1. The bar's buttons push the
 * transfer-out and transfer-in forms.
 */
#include "CurrentVC.h"

#include "CurrentCell.h"
#include "HomeTransferOutVC.h"
#include "HomeTransferVC.h"
#include "LoadStrips.h"
#include "NormalCell.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"

namespace {
const gfx::Color kBarRed = gfx::Color::rgb(254, 68, 64);
constexpr double kBottomHeight = 49.5;
} // namespace

// Its bottom bar takes the tab bar's place: the tab bar hides however the screen is pushed.
CurrentVC::CurrentVC() {
    hidesBottomBarWhenPushed = true;
}

CurrentVC::~CurrentVC() {
    if (tbvMain) {
        // The table's source and delegate are cleared as the controller goes, so the table holds
        // no link to it afterwards.
        tbvMain->dataSource.reset();
        tbvMain->setDelegate(std::shared_ptr<ui::TableViewDelegate>());
    }
}

void CurrentVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void CurrentVC::setUpView() {
    setTitle("活期");
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().width;
    // With a 667-point view the table is 617.5 high and the bar fills 617.5 to 667.
    tbvMain = std::make_shared<ui::TableView>(gfx::Rect{0, 0, w, view()->height() - kBottomHeight},
                                              ui::TableViewStyle::Grouped);
    tbvMain->setBackgroundColor(gfx::Color::clear());
    tbvMain->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvMain->dataSource = weakSelf<CurrentVC>();
    tbvMain->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(weakSelf<CurrentVC>().lock()));
    tbvMain->setTableHeaderView(createHeaderView());
    view()->addSubview(tbvMain);
    std::weak_ptr<CurrentVC> weak = weakSelf<CurrentVC>();
    refreshHeader = LoadStrips::header(tbvMain, [weak] {
        if (auto self = weak.lock()) self->refreshDataSource();
    });
    // The bar is placed at the table's bottom edge, so the table must exist before
    // createBottomView runs.
    createBottomView();
}

std::shared_ptr<ui::View> CurrentVC::createHeaderView() {
    const double w = ui::Screen::main().width;
    // The head is 139 high: the income figure on top, then a 44-point band at y = 95 that ends
    // with the head. The band is split into two halves for the holding and the total.
    auto head = std::make_shared<ui::View>(gfx::Rect{0, 0, w, 139});
    head->setBackgroundColor(theme::kBrandBlue);
    auto white = [&](const gfx::Rect& frame, const std::string& text, double size,
                     const std::shared_ptr<ui::View>& in) {
        return UIKitFactory::createLabelWithFrame(frame, text, gfx::Font::systemFont(size),
                                                  gfx::Color::white(), gfx::TextAlignment::Center, in);
    };
    white({0, 20, w, 15}, "昨日活期收益(元)", 11, head);
    lblProfit = white({0, 40, w, 36}, "3.30", 30, head);
    auto band = UIKitFactory::createViewWithFrame({0, 95, w, 44}, theme::kBandBlue, head);
    white({0, 6, w / 2, 14}, "持有份额(元)", 9, band);
    lblHold = white({0, 22, w / 2, 16}, "10000.00", 12, band);
    white({w / 2, 6, w / 2, 14}, "累计收益(元)", 9, band);
    lblTotal = white({w / 2, 22, w / 2, 16}, "532.60", 12, band);
    return head;
}

void CurrentVC::createBottomView() {
    const double w = ui::Screen::main().width;
    auto bar = UIKitFactory::createViewWithFrame({0, tbvMain->frame().maxY(), w, kBottomHeight},
                                                 theme::kBackground, view());
    std::weak_ptr<CurrentVC> weak = weakSelf<CurrentVC>();
    // The two buttons, 42 high from y = 7.5, reach the bar's foot at 49.5. "转入" starts one point
    // right of the middle, leaving a one-point strip of the bar's colour between them.
    auto out = UIKitFactory::createButtonWithFrame(
        {0, 7.5, w / 2, 42}, "转出", "", "", gfx::Font::systemFont(15), kBarRed, gfx::Color::white(), bar);
    out->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->clickBtnTransferOut();
        },
        ui::TouchUpInside);
    auto in =
        UIKitFactory::createButtonWithFrame({w / 2 + 1, 7.5, w / 2 - 1, 42}, "转入", "", "",
                                            gfx::Font::systemFont(15), kBarRed, gfx::Color::white(), bar);
    in->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->clickBtnTransferIn();
        },
        ui::TouchUpInside);
}

void CurrentVC::clickBtnTransferOut() {
    qxPushViewController(std::make_shared<HomeTransferOutVC>(), true);
}

void CurrentVC::clickBtnTransferIn() {
    qxPushViewController(std::make_shared<HomeTransferVC>(), true);
}

void CurrentVC::refreshDataSource() {
    refreshHeader->endRefreshing();
}

std::shared_ptr<ui::TableViewCell> CurrentVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
    if (indexPath.section == 0) {
        auto cell = CurrentCell::getCurrentCellWithTable(tableView);
        std::weak_ptr<CurrentVC> weak = weakSelf<CurrentVC>();
        // The block is set on every call, so a reused cell always reports to this controller; a
        // bar choice reloads section 1 without animation.
        cell->actionBlock = [weak](int64_t) {
            if (auto self = weak.lock()) self->tbvMain->reloadSections({1}, ui::TableViewRowAnimation::None);
        };
        return cell;
    }
    // "更多详情": the demand product has no identifier for the more-information page, so the row
    // opens nothing.
    auto cell = NormalCell::generateCellWithTableView(tableView);
    cell->lblTitle->setText("更多详情");
    return cell;
}
