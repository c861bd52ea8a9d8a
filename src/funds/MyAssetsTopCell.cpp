/*
 * Builds and fills the total-assets row. The constructor lays out a caption, a right-aligned value
 * label that starts at "0.00", and a bottom hairline. The table gets cells through
 * getMyListCellWithTable and passes each one the assets dictionary through configCellWithDic.
 */
#include "MyAssetsTopCell.h"

#include "AssetsMoney.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

MyAssetsTopCell::MyAssetsTopCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    const double w = ui::Screen::main().width;
    auto content = contentView();
    backgroundColor = gfx::Color::white();
    UIKitFactory::createLabelWithFrame(gfx::Rect{15, 0, 120, 50}, "总资产(元)", gfx::Font::systemFont(15),
                                       theme::kTextDark, gfx::TextAlignment::Left, content);
    lblTotalAssets =
        UIKitFactory::createLabelWithFrame(gfx::Rect{135, 0, w - 150, 50}, "0.00", gfx::Font::systemFont(20),
                                           theme::kBrandBlue, gfx::TextAlignment::Right, content);
    // The half-point line starts at 49.5, so it covers the last half point of the 50-point label
    // height.
    UIKitFactory::createViewWithFrame(gfx::Rect{0, 49.5, w, 0.5}, theme::kLine, content);
}

std::shared_ptr<MyAssetsTopCell> MyAssetsTopCell::getMyListCellWithTable(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<MyAssetsTopCell>(kReuseIdentifier);
    if (!cell) cell = std::make_shared<MyAssetsTopCell>();
    // This is set on every call, so a dequeued cell ends up unselectable just like a new one.
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void MyAssetsTopCell::configCellWithDic(const base::Value& dic, const ui::IndexPath&) {
    lblTotalAssets->setText(AssetsMoney::money(dic, "allMoney"));
}
