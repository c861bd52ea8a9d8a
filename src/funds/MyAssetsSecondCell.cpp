/*
 * A two-column figure row. The constructor builds a caption label and a value label in each half
 * of the screen, with a vertical divider between the halves. setConfigMyAssetsSecondCellWith sets
 * the captions from the row's "title". configCellWithDic fills the values by row index: row 1
 * shows experience money and "rateMoney", row 2 shows "allInterest" and "accumulatedIncome".
 */
#include "MyAssetsSecondCell.h"

#include "AssetsMoney.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "base/Log.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

MyAssetsSecondCell::MyAssetsSecondCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    const double w = ui::Screen::main().width;
    const double half = w / 2;
    auto content = contentView();
    backgroundColor = gfx::Color::white();
    auto caption = [&](double x) {
        // Labels sit 15 points inside their half and are half minus 30 wide: on a 375-point screen
        // they are 157.5 wide, at x 15 and 202.5.
        return UIKitFactory::createLabelWithFrame(gfx::Rect{x + 15, 8, half - 30, 16}, "",
                                                  gfx::Font::systemFont(12), theme::kTextLight,
                                                  gfx::TextAlignment::Left, content);
    };
    auto value = [&](double x) {
        return UIKitFactory::createLabelWithFrame(gfx::Rect{x + 15, 26, half - 30, 20}, "0.00",
                                                  gfx::Font::systemFont(16), theme::kTextDark,
                                                  gfx::TextAlignment::Left, content);
    };
    lblExperienceMoneyTitle = caption(0);
    lblExperienceMoney = value(0);
    lblExperienceProfitTitle = caption(half);
    lbllblExperienceProfit = value(half);
    UIKitFactory::createViewWithFrame(gfx::Rect{half, 10, 0.5, 34}, theme::kLine, content);
    // The bottom rule starts 15 in and runs to the right edge.
    UIKitFactory::createViewWithFrame(gfx::Rect{15, 53.5, w - 15, 0.5}, theme::kLine, content);
}

std::shared_ptr<MyAssetsSecondCell>
MyAssetsSecondCell::getMyAssetsSecondCellWithTable(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<MyAssetsSecondCell>(kReuseIdentifier);
    if (!cell) cell = std::make_shared<MyAssetsSecondCell>();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void MyAssetsSecondCell::setConfigMyAssetsSecondCellWith(const base::Value& row, const ui::IndexPath&) {
    const base::Value& titles = base::entry(row, "title");
    // A missing or short "title" leaves the caption empty.
    lblExperienceMoneyTitle->setText(titles.is_array() && titles.size() > 0 ? base::text(titles[0]) : "");
    lblExperienceProfitTitle->setText(titles.is_array() && titles.size() > 1 ? base::text(titles[1]) : "");
}

void MyAssetsSecondCell::configCellWithDic(const base::Value& dic, const ui::IndexPath& indexPath) {
    // Logs the reply's type of "useExperienceMoney" each time a cell is configured.
    base::Log::line("kind ***" + std::string(base::entry(dic, "useExperienceMoney").type_name()));
    if (indexPath.row == 1) {
        // Experience money is shown only when "experienceMoneyStatus" is "0" and
        // "useExperienceMoney" is "1". A status of "1" shows "0.00" whatever "experienceMoney"
        // holds, while the income is shown either way.
        const bool inUse =
            base::text(dic, "experienceMoneyStatus") == "0" && base::text(dic, "useExperienceMoney") == "1";
        lblExperienceMoney->setText(inUse ? AssetsMoney::money(dic, "experienceMoney") : "0.00");
        lbllblExperienceProfit->setText(AssetsMoney::money(dic, "rateMoney"));
    } else if (indexPath.row == 2) {
        lblExperienceMoney->setText(AssetsMoney::money(dic, "allInterest"));
        lbllblExperienceProfit->setText(AssetsMoney::money(dic, "accumulatedIncome"));
    }
}
