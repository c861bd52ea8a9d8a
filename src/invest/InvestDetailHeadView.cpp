/*
 * Builds and fills the blue head of the detail screen. create makes the view and only then builds
 * its subviews, because build takes a weak reference to the view for the calculator button.
 * configViewWithIsProj swaps in the transfer captions. configViewWithDict then writes the rate,
 * the second caption with its day or month unit, and the three values from either a product record
 * or a transfer record.
 */
#include "InvestDetailHeadView.h"

#include <cstdio>

#include "Theme.h"
#include "base/Amount.h"
#include "base/Utf16.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

// Captions use this off-white; the rate and the values use pure white.
const gfx::Color kCaption = gfx::Color::rgb(254, 254, 254);

// Two decimals and a percent sign: 8.5 gives "8.50%".
std::string percent(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f%%", double(value));
    return buffer;
}

} // namespace

InvestDetailHeadView::InvestDetailHeadView(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(theme::kBrandBlue);
}

std::shared_ptr<InvestDetailHeadView> InvestDetailHeadView::create(const gfx::Rect& frame) {
    auto head = std::make_shared<InvestDetailHeadView>(frame);
    head->build();
    return head;
}

void InvestDetailHeadView::build() {
    // Vertical stack: caption at 10–25, rate 15 below at 40–65, band 30 below at 95–139, which is
    // kHeight.
    const double w = width();
    // The jewel sits behind the figures.
    auto jewel = std::make_shared<ui::ImageView>(gfx::Rect{w - 105, 0, 105, 115});
    jewel->setImage(gfx::Image::named("jewwel"));
    addSubview(jewel);

    lblTopCaption = std::make_shared<ui::Label>(gfx::Rect{0, 10, w, 15});
    lblTopCaption->font = gfx::Font::systemFont(11);
    lblTopCaption->textColor = kCaption;
    lblTopCaption->textAlignment = gfx::TextAlignment::Center;
    lblTopCaption->setText("预计年化收益率");
    addSubview(lblTopCaption);

    // The label ends 30 points right of the centre and is right-aligned, so the rate ends there
    // and the calculator button follows 5 points after it.
    lblRate = std::make_shared<ui::Label>(gfx::Rect{0, lblTopCaption->frame().maxY() + 15, w / 2 + 30, 25});
    lblRate->font = gfx::Font::systemFont(12);
    lblRate->textColor = gfx::Color::white();
    lblRate->textAlignment = gfx::TextAlignment::Right;
    addSubview(lblRate);

    btnCalculator =
        ui::Button::create(gfx::Rect{lblRate->frame().maxX() + 5, lblRate->frame().maxY() - 15, 15, 15});
    btnCalculator->setBackgroundImage(gfx::Image::named("Calculator"), ui::StateNormal);
    std::weak_ptr<InvestDetailHeadView> weak = sharedAs<InvestDetailHeadView>();
    btnCalculator->addAction(
        [weak](ui::Control&) {
            auto self = weak.lock();
            if (self && self->actionBlock) self->actionBlock();
        },
        ui::TouchUpInside);
    addSubview(btnCalculator);

    auto band = std::make_shared<ui::View>(gfx::Rect{0, lblRate->frame().maxY() + 30, w, 44});
    band->setBackgroundColor(theme::kBandBlue);
    addSubview(band);
    // Three equal columns, each holding a caption above its value; at a 320-point width each is
    // about 106.7 points.
    const double column = w / 3;
    auto makeLabel = [&](double x, double y, double size, gfx::Color color) {
        auto label = std::make_shared<ui::Label>(gfx::Rect{x, y, column, 15});
        label->font = gfx::Font::systemFont(size);
        label->textColor = color;
        label->textAlignment = gfx::TextAlignment::Center;
        band->addSubview(label);
        return label;
    };
    lblCaption1 = makeLabel(0, 5, 12, kCaption);
    lblCaption2 = makeLabel(column, 5, 12, kCaption);
    lblCaption3 = makeLabel(2 * column, 5, 12, kCaption);
    lblValue1 = makeLabel(0, 22, 14, gfx::Color::white());
    lblValue2 = makeLabel(column, 22, 14, gfx::Color::white());
    lblValue3 = makeLabel(2 * column, 22, 14, gfx::Color::white());
    lblCaption1->setText("起投金额(元)");
    lblCaption2->setText("投资期限(月)");
    lblCaption3->setText("已售份额");
    lblRate->setText("0.00%");
}

void InvestDetailHeadView::configViewWithIsProj(bool isProj) {
    isProj_ = isProj;
    // A product keeps the captions set by build; the second caption of either kind is written by
    // configViewWithDict.
    if (isProj) return;
    lblTopCaption->setText("折让率");
    lblCaption3->setText("到期债权价值");
    lblCaption1->setText("转让价格(元)");
}

void InvestDetailHeadView::configViewWithDict(const base::Value& dict, bool withIsProj) {
    // The rate's digits in 30 points, its "%" in the label's own 12.
    lblRate->setText(percent(base::floatValue(dict, "rate")));
    size_t length = base::utf16::length(lblRate->text);
    // percent always yields at least "0.00%", so length is at least 5 and length - 1 covers all
    // but the final "%"; for "12.50%", "12.50" gets 30 points.
    lblRate->addFont(gfx::Font::systemFont(30), 0, length - 1);

    // "2" means months; any other value, a missing one included, shows days.
    const std::string unit = base::text(dict, "isDay") == "2" ? "月" : "天";
    if (withIsProj) {
        lblCaption2->setText("投资期限(" + unit + ")");
        lblValue1->setText(base::text(dict, "minAmount"));
        lblValue2->setText(base::text(dict, "borrowTimeLimit"));
        lblValue3->setText(percent(base::floatValue(dict, "tenderProgressRate")));
    } else {
        lblCaption2->setText("剩余期限(" + unit + ")");
        lblValue1->setText(base::text(dict, "transferMoney"));
        lblValue2->setText(base::text(dict, "daysBetween"));
        // The claim's value is money: exact to the fen.
        lblValue3->setText(base::Amount::valueOr0(dict, "prepareAmount").toString());
    }
}
