/*
 * Builds and fills the envelope card: a background image, the amount over its left stub, then the
 * title, terms and validity labels to the right, and a badge at the top right. setupCellWithDict
 * picks fields and texts by record kind, and configRedMoneyCellWithDict then picks the usable or
 * unusable look. setContentText sets the flag that layoutSubviews reads to size the terms.
 * Subclasses narrow the text column through rightInset.
 */
#include "LuckMoneyCell.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "AppImages.h"
#include "RedEnvelopeRecord.h"
#include "Theme.h"
#include "base/Amount.h"
#include "base/Utf16.h"
#include "ui/TableView.h"

namespace {

// Width of the card's left stub that holds the amount (as drawn on the card images).
constexpr double kStubWidth = 110;
constexpr double kGap = 12;

// "%.0f元" of the voucher's amount read as a number, as the service's money texts are read: the
// nearest whole yuan of the number itself (89.499 gives 89), an exact half to the even one. What
// reads as no number shows as a missing amount does, 0元.
std::string experienceYuan(const base::Value& record) {
    const auto number = base::Amount::serviceNumber(base::text(record, "experienceMoney"));
    double yuan = 0;
    // When the text reads as no number, or from_chars fails, yuan keeps 0 and the card reads 0元.
    if (number) std::from_chars(number->data(), number->data() + number->size(), yuan);
    char text[48];
    std::snprintf(text, sizeof text, "%.0f元", yuan);
    return text;
}

} // namespace

LuckMoneyCell::LuckMoneyCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(gfx::Color::clear());
    auto content = contentView();
    imvBg = std::make_shared<ui::ImageView>();
    imvBg->setImage(AppImages::named("luckyMoneyBg"));
    content->addSubview(imvBg);

    lblLuckMoney = std::make_shared<ui::Label>();
    lblLuckMoney->font = gfx::Font::systemFont(14);
    lblLuckMoney->textColor = amountColor();
    lblLuckMoney->textAlignment = gfx::TextAlignment::Center;
    content->addSubview(lblLuckMoney);

    lblTitle = std::make_shared<ui::Label>();
    lblTitle->font = gfx::Font::boldSystemFont(15);
    lblTitle->textColor = theme::kTextDark;
    content->addSubview(lblTitle);

    lblContent = std::make_shared<ui::Label>();
    lblContent->font = gfx::Font::systemFont(11);
    lblContent->textColor = theme::kTextMid;
    lblContent->numberOfLines = 0;
    content->addSubview(lblContent);

    lblTime = std::make_shared<ui::Label>();
    lblTime->font = gfx::Font::systemFont(11);
    lblTime->textColor = theme::kTextLight;
    content->addSubview(lblTime);

    imvRed = std::make_shared<ui::ImageView>();
    imvRed->setImage(AppImages::named("luckyMoneyBadge"));
    content->addSubview(imvRed);
}

std::shared_ptr<LuckMoneyCell> LuckMoneyCell::luckyMoneyCellWithTableView(ui::TableView& tableView) {
    if (auto cell = tableView.dequeueReusableCellAs<LuckMoneyCell>("LuckMoneyCell")) return cell;
    return std::make_shared<LuckMoneyCell>();
}

void LuckMoneyCell::setFrame(const gfx::Rect& frame) {
    // The table's frame is shrunk before it is stored: a 320-wide, 120-high row becomes a 290 by
    // 112 card at x 15, leaving an 8-point gap above each card.
    ui::TableViewCell::setFrame({frame.x() + 15, frame.y() + 8, frame.width() - 30, frame.height() - 8});
}

void LuckMoneyCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    imvBg->setFrame({0, 0, w, h});
    lblLuckMoney->setFrame({4, 0, kStubWidth - 8, h});
    const double x = kStubWidth + kGap;
    // On the 290-wide card the text column starts at 122 and is 153 wide (290 − 122 − 15); max
    // keeps the width from going negative on a narrow card.
    const double textW = std::max(0.0, w - x - rightInset());
    // The title is 28 points shorter than the column, so it ends before the badge at w − 34.
    lblTitle->setFrame({x, 12, textW - 28, 22});
    // By default the terms fill the space between the title and the validity line: on a 112-high
    // card that is 44 points from y 38.
    gfx::Rect content{x, 38, textW, h - 38 - 30};
    if (fitContent_) {
        gfx::Size fit = lblContent->sizeThatFits({textW, 0});
        content = {x, content.y(), textW, fit.height};
    }
    lblContent->setFrame(content);
    lblTime->setFrame({x, h - 28, textW, 18});
    imvRed->setFrame({w - 34, 8, 24, 26});
}

void LuckMoneyCell::setAmountText(const std::string& text) {
    lblLuckMoney->setText(text);
    size_t length = base::utf16::length(text);
    // For "50元" (length 3) the first two characters take the 25-point font and 元 keeps 14 points;
    // a one-character text stays all at 14.
    if (length > 1) lblLuckMoney->addFont(gfx::Font::systemFont(25), 0, length - 1);
}

void LuckMoneyCell::setContentText(const std::string& text, bool fitLong) {
    lblContent->setText(text);
    // The flag is set again on every call, so a reused cell does not keep the fitted height of an
    // earlier record; setNeedsLayout makes layoutSubviews apply it.
    fitContent_ = fitLong && base::utf16::length(text) >= RedEnvelopeRecord::kLongInstruction;
    setNeedsLayout();
}

void LuckMoneyCell::setupCellWithDict(const base::Value& dict, int64_t withSelectIndex) {
    using namespace RedEnvelopeRecord;
    std::string amount, content, validity;
    switch (withSelectIndex) {
    case ShareOffer:
        amount = base::text(dict, "red_money") + "元";
        content = "投标成功送" + base::text(dict, "red_money") + "元分享红包，可分享到微信/朋友圈";
        validity = base::text(dict, "min_time");
        break;
    case FullCut:
    case Share:
        amount = base::text(dict, "red_money") + "元";
        validity = base::text(dict, "limit_time");
        break;
    case Experience:
        amount = experienceYuan(dict);
        validity = base::text(dict, "limitTime");
        break;
    case Coupon:
        amount = base::text(dict, "rise_rate") + "%";
        validity = base::text(dict, "valid_time");
        break;
    default:
        // An unknown kind returns before any label is set, so a reused cell keeps its earlier
        // texts.
        return;
    }
    setAmountText(amount);
    lblTitle->setText(base::text(dict, "title"));
    if (withSelectIndex == ShareOffer)
        setContentText(content, false);
    else
        setContentText(base::text(dict, "instruction"), true);
    lblTime->setText("有效期限:" + validity);
}

void LuckMoneyCell::configCellWithDict(const base::Value& dict) {
    setupCellWithDict(dict, RedEnvelopeRecord::ShareOffer);
}

void LuckMoneyCell::configRedMoneyCellWithDict(const base::Value& dict, bool isOutdate,
                                               int64_t withSelectIdex) {
    setupCellWithDict(dict, withSelectIdex);
    imvRed->setHidden(true);
    // A status of "1" keeps a coupon on the usable card but turns an unusable record of another
    // kind into the "used" card. Coupons pass an empty status, so an unusable coupon shows the
    // "outDate" card.
    std::string status = base::text(dict, "status");
    // A coupon in use keeps the normal look on the unusable list.
    if (isOutdate || (withSelectIdex == RedEnvelopeRecord::Coupon && status == "1"))
        showUsableLook();
    else
        showUnusableLook(withSelectIdex == RedEnvelopeRecord::Coupon ? "" : status);
}

void LuckMoneyCell::showUsableLook() {
    imvBg->setImage(AppImages::named("luckyMoneyBg"));
    // The colour is reset as well, since a reused cell may last have shown the grey unusable
    // amount.
    lblLuckMoney->textColor = amountColor();
}

void LuckMoneyCell::showUnusableLook(const std::string& status) {
    imvBg->setImage(AppImages::named(status == "1" ? "used" : "outDate"));
    lblLuckMoney->textColor = unusableAmountColor();
}
