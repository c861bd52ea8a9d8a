/*
 * Lays out a 120-point block: two large blue figures over a divider, then three smaller figures,
 * each under its own caption label. setConfigMyAssetsFourCellWith fills the captions from the row
 * description. configCellWithDic fills the values from the money reply, and its row index selects
 * the collection keys (row 0) or the repayment keys (any other row). Amounts go through
 * AssetsMoney::money; the date and the project count are shown as plain text.
 */
#include "MyAssetsFourCell.h"

#include "AssetsMoney.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

MyAssetsFourCell::MyAssetsFourCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    const double w = ui::Screen::main().width;
    auto content = contentView();
    backgroundColor = gfx::Color::white();
    // Captions start empty and take their text from the row's "title" later.
    auto caption = [&](const gfx::Rect& frame, gfx::TextAlignment alignment) {
        return UIKitFactory::createLabelWithFrame(frame, "", gfx::Font::systemFont(12), theme::kTextLight,
                                                  alignment, content);
    };
    auto value = [&](const gfx::Rect& frame, double size, gfx::Color color, gfx::TextAlignment alignment,
                     const char* text) {
        return UIKitFactory::createLabelWithFrame(frame, text, gfx::Font::systemFont(size), color, alignment,
                                                  content);
    };
    const auto left = gfx::TextAlignment::Left;
    const auto center = gfx::TextAlignment::Center;
    const auto right = gfx::TextAlignment::Right;
    const gfx::Color blue = theme::kBrandBlue;
    const gfx::Color ink = theme::kTextDark;
    // Two halves inside 15-point margins: on a 375-point screen each is 172.5 wide, and the right
    // pair starts at 187.5, right-aligned.
    const double half = (w - 30) / 2;
    lblDueInTotalTitle = caption({15, 12, half, 16}, left);
    lblDueInTotal = value({15, 30, half, 22}, 18, blue, left, "0.00");
    lblDueInProfitTitle = caption({15 + half, 12, half, 16}, right);
    lblDueInProfit = value({15 + half, 30, half, 22}, 18, blue, right, "0.00");
    // Separates the two large figures from the three-column band below.
    UIKitFactory::createViewWithFrame(gfx::Rect{15, 62, w - 30, 0.5}, theme::kLine, content);
    // Three columns on a 375-point screen are 115 wide each, at x 15, 130 and 245.
    const double column = (w - 30) / 3;
    lblRecebtlyDueInMoneyTitle = caption({15, 72, column, 16}, left);
    lblRecebtlyDueInMoney = value({15, 90, column, 20}, 15, ink, left, "0.00");
    lblRecentlyDueInDateTitle = caption({15 + column, 72, column, 16}, center);
    lblRecentlyDueInDate = value({15 + column, 90, column, 20}, 15, ink, center, "");
    lblPayeeProjectTitle = caption({15 + 2 * column, 72, column, 16}, right);
    lblPayeeProject = value({15 + 2 * column, 90, column, 20}, 15, ink, right, "");
    // A full-width rule in the last half point of the 120-point row.
    UIKitFactory::createViewWithFrame(gfx::Rect{0, 119.5, w, 0.5}, theme::kLine, content);
}

std::shared_ptr<MyAssetsFourCell> MyAssetsFourCell::getMyAssetsFourCellWithTable(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<MyAssetsFourCell>(kReuseIdentifier);
    if (!cell) cell = std::make_shared<MyAssetsFourCell>();
    // Set on every returned cell, reused or new.
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void MyAssetsFourCell::setConfigMyAssetsFourCellWith(const base::Value& row, const ui::IndexPath&) {
    const base::Value& titles = base::entry(row, "title");
    auto title = [&](size_t i) {
        // A missing, non-array or short "title" gives an empty caption instead of indexing past
        // the end.
        return titles.is_array() && titles.size() > i ? base::text(titles[i]) : "";
    };
    lblDueInTotalTitle->setText(title(0));
    lblDueInProfitTitle->setText(title(1));
    lblRecebtlyDueInMoneyTitle->setText(title(2));
    lblRecentlyDueInDateTitle->setText(title(3));
    lblPayeeProjectTitle->setText(title(4));
}

void MyAssetsFourCell::configCellWithDic(const base::Value& dic, const ui::IndexPath& indexPath) {
    // Only row 0 reads the collection keys; row 1, or any other row, reads the repayment keys.
    const bool collect = indexPath.row == 0;
    lblDueInTotal->setText(AssetsMoney::money(dic, collect ? "waitMoney" : "allRapayMoney"));
    lblDueInProfit->setText(AssetsMoney::money(dic, collect ? "waitRepossessedInterest" : "repayInterest"));
    lblRecebtlyDueInMoney->setText(AssetsMoney::money(dic, collect ? "latelyWaitMoney" : "repayMoney"));
    lblRecentlyDueInDate->setText(base::text(dic, collect ? "waitTime" : "repayTime"));
    lblPayeeProject->setText(base::text(dic, collect ? "repossessedCount" : "repayCount"));
}
