/*
 * Builds the My page's header for a logged-out user: a brand-blue band of the logged-in header's
 * height, a round placeholder avatar, and a white "点击登录" button, placed side by side and centred
 * as a pair. Cells are reused through the table's queue under kReuseIdentifier. A tap on the
 * button only runs actionBlock, which the table's owner sets on every dequeue.
 */
#include "MyUnLoginHeadCell.h"

#include "AccountImages.h"
#include "MyHeadCell.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

MyUnLoginHeadCell::MyUnLoginHeadCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    const double w = ui::Screen::main().width;
    auto content = contentView();
    const gfx::Color blue = theme::kBrandBlue;
    backgroundColor = blue;
    UIKitFactory::createViewWithFrame(gfx::Rect{0, 0, w, MyHeadCell::kHeight}, blue, content);
    // The avatar and the button side by side, centred together.
    const double left = (w - (35 + 10 + 66)) / 2;
    imvHead = UIKitFactory::createImageViewWithFrame(gfx::Rect{left, 48, 35, 35}, "", content);
    imvHead->setImage(AccountImages::named("myDefaultHead"));
    // Half of the 35-point side, with clipping on, rounds the avatar into a circle.
    imvHead->layer.cornerRadius = 17.5;
    imvHead->setClipsToBounds(true);
    btnLogin = UIKitFactory::createButtonWithFrame(gfx::Rect{left + 45, 54, 66, 22}, "点击登录", "", "",
                                                   gfx::Font::systemFont(15), theme::kTextDark,
                                                   gfx::Color::white(), content);
    btnLogin->layer.cornerRadius = 5;
    btnLogin->setClipsToBounds(true);
    btnLogin->addAction([this](ui::Control&) { btnClickLogin(); }, ui::TouchUpInside);
}

std::shared_ptr<MyUnLoginHeadCell>
MyUnLoginHeadCell::getMyUnLoginHeadCellWithTable(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<MyUnLoginHeadCell>(kReuseIdentifier);
    if (!cell) cell = std::make_shared<MyUnLoginHeadCell>();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void MyUnLoginHeadCell::btnClickLogin() {
    // With no actionBlock set, the tap does nothing.
    if (actionBlock) actionBlock();
}
