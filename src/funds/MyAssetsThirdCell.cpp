/*
 * A three-figure balance row whose captions are written once in the constructor, one column each,
 * aligned left, centre and right. Under them sit an empty 10-point note label and a bottom rule.
 * configCellWithDic fills the available, unavailable and accumulated-income amounts through
 * AssetsMoney::money, the same way for any row.
 */
#include "MyAssetsThirdCell.h"

#include "AssetsMoney.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

MyAssetsThirdCell::MyAssetsThirdCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    const double w = ui::Screen::main().width;
    // On a 375-point screen each column is 115 wide, at x 15, 130 and 245.
    const double column = (w - 30) / 3;
    auto content = contentView();
    backgroundColor = gfx::Color::white();
    const char* captions[] = {"可用余额(元)", "冻结总额(元)", "累计收益(元)"};
    const gfx::TextAlignment alignments[] = {gfx::TextAlignment::Left, gfx::TextAlignment::Center,
                                             gfx::TextAlignment::Right};
    // The loop fills these by column, and the assignments below bind column 0 to the balance, 1 to
    // the frozen total and 2 to the accumulated income; reordering the captions requires
    // reordering these too.
    std::shared_ptr<ui::Label> values[3];
    for (int i = 0; i < 3; ++i) {
        const double x = 15 + i * column;
        UIKitFactory::createLabelWithFrame(gfx::Rect{x, 17, column, 16}, captions[i],
                                           gfx::Font::systemFont(12), theme::kTextLight, alignments[i],
                                           content);
        values[i] = UIKitFactory::createLabelWithFrame(gfx::Rect{x, 39, column, 22}, "0.00",
                                                       gfx::Font::systemFont(16), theme::kTextDark,
                                                       alignments[i], content);
    }
    lblAllowBalance = values[0];
    lblFreezeTotal = values[1];
    lblAccumulateProfit = values[2];
    // A 10-point line under the figures that starts empty.
    lblInterestMark =
        UIKitFactory::createLabelWithFrame(gfx::Rect{15, 60, w - 30, 14}, "", gfx::Font::systemFont(10),
                                           theme::kTextLight, gfx::TextAlignment::Left, content);
    // A full-width rule in the last half point of the 78-point row.
    UIKitFactory::createViewWithFrame(gfx::Rect{0, 77.5, w, 0.5}, theme::kLine, content);
}

std::shared_ptr<MyAssetsThirdCell>
MyAssetsThirdCell::getMyAssetsThirdCellWithTable(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<MyAssetsThirdCell>(kReuseIdentifier);
    if (!cell) cell = std::make_shared<MyAssetsThirdCell>();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

// The index path is ignored, so every row of this type shows the same three reply fields.
void MyAssetsThirdCell::configCellWithDic(const base::Value& dic, const ui::IndexPath&) {
    lblAllowBalance->setText(AssetsMoney::money(dic, "availableMoney"));
    lblFreezeTotal->setText(AssetsMoney::money(dic, "unavailableMoney"));
    lblAccumulateProfit->setText(AssetsMoney::money(dic, "accumulatedIncome"));
}
