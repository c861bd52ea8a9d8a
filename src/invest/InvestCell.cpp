/*
 * Lays out and fills one row of the invest list, either a loan product or a debt-transfer item.
 * The constructor builds the card's labels and the progress ring once, through awakeFromNib and
 * setupCircle, so a reused cell only has its texts replaced. configCellWithDict reads the record,
 * picks captions and figures by kind, and finishes with showProgress, which fills the ring. For a
 * sold-out transfer the ring's centre label shows stringStatusWithDict, which compares two
 * timestamps from the record using stringToDateWithString.
 */
#include "InvestCell.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "BrevantoUITool.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "WCRedCicle.h"
#include "base/Amount.h"
#include "base/Formatters.h"
#include "base/Utf16.h"
#include "ui/Screen.h"

namespace {

std::string format2(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// "2" is months, anything else days.
std::string termUnit(const base::Value& dict) {
    return base::text(dict, "isDay") == "2" ? "个月" : "天";
}

// Counts UTF-16 units, not bytes: the month unit counts 2 and the day unit 1, where their UTF-8
// bytes would be 6 and 3.
size_t units(const std::string& text) {
    return base::utf16::length(text);
}

// A figure in ten thousands: when it was converted, its number part in 14 points.
void showWan(ui::Label& label, const std::string& amount) {
    std::string text = BrevantoUITool::stringToWanString(amount);
    label.setText(text);
    // A text equal to its input is taken as not converted and keeps the label's own font.
    if (text != amount) BrevantoUITool::styleHead(label, 1, gfx::Font::systemFont(14));
}

} // namespace

InvestCell::InvestCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    // The subviews are built here, once per cell, so a cell the table hands back already has them
    // and configCellWithDict only sets texts.
    awakeFromNib();
}

std::shared_ptr<InvestCell> InvestCell::investCellWithTableView(ui::TableView& tableView) {
    // A free cell of the table is reused, and only when none is free is a new one built.
    auto cell = tableView.dequeueReusableCellAs<InvestCell>(kReuseIdentifier);
    if (!cell) cell = std::make_shared<InvestCell>();
    // Set on every cell handed out, reused or new.
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void InvestCell::awakeFromNib() {
    // The row's layout: a white card with the name and company on top, the three figures with
    // their captions below, and the ring on the right.
    const double w = ui::Screen::main().width;
    // The cell is clear and only the content view is white, so the 8-point gap that setFrame
    // leaves shows what is behind the row.
    setBackgroundColor(gfx::Color::clear());
    auto content = contentView();
    content->setBackgroundColor(gfx::Color::white());
    auto label = [&](const gfx::Rect& frame, double size, gfx::Color color) {
        return UIKitFactory::createLabelWithFrame(frame, "", gfx::Font::systemFont(size), color,
                                                  gfx::TextAlignment::Left, content);
    };
    lblTitle = label({15, 10, w - 30, 20}, 15, theme::kTextDark);
    lblCompany = label({15, 32, w - 30, 16}, 12, theme::kTextLight);
    BrevantoUITool::createSeparatorLineWithPosition({15, 55}, w - 30, content);
    // On a 375-wide screen the column is (375 - 95) / 3 = 93.33. The profile label spans 15 to
    // 118.33, the time label 118.33 to 206.67, and the large label 206.67 to 300, which leaves 310
    // to 360 for the ring.
    const double column = (w - 95) / 3;
    lblProfile = label({15, 60, column + 10, 30}, 13, theme::kFigureRed);
    lblTime = label({25 + column, 60, column - 5, 30}, 12, theme::kTextDark);
    lblLarge = label({20 + 2 * column, 60, column, 30}, 12, theme::kTextDark);
    lblProfileContent = label({15, 90, column + 10, 14}, 11, theme::kTextLight);
    lblTimeContent = label({25 + column, 90, column - 5, 14}, 11, theme::kTextLight);
    lblLargeContent = label({20 + 2 * column, 90, column, 14}, 11, theme::kTextLight);
    // The ring stands in the figures' band under the line, centred between the line and the card's
    // foot (the row is 120 high, 8 of them the gap above the card).
    const double side = 50 * w / 375;
    // At width 375 the side is 50, so the top is 55.5 + (112 - 55.5 - 50) / 2 = 58.75. Once the
    // side exceeds 56.5 the max keeps the ring at the band's top, not above the line.
    const double bandTop = 55.5, bandBottom = 120 - 8;
    auto ringHost = UIKitFactory::createViewWithFrame(
        {w - 15 - side, bandTop + std::max(0.0, (bandBottom - bandTop - side) / 2), side, side},
        gfx::Color::clear(), content);
    // Only a weak handle is kept, because the content view owns the host. setupCircle must come
    // after this assignment, since it locks vCircle to insert the ring.
    vCircle = ringHost;
    setupCircle();
}

void InvestCell::setupCircle() {
    const double side = 50 * ui::Screen::main().width / 375;
    // The cell owns the ring strongly, so showProgress can reach it. If the host is already gone,
    // the ring exists but is never shown.
    circle = std::make_shared<WCRedCicle>(gfx::Rect{0, 0, side, side});
    if (auto host = vCircle.lock()) host->addSubview(circle);
}

void InvestCell::setFrame(const gfx::Rect& frame) {
    // A frame at y 0 that is 120 high becomes one at y 8 that is 112 high, the card foot the ring
    // layout uses.
    ui::TableViewCell::setFrame(gfx::Rect{frame.x(), frame.y() + 8, frame.width(), frame.height() - 8});
}

void InvestCell::configCellWithDict(const base::Value& dict, bool withIsProj) {
    auto title = lblTitle.lock();
    auto company = lblCompany.lock();
    auto profile = lblProfile.lock();
    auto time = lblTime.lock();
    auto large = lblLarge.lock();
    auto profileCaption = lblProfileContent.lock();
    auto timeCaption = lblTimeContent.lock();
    auto largeCaption = lblLargeContent.lock();
    // Every label is weak, so if any one has been released, nothing is filled, not even the title.
    if (!title || !company || !profile || !time || !large || !profileCaption || !timeCaption || !largeCaption)
        return;
    title->setText(base::text(dict, "borrowTitle"));
    company->setText(base::text(dict, "companyName"));
    const gfx::Font big = gfx::Font::systemFont(26);
    const std::string unit = termUnit(dict);

    if (withIsProj) {
        profile->setText(format2("%.2f%%", double(base::floatValue(dict, "rate"))));
        BrevantoUITool::styleHead(*profile, 1, big, &theme::kFigureRed);
        std::string term = base::text(dict, "borrowTimeLimit");
        // An empty term leaves the label empty rather than showing a bare unit.
        time->setText(term.empty() ? "" : term + unit);
        BrevantoUITool::styleHead(*time, units(unit), gfx::Font::systemFont(14));
        showWan(*large, base::text(dict, "borrowSum"));
        profileCaption->setText(kProfileCaption);
        timeCaption->setText(kTimeCaption);
        largeCaption->setText(kLargeCaption);
    } else {
        profileCaption->setText("转让价格");
        timeCaption->setText("剩余期限");
        largeCaption->setText("到期债权价值");
        // The price in ten thousands whatever its size, exact to the fen, half up.
        base::Amount price = base::Amount::valueOr0(dict, "transferMoney");
        profile->setText(price.dividedBy(10000).toString() + "万");
        BrevantoUITool::styleHead(*profile, 1, big, &theme::kFigureRed);
        std::string term = base::text(dict, "daysBetween");
        time->setText(term.empty() ? "" : term + unit);
        BrevantoUITool::styleHead(*time, units(unit), gfx::Font::systemFont(14));
        // The transfer's third figure goes through the same ten-thousands conversion as the
        // product's total.
        showWan(*large, base::text(dict, "prepareAmount"));
    }
    // Runs after the texts, for both kinds of record.
    showProgress(dict, withIsProj);
}

void InvestCell::showProgress(const base::Value& dict, bool isProj) {
    // The sold share keeps its float rule: the ring takes the fraction rounded to two decimals,
    // and only exactly 100 counts as sold out.
    const float p = base::floatValue(dict, "tenderProgressRate");
    // For example, p 37.5 gives f 0.375, "0.38" and a fraction of 0.38, and the centre reads
    // "37.50%". Only p equal to 100 makes f exactly 1.0f and shows a status instead.
    const float f = p / 100.0f;
    const double fraction = base::doubleValue(std::string_view(format2("%.2f", double(f))));
    circle->showRedCircleWithPercent(fraction, "%");
    auto& centre = *circle->centerLabel;
    if (f != 1.0f)
        centre.setText(format2("%.2f%%", double(p)));
    else
        centre.setText(isProj ? base::text(dict, "borrowStatus") : stringStatusWithDict(dict));
    // A transfer's centre uses 10 points whether or not it is sold out, and a product's keeps the
    // ring's own font.
    if (!isProj) centre.font = gfx::Font::systemFont(10);
}

std::optional<double> InvestCell::stringToDateWithString(const std::string& text) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // The offset is the device's current one, read from the POSIX tm_gmtoff of now, so the text is
    // read as local time at today's offset.
    localtime_r(&now, &local);
    base::DateFormatter formatter;
    formatter.setTimeZoneOffset(int(local.tm_gmtoff));
    formatter.setDateFormat("yyyyMMddHHmmss");
    return formatter.dateFromString(text);
}

std::string InvestCell::stringStatusWithDict(const base::Value& dict) {
    const std::string status = base::text(dict, "transferStatus");
    if (status == "2") return "转让成功";
    if (status == "3") return "转让失败";
    // Statuses 2 and 3 need no dates, and anything other than 1 gives the empty word.
    if (status != "1") return "";
    // The server's clock of the record decides, not the device's.
    const double end = stringToDateWithString(base::text(dict, "endTime")).value_or(0);
    const double now = stringToDateWithString(base::text(dict, "nowDate")).value_or(0);
    return end < now ? "已结束" : "招标中";
}
