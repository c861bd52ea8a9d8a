/*
 * Shows one invitation record as four centred, equally wide labels in a white, unselectable row. A
 * row comes from the table's reuse queue or is made anew. It is laid out into the header's four
 * columns and filled from one record by setConfigInviteCell, which masks the account through
 * userTitleWithName and strWithLength.
 */
#include "InviteRecordCell.h"

#include "CommonTools.h"
#include "base/Utf16.h"
#include "ui/Label.h"
#include "ui/TableView.h"

InviteRecordCell::InviteRecordCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "InviteRecordCell") {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(gfx::Color::white());
    for (auto* label : {&lblNo, &lblMoney, &lblTime, &lblStatus}) {
        *label = std::make_shared<ui::Label>();
        (*label)->textAlignment = gfx::TextAlignment::Center;
        (*label)->textColor = gfx::Color::grey(51);
        (*label)->font = gfx::Font::systemFont(11);
        contentView()->addSubview(*label);
    }
}

std::shared_ptr<InviteRecordCell> InviteRecordCell::inviteRecordCellWithTableView(ui::TableView& tableView) {
    if (auto cell = tableView.dequeueReusableCellAs<InviteRecordCell>("InviteRecordCell")) return cell;
    return std::make_shared<InviteRecordCell>();
}

void InviteRecordCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The columns of the list's header: 15 points in from each side, four equal parts.
    const double column = (width() - 30) / 4;
    // With a 320-point width each column is 72.5 points wide, so the labels start at 15, 87.5, 160
    // and 232.5.
    int i = 0;
    for (const auto& label : {lblNo, lblMoney, lblTime, lblStatus})
        label->setFrame({15 + column * i++, 0, column, height()});
}

void InviteRecordCell::setConfigInviteCell(const base::Value& dict) {
    lblNo->setText(userTitleWithName(base::text(dict, "userAccount")));
    const std::string added = base::text(dict, "userAddtime");
    // Texts of 11 or more units go through CommonTools::cutOldStr(added, 0, 10); shorter ones show
    // as they are.
    lblMoney->setText(base::utf16::length(added) >= 11 ? CommonTools::cutOldStr(added, 0, 10) : added);
    lblTime->setText(base::text(dict, "vipStatus").empty() ? "普通用户" : "会员");
    lblStatus->setText(base::text(dict, "inviteMoney"));
}

std::string InviteRecordCell::userTitleWithName(const std::string& name) {
    const size_t n = base::utf16::length(name);
    if (n == 0) return {};
    // "abcdef" (n 6) gives "ab" and four stars, while "ab" gives two stars, so a name of one or
    // two characters shows none of them.
    if (n <= 2) return strWithLength(int64_t(n));
    return base::utf16::substring(name, 0, 2) + strWithLength(int64_t(n) - 2);
}

std::string InviteRecordCell::strWithLength(int64_t n) {
    return n < 1 ? std::string() : std::string(size_t(n), '*');
}
