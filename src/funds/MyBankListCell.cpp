/*
 * Builds and fills one bound-card row. The constructor runs createView, which puts a bordered
 * white card inside the transparent cell and places the logo, bank name, fixed card kind and
 * number on it. setConfigMyBankListCellWith then copies a record's name, masked number and logo
 * address into those views.
 */
#include "MyBankListCell.h"

#include "AppImages.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "UserAvatar.h"
#include "base/Utf16.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

MyBankListCell::MyBankListCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    createView();
}

void MyBankListCell::createView() {
    const double w = ui::Screen::main().width;
    backgroundColor = gfx::Color::clear();
    contentView()->backgroundColor = gfx::Color::clear();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    vCard_ = UIKitFactory::createViewWithFrame(gfx::Rect{0, 7.5, w, kRowHeight - 15}, gfx::Color::white(),
                                               contentView());
    vCard_->layer.borderWidth = 0.5;
    vCard_->layer.borderColor = theme::kLine;
    imvBank = UIKitFactory::createImageViewWithFrame(gfx::Rect{15, 20, 50, 50}, "bank", vCard_);
    imvBank->contentMode = ui::ContentMode::ScaleAspectFit;
    lblBankName =
        UIKitFactory::createLabelWithFrame(gfx::Rect{80, 14, w - 95, 20}, "", gfx::Font::systemFont(16),
                                           theme::kTextDark, gfx::TextAlignment::Left, vCard_);
    // The kind label keeps its fixed text, because no record ever changes it.
    lblType =
        UIKitFactory::createLabelWithFrame(gfx::Rect{80, 36, w - 95, 16}, "储蓄卡", gfx::Font::systemFont(12),
                                           theme::kTextLight, gfx::TextAlignment::Left, vCard_);
    lblBankNum =
        UIKitFactory::createLabelWithFrame(gfx::Rect{80, 56, w - 95, 22}, "", gfx::Font::systemFont(17),
                                           theme::kTextDark, gfx::TextAlignment::Left, vCard_);
}

std::shared_ptr<MyBankListCell> MyBankListCell::getMyBankListCellWithTable(ui::TableView& table) {
    if (auto cell = table.dequeueReusableCellAs<MyBankListCell>(kReuseIdentifier)) return cell;
    return std::make_shared<MyBankListCell>();
}

std::string MyBankListCell::maskedCardNumber(const std::string& number) {
    // Lengths count UTF-16 units. A 19-digit number such as 6222021234567890123 keeps its first
    // six characters and everything from position 14, which gives 622202********90123. A 13-digit
    // number comes back unchanged.
    if (base::utf16::length(number) < 14) return number;
    return base::utf16::substringTo(number, 6) + "********" + base::utf16::substringFrom(number, 14);
}

void MyBankListCell::setConfigMyBankListCellWith(const base::Value& record, const ui::IndexPath&) {
    lblBankName->setText(base::text(record, "bName"));
    lblBankNum->setText(maskedCardNumber(base::text(record, "bAccount")));
    std::string url = UserAvatar::address(base::text(record, "bPicture"));
    // With no address, the bundled "bank" image is set directly. Otherwise that image is passed as
    // the placeholder for the remote logo.
    if (url.empty())
        imvBank->setImage(AppImages::named("bank"));
    else
        imvBank->setImageWithURL(url, AppImages::named("bank"));
}
