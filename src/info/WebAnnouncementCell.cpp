/*
 * Lays out an announcement cell once, in its constructor, and fills its labels from a dictionary.
 * createCellUseTableView returns a dequeued cell or builds a new one, and setCellUseDictData
 * writes the five texts. The check button finds its cell by walking up the view tree and calls
 * btnCheckInfo, which runs infoBlock when it is set.
 */
#include "WebAnnouncementCell.h"

#include "BrevantoUITool.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

WebAnnouncementCell::WebAnnouncementCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    double width = ui::Screen::main().width;
    auto content = contentView();
    // Every label spans the screen less 15 points on each side, in the 15-point system font, left
    // aligned; only its y and height differ.
    auto label = [&](double y, double height) {
        return UIKitFactory::createLabelWithFrame(gfx::Rect{15, y, width - 30, height}, "",
                                                  gfx::Font::systemFont(15), theme::kTextDark,
                                                  gfx::TextAlignment::Left, content);
    };
    lblTitle = label(10, 20);
    lblTime = label(32, 20);
    lblCharge = label(44, 20);
    lblDescription = label(66, 45);
    lblReward = label(102, 45);
    BrevantoUITool::createSeparatorLineWithPosition({15, 125}, width - 30, content);
    btnCheck = UIKitFactory::createButtonWithFrame(gfx::Rect{15, 160, 70, 45}, "立即查看", "", "",
                                                   gfx::Font::systemFont(15), theme::kTextDark,
                                                   gfx::Color::clear(), content);
    btnCheck->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Left;
    // The button reaches its cell through its superviews, so it holds no pointer to the cell.
    btnCheck->addAction(
        [](ui::Control& sender) {
            for (auto v = sender.superview(); v; v = v->superview())
                if (auto cell = std::dynamic_pointer_cast<WebAnnouncementCell>(v))
                    return cell->btnCheckInfo();
        },
        ui::TouchUpInside);
    imvArrow = UIKitFactory::createImageViewWithFrame(gfx::Rect{width - 30, 160, 20, 45}, "arrow1", content);
    // The arrow image is centred in its 20 by 45 frame, level with the button.
    imvArrow->contentMode = ui::ContentMode::Center;
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    // Taps leave no highlight, and the cell starts unselected.
    setSelected(false);
}

std::shared_ptr<WebAnnouncementCell> WebAnnouncementCell::createCellUseTableView(ui::TableView& table) {
    if (auto cell = table.dequeueReusableCellAs<WebAnnouncementCell>(kReuseIdentifier)) return cell;
    return std::make_shared<WebAnnouncementCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
}

// The index path is not read.
void WebAnnouncementCell::setCellUseDictData(const base::Value& dict, const ui::IndexPath&) {
    lblTitle->setText(base::text(dict, "title"));
    lblTime->setText(base::text(dict, "time"));
    lblCharge->setText(base::text(dict, "charge"));
    lblDescription->setText(base::text(dict, "description"));
    lblReward->setText(base::text(dict, "reward"));
}

void WebAnnouncementCell::btnCheckInfo() {
    // An empty infoBlock makes the tap a no-op.
    if (infoBlock) infoBlock();
}
