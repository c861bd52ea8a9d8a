/*
 * Builds and fills a head row with two bands. The upper band shows the avatar, account name,
 * masked phone and a more-arrow. The lower band shows the total and three equal columns for
 * balance, income and red-packet total, all starting at "0.00". Two transparent buttons over the
 * bands report taps through btnClick to actionBlock, and setMyHeadCellWith copies the "userIndex"
 * record into the labels.
 */
#include "MyHeadCell.h"

#include "AccountImages.h"
#include "AccountRecord.h"
#include "QXTools/Category/Calculate.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "UserAvatar.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

MyHeadCell::MyHeadCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    const double w = ui::Screen::main().width;
    auto content = contentView();
    backgroundColor = gfx::Color::white();
    imvHead = UIKitFactory::createImageViewWithFrame(gfx::Rect{kSideInset, 7, 35, 35}, "", content);
    // A radius of half the 35-point side turns the avatar into a circle, and clipping keeps the
    // image inside it.
    imvHead->layer.cornerRadius = 17.5;
    imvHead->setClipsToBounds(true);
    imvHead->setImage(AccountImages::named("myDefaultHead"));
    lblAccount =
        UIKitFactory::createLabelWithFrame(gfx::Rect{65, 7, w - 110, 19}, "", gfx::Font::systemFont(15),
                                           theme::kTextDark, gfx::TextAlignment::Left, content);
    lblPhone =
        UIKitFactory::createLabelWithFrame(gfx::Rect{65, 27, w - 110, 16}, "", gfx::Font::systemFont(12),
                                           theme::kTextMid, gfx::TextAlignment::Left, content);
    // The arrow is centred vertically in the upper band: its 14-point height is taken from
    // kUpperHeight and the remainder is halved.
    UIKitFactory::createImageViewWithFrame(gfx::Rect{w - kSideInset - 7.5, (kUpperHeight - 14) / 2, 7.5, 14},
                                           "icon_more", content);
    UIKitFactory::createViewWithFrame(gfx::Rect{0, kUpperHeight - 0.5, w, 0.5}, theme::kLine, content);

    auto title = [&](const gfx::Rect& frame, const char* text, gfx::TextAlignment alignment) {
        return UIKitFactory::createLabelWithFrame(frame, text, gfx::Font::systemFont(12), theme::kTextLight,
                                                  alignment, content);
    };
    auto value = [&](const gfx::Rect& frame, double size, gfx::TextAlignment alignment) {
        return UIKitFactory::createLabelWithFrame(frame, "0.00", gfx::Font::systemFont(size),
                                                  theme::kBrandBlue, alignment, content);
    };
    lblTotalTitle = title(gfx::Rect{kSideInset, 55, w - 60, 15}, "账户总额(元)", gfx::TextAlignment::Left);
    lblTotalValues = value(gfx::Rect{kSideInset, 70, w - 60, 22}, 18, gfx::TextAlignment::Left);
    UIKitFactory::createImageViewWithFrame(gfx::Rect{w - kSideInset - 7.5, 66, 7.5, 14}, "icon_more",
                                           content);
    // The width between the two side insets is split into three. Left, centre and right alignment
    // put the outer columns' texts against the insets and the middle text in the centre.
    const double column = (w - 2 * kSideInset) / 3;
    lblBalanceTitle = title(gfx::Rect{kSideInset, 94, column, 15}, "账户余额(元)", gfx::TextAlignment::Left);
    lblBalanceValues = value(gfx::Rect{kSideInset, 108, column, 19}, 16, gfx::TextAlignment::Left);
    lblProfitTitle =
        title(gfx::Rect{kSideInset + column, 94, column, 15}, "累计收益(元)", gfx::TextAlignment::Center);
    lblProfitValues = value(gfx::Rect{kSideInset + column, 108, column, 19}, 16, gfx::TextAlignment::Center);
    lblExistingAssetsTitle =
        title(gfx::Rect{kSideInset + 2 * column, 94, column, 15}, "红包总额(元)", gfx::TextAlignment::Right);
    lblExistingAssetsValues =
        value(gfx::Rect{kSideInset + 2 * column, 108, column, 19}, 16, gfx::TextAlignment::Right);
    UIKitFactory::createViewWithFrame(gfx::Rect{0, kHeight - 0.5, w, 0.5}, theme::kLine, content);

    auto clear = gfx::Color::clear();
    // These buttons are added after every label, so they sit above the labels and take the taps on
    // each band. Their clear colours leave the labels visible.
    btnInformation = UIKitFactory::createButtonWithFrame(gfx::Rect{0, 0, w, kUpperHeight}, "", "", "",
                                                         gfx::Font::systemFont(15), clear, clear, content);
    btnAsset = UIKitFactory::createButtonWithFrame(gfx::Rect{0, kUpperHeight, w, kHeight - kUpperHeight}, "",
                                                   "", "", gfx::Font::systemFont(15), clear, clear, content);
    btnInformation->addAction([this](ui::Control&) { btnClick(Action::Information); }, ui::TouchUpInside);
    btnAsset->addAction([this](ui::Control&) { btnClick(Action::Assets); }, ui::TouchUpInside);
}

std::shared_ptr<MyHeadCell> MyHeadCell::getMyHeadCellWithTable(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<MyHeadCell>(kReuseIdentifier);
    if (!cell) cell = std::make_shared<MyHeadCell>();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

std::string MyHeadCell::maskedPhone(const std::string& phone) {
    // Lengths count UTF-16 units. An 11-digit phone such as 13812345678 keeps its first three
    // characters and everything from position 7, which gives 138****5678. Anything shorter than 9
    // is shown whole.
    if (base::utf16::length(phone) < 9) return phone;
    return base::utf16::substringTo(phone, 3) + "****" + base::utf16::substringFrom(phone, 7);
}

std::string MyHeadCell::figure(const base::Value& userIndex, const std::string& key) {
    // Reads the key's exact text and lets Calculate format it as a currency string.
    return Calculate::stringToFormatCurrencyString(AccountRecord::exactText(userIndex, key));
}

void MyHeadCell::setMyHeadCellWith(const base::Value& dic, const ui::IndexPath&) {
    // Every value comes from the nested "userIndex" dictionary, not from the top level of dic.
    const base::Value& index = base::entry(dic, "userIndex");
    imvHead->setImageWithURL(UserAvatar::address(AccountRecord::exactText(index, "avatarImg")),
                             AccountImages::named("myDefaultHead"));
    // The account name is followed by the fixed suffix "个人信息".
    lblAccount->setText(AccountRecord::exactText(index, "userAccount") + "个人信息");
    lblPhone->setText(maskedPhone(AccountRecord::exactText(index, "userPhone")));
    lblTotalValues->setText(figure(index, "allMoney"));
    lblBalanceValues->setText(figure(index, "accountMoney"));
    lblProfitValues->setText(figure(index, "allGet"));
    lblExistingAssetsValues->setText(figure(index, "totalRedMoney"));
}

void MyHeadCell::btnClick(Action action) {
    // If actionBlock is not set, taps do nothing.
    if (actionBlock) actionBlock(action);
}
