#include "MyInvestmentCell.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BrevantoUITool.h"
#include "QXTools/Category/Calculate.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "WCRedCicle.h"
#include "base/Utf16.h"
#include "ui/Screen.h"

namespace {

// "%@%%" of a rate, its number red and in 18 points.
void showRate(ui::Label& label, const std::string& rate) {
    label.setText(rate + "%");
    BrevantoUITool::styleHead(label, 1, gfx::Font::systemFont(18), &theme::kFigureRed);
}

std::string wan(const base::Value& dict, const char* key) {
    return BrevantoUITool::stringToWanString(base::text(dict, key));
}

constexpr double kCaptionSize = 11;

// The captions at one size: the caption size, or the size at which the longest fits its label
// (down to six tenths of it), so that none is drawn smaller than its neighbours.
void fitCaptionsAlike(const std::vector<ui::Label*>& captions) {
    double scale = 1;
    for (const auto* caption : captions) {
        const double needed =
            Calculate::sizeWithFontCustom(caption->text, gfx::Font::systemFont(kCaptionSize),
                                          gfx::Size{gfx::kUnbounded, gfx::kUnbounded})
                .width;
        if (needed > caption->width()) scale = std::min(scale, caption->width() / needed);
    }
    scale = std::max(scale, 0.6);
    for (auto* caption : captions)
        caption->font = gfx::Font::systemFont(kCaptionSize * scale);
}

std::string percentText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f%%", value);
    return buffer;
}

} // namespace

MyInvestmentCell::MyInvestmentCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    awakeFromNib();
}

std::shared_ptr<MyInvestmentCell> MyInvestmentCell::myInvestmentCellWithTableView(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<MyInvestmentCell>(kReuseIdentifier);
    if (!cell) {
        cell = std::make_shared<MyInvestmentCell>();
        std::weak_ptr<MyInvestmentCell> weak = cell;
        if (auto button = cell->btnDetail.lock())
            button->addAction(
                [weak](ui::Control&) {
                    if (auto self = weak.lock()) self->btnClick();
                },
                ui::TouchUpInside);
    }
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void MyInvestmentCell::awakeFromNib() {
    // A white card: title and company, a line, four figures over their captions with the ring on
    // the right, the investment time, and (repaying and finished tabs) the link to the plan.
    const double w = ui::Screen::main().width;
    setBackgroundColor(gfx::Color::clear());
    auto content = contentView();
    content->setBackgroundColor(gfx::Color::white());
    auto label = [&](const gfx::Rect& frame, double size, gfx::Color color,
                     gfx::TextAlignment alignment = gfx::TextAlignment::Left) {
        return UIKitFactory::createLabelWithFrame(frame, "", gfx::Font::systemFont(size), color, alignment,
                                                  content);
    };
    lblTitle = label({15, 8, w - 30, 20}, 13, theme::kTextDark);
    lblCompany = label({15, 28, w - 30, 16}, 11, theme::kTextLight);
    BrevantoUITool::createSeparatorLineWithPosition({15, 48}, w - 30, content);

    const double side = 45 * w / 375;
    const double column = (w - 30 - side - 10) / 4;
    // Each figure and caption keeps to its column with a gap before the next; a longer text (a
    // six-character caption, a large amount) is set smaller rather than run into its neighbour.
    const double gap = 10;
    const gfx::Rect values[4] = {{15, 54, column - gap, 24},
                                 {15 + column, 54, column - gap, 24},
                                 {15 + 2 * column, 54, column - gap, 24},
                                 {15 + 3 * column, 54, column - gap, 24}};
    auto fitting = [](std::shared_ptr<ui::Label> l) {
        l->adjustsFontSizeToFitWidth = true;
        l->minimumScaleFactor = 0.6;
        return l;
    };
    lblPercent = fitting(label(values[0], 12, theme::kFigureRed));
    lblMoney = fitting(label(values[1], 12, theme::kTextDark));
    lblLimitTime = fitting(label(values[2], 12, theme::kTextDark));
    lblInvestMoney = fitting(label(values[3], 12, theme::kTextDark));
    // A caption may take its whole column but a small gap: six characters of 11 points (66) fit
    // the 72.5-point column of a 375-point screen, where the figures' wider gap would set them
    // smaller than their neighbours. Where even that is too narrow, the four are set alike.
    const double captionGap = 4;
    auto caption = [&](const gfx::Rect& r) {
        return label({r.x(), 78, column - captionGap, 14}, kCaptionSize, theme::kTextLight);
    };
    lblPercentContent = caption(values[0]);
    lblMoneyContent = caption(values[1]);
    lblLimitMoneyContent = caption(values[2]);
    lblInvestMoneyContent = caption(values[3]);
    lblTime = label({15, 94, w - 30, 14}, 11, theme::kTextLight);

    auto ringHost =
        UIKitFactory::createViewWithFrame({w - 15 - side, 52, side, side}, gfx::Color::clear(), content);
    vCircle = ringHost;
    circle = std::make_shared<WCRedCicle>(gfx::Rect{0, 0, side, side});
    ringHost->addSubview(circle);

    lblSep = BrevantoUITool::createSeparatorLineWithPosition({15, 111}, w - 30, content);
    lblDetail = label({15, 112, w - 60, 25}, 13, theme::kBrandBlue);
    imvJump = UIKitFactory::createImageViewWithFrame({w - 15 - 8, 119, 8, 12}, "arrowRight", content);
    auto button = UIKitFactory::createButtonWithFrame({0, 111, w, 26}, "", "", "", gfx::Font::systemFont(13),
                                                      theme::kTextDark, gfx::Color::clear(), content);
    button->tag = kDetailButtonTag;
    btnDetail = button;
}

void MyInvestmentCell::setFrame(const gfx::Rect& frame) {
    ui::TableViewCell::setFrame(gfx::Rect{frame.x(), frame.y() + 8, frame.width(), frame.height() - 8});
}

void MyInvestmentCell::btnClick() {
    if (detailBlock) detailBlock();
}

void MyInvestmentCell::configCellWithDict(const base::Value& dict, int64_t withIsInvest) {
    auto title = lblTitle.lock();
    auto company = lblCompany.lock();
    auto time = lblTime.lock();
    auto v1 = lblPercent.lock();
    auto v2 = lblMoney.lock();
    auto v3 = lblLimitTime.lock();
    auto v4 = lblInvestMoney.lock();
    auto c1 = lblPercentContent.lock();
    auto c2 = lblMoneyContent.lock();
    auto c3 = lblLimitMoneyContent.lock();
    auto c4 = lblInvestMoneyContent.lock();
    auto detail = lblDetail.lock();
    auto jump = imvJump.lock();
    auto sep = lblSep.lock();
    auto button = btnDetail.lock();
    if (!title || !company || !time || !v1 || !v2 || !v3 || !v4 || !c1 || !c2 || !c3 || !c4 || !detail ||
        !jump || !sep || !button)
        return;
    const double w = ui::Screen::main().width;

    title->setText(base::text(dict, "borrowTitle"));
    const gfx::Size measured = Calculate::sizeWithFontCustom(title->text, gfx::Font::systemFont(13),
                                                             gfx::Size{w - 30, 20 * w / 320});
    lblTitleWidth = measured.width + 5;
    title->setFrame({15, 8, std::min(lblTitleWidth, w - 30), 20});
    company->setText(base::text(dict, "company"));
    time->setText("投标时间:" + base::text(dict, "tenderAddtime"));

    v1->setText("");
    v1->textColor = theme::kTextDark;
    const bool repaying = withIsInvest == 1 || withIsInvest == 2;
    if (withIsInvest == 0) {
        c1->setText(kRateCaption);
        c2->setText(kSumCaption);
        c3->setText(kTermCaption);
        c4->setText(kAmountCaption);
        showRate(*v1, base::text(dict, "annualInterestRate"));
        v2->setText(wan(dict, "borrowSum"));
        const std::string unit = base::text(dict, "isDay") == "1" ? "天" : "个月";
        v3->setText(base::text(dict, "borrowTimeLimit") + unit);
        BrevantoUITool::styleHead(*v3, base::utf16::length(unit), gfx::Font::systemFont(14));
        v4->setText(wan(dict, "tenderAmount"));
    } else if (repaying) {
        c1->setText("代收本金");
        c2->setText("利息总额");
        c3->setText("已收金额");
        c4->setText("已收利息");
        v1->setText(base::text(dict, "stayingAmount"));
        v2->setText(wan(dict, "interestAmount"));
        v3->setText(wan(dict, "paidAmount"));
        v4->setText(wan(dict, "interestPaid"));
    } else {
        c1->setText("转让率");
        c2->setText("原项目金额");
        c3->setText("到期债权价值");
        c4->setText("投标金额");
        showRate(*v1, base::text(dict, "rate"));
        v2->setText(wan(dict, "borrowSum"));
        v3->setText(wan(dict, "money"));
        v4->setText(wan(dict, "effectiveAmount"));
    }

    fitCaptionsAlike({c1.get(), c2.get(), c3.get(), c4.get()});

    detail->setText(repaying ? kDetailText : "");
    detail->setHidden(!repaying);
    jump->setHidden(!repaying);
    sep->setHidden(!repaying);
    button->setHidden(!repaying);

    auto& centre = *circle->centerLabel;
    if (withIsInvest == 0) {
        // The sold share is display only: a float fraction, and exactly 100 reads "100%".
        const float rate = base::floatValue(dict, "tenderProgressRate");
        circle->showRedCircleWithPercent(double(rate / 100.0f), "%");
        centre.setText(rate == 100.0f ? "100%" : percentText(double(rate)));
        centre.font = gfx::Font::systemFont(11);
    } else {
        circle->showRedCircleWithPercent(1.0, "");
        // The ring's own 12-point centre: a reused row of the first tab must not keep its 11 points.
        centre.font = gfx::Font::systemFont(12);
        if (repaying)
            centre.setText(withIsInvest == 1 ? "回款中" : "已结束");
        else
            centre.setText(base::text(dict, "transferStatus") == "2" ? "成功" : "失败");
    }
}
