/*
 * Builds and fills a four-label table row in one of two forms: a repayment-plan instalment or an
 * invited friend. The constructor lays out the labels once, and the cell keeps only weak
 * references to them. Each configure method locks all four labels, sets the font size for its form
 * and writes the texts read from the record. The status and masking helpers turn raw record values
 * into the text shown.
 */
#include "InvestmentDetailCell.h"

#include "CommonTools.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "base/Utf16.h"
#include "ui/Screen.h"

InvestmentDetailCell::InvestmentDetailCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    // The labels are built here; the configure methods do nothing until they exist.
    awakeFromNib();
}

std::shared_ptr<InvestmentDetailCell>
InvestmentDetailCell::investmentDetailCellWithTableView(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<InvestmentDetailCell>(kReuseIdentifier);
    // A new cell is made only when the table has none free to reuse.
    if (!cell) cell = std::make_shared<InvestmentDetailCell>();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void InvestmentDetailCell::awakeFromNib() {
    // The columns line up with the plan's heading: from x 15, a quarter of the width less 30 each.
    const double w = ui::Screen::main().width;
    setBackgroundColor(gfx::Color::white());
    contentView()->setBackgroundColor(gfx::Color::white());
    // On a 375-point screen: (375 - 30) / 4 = 86.25, so the columns start at x 15, 101.25, 187.5
    // and 273.75.
    const double column = (w - 30) / 4;
    std::shared_ptr<ui::Label> labels[4];
    for (int i = 0; i < 4; ++i)
        labels[i] = UIKitFactory::createLabelWithFrame({15 + i * column, 0, column, 44}, "",
                                                       gfx::Font::systemFont(13), theme::kTextMid,
                                                       gfx::TextAlignment::Center, contentView());
    lblNo = labels[0];
    lblMoney = labels[1];
    lblTime = labels[2];
    lblStatus = labels[3];
}

void InvestmentDetailCell::setLabelFont(double size) {
    // Both forms call this, because a reused cell keeps the size (13 or 11) of its last form.
    for (const auto& weak : {lblNo, lblMoney, lblTime, lblStatus})
        if (auto label = weak.lock()) label->font = gfx::Font::systemFont(size);
}

void InvestmentDetailCell::configCellWithDict(const base::Value& dict) {
    auto no = lblNo.lock();
    auto money = lblMoney.lock();
    auto time = lblTime.lock();
    auto status = lblStatus.lock();
    // If any label is gone, nothing is written, so the row never shows half of one record.
    if (!no || !money || !time || !status) return;
    setLabelFont(13);
    // For example, current 3 and total 12 show "3/12".
    no->setText(base::text(dict, "currentPeriod") + "/" + base::text(dict, "totalPeriod"));
    money->setText(base::text(dict, "prepareAmount"));
    time->setText(base::text(dict, "prepareDatetime"));
    status->setText(configStatusWithStatus(base::text(dict, "repossessedStatus")));
}

void InvestmentDetailCell::setConfigInviteCell(const base::Value& dict) {
    auto no = lblNo.lock();
    auto money = lblMoney.lock();
    auto time = lblTime.lock();
    auto status = lblStatus.lock();
    if (!no || !money || !time || !status) return;
    setLabelFont(11);
    no->setText(userTitleWithName(base::text(dict, "userAccount")));
    const std::string added = base::text(dict, "userAddtime");
    // Only text of 11 or more UTF-16 units goes through CommonTools::cutOldStr; shorter text shows
    // as it is.
    money->setText(base::utf16::length(added) >= 11 ? CommonTools::cutOldStr(added, 0, 10) : added);
    // Any non-empty vipStatus counts as a member, including "0".
    time->setText(base::text(dict, "vipStatus").empty() ? "普通用户" : "会员");
    status->setText(base::text(dict, "inviteMoney"));
}

std::string InvestmentDetailCell::configStatusWithStatus(const std::string& status) {
    static const char* const texts[] = {"收款中", "已还款", "逾期", "已赎回", "转让"};
    const int64_t value = base::integerValue(std::string_view(status));
    // For example, "2" gives the second text, while "0", "6" or a non-number gives "".
    if (value < 1 || value > 5) return "";
    return texts[value - 1];
}

// The mask the more-info page's records use too.
std::string InvestmentDetailCell::userTitleWithName(const std::string& name) {
    return CommonTools::userTitleWithName(name);
}

std::string InvestmentDetailCell::strWithLength(int64_t n) {
    return CommonTools::strWithLength(n);
}
