/*
 * Builds the avatar row once and places its pictures on each layout pass. The constructor makes
 * the title, round avatar and arrow, the table helper adds the separator on new cells, and
 * configCellWithImage loads the avatar from the row's path.
 */
#include "MyInfoCell.h"

#include "AppImages.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "UserAvatar.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

MyInfoCell::MyInfoCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    auto content = contentView();
    backgroundColor = gfx::Color::white();
    lblTitle = UIKitFactory::createLabelWithFrame(gfx::Rect{kSideInset, 0, 100, kRowHeight}, "头像",
                                                  gfx::Font::systemFont(15), theme::kTextDark,
                                                  gfx::TextAlignment::Left, content);
    imvIcon = UIKitFactory::createImageViewWithFrame(gfx::Rect{0, 0, kIconSize, kIconSize}, "", content);
    // A radius of half the 35-point side turns the square into a circle, and clipping crops the
    // picture to it.
    imvIcon->layer.cornerRadius = kIconSize / 2;
    imvIcon->setClipsToBounds(true);
    imvJump = UIKitFactory::createImageViewWithFrame(gfx::Rect{}, "", content);
    imvJump->setImage(AppImages::named("arrowRight"));
}

std::shared_ptr<MyInfoCell> MyInfoCell::myInfoCellWithTableView(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<MyInfoCell>(kReuseIdentifier);
    if (!cell) {
        cell = std::make_shared<MyInfoCell>();
        cell->createView();
    }
    // Set on every dequeue, reused cells included.
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void MyInfoCell::createView() {
    // Returns early once the line exists, so a second call adds no second line.
    if (vLine) return;
    // The line sits on the row's last point, inset 10 on each side.
    vLine = UIKitFactory::createViewWithFrame(gfx::Rect{10, kRowHeight - 1, ui::Screen::main().width - 20, 1},
                                              theme::kLine, contentView());
}

void MyInfoCell::configCellWithImage(const std::shared_ptr<gfx::Image>& placeholder,
                                     const std::string& withImageServer) {
    // No address ("") keeps the placeholder and ends an earlier load still on its way.
    imvIcon->setImageWithURL(UserAvatar::address(withImageServer), placeholder);
}

void MyInfoCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // Frames come from the cell's own bounds, so the arrow stays kSideInset from the right edge
    // and the avatar ends 8 points before the arrow, both centred in the row.
    const double width = bounds().width();
    imvJump->setFrame(gfx::Rect{width - kSideInset - kArrowWidth, (kRowHeight - kArrowHeight) / 2,
                                kArrowWidth, kArrowHeight});
    imvIcon->setFrame(
        gfx::Rect{imvJump->frame().x() - 8 - kIconSize, (kRowHeight - kIconSize) / 2, kIconSize, kIconSize});
}
