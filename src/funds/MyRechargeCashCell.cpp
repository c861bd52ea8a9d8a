/*
 * Builds the My page's row of two buttons, "充值" and "提现", side by side with a thin divider between
 * them. Each tap goes through btnClickCash to actionBlock with its Action. Cells come from the
 * table's reuse queue by kReuseIdentifier, and a new one is made only when none is free.
 */
#include "MyRechargeCashCell.h"

#include "MyListCell.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

MyRechargeCashCell::MyRechargeCashCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    const double w = ui::Screen::main().width;
    const double h = MyListCell::kHeight;
    auto content = contentView();
    backgroundColor = gfx::Color::white();
    // Each button spans half the screen width and the row's full MyListCell::kHeight, with its
    // title inset 10 points from its image. The lambda captures `action` by value, so each button
    // reports its own Action.
    auto make = [&](double x, const char* title, const char* image, Action action) {
        auto button = UIKitFactory::createButtonWithFrame(gfx::Rect{x, 0, w / 2, h}, title, image, "",
                                                          gfx::Font::systemFont(15), theme::kTextDark,
                                                          gfx::Color::white(), content);
        button->titleEdgeInsets = gfx::EdgeInsets{0, 10, 0, 0};
        button->addAction([this, action](ui::Control&) { btnClickCash(action); }, ui::TouchUpInside);
        return button;
    };
    btnLeft = make(0, "充值", "myListRecharge", Action::Recharge);
    btnRight = make(w / 2, "提现", "myListCash", Action::Cash);
    // The divider is 0.5 points wide and centred on the midline (w/2 - 0.25), starting 10 points
    // below the top and ending 10 points above the bottom.
    vLine =
        UIKitFactory::createViewWithFrame(gfx::Rect{w / 2 - 0.25, 10, 0.5, h - 20}, theme::kLine, content);
}

std::shared_ptr<MyRechargeCashCell>
MyRechargeCashCell::getMyRechargeCashCellWithTable(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<MyRechargeCashCell>(kReuseIdentifier);
    if (!cell) cell = std::make_shared<MyRechargeCashCell>();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void MyRechargeCashCell::btnClickCash(Action action) {
    // With no actionBlock set, a tap does nothing.
    if (actionBlock) actionBlock(action);
}
