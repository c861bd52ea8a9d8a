#pragma once
// A row of the invest tab: a loan product (BorrowRecord) or a debt-transfer item (TransferRecord)
// with its name, company, three figures with their captions and a progress ring. Rows are 120
// points high and stand 8 points apart.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class WCRedCicle;

class InvestCell : public ui::TableViewCell {
public:
    // The fields of a record the row shows: its list hands it these alone
    // (base::RecordList::fields), never the rest of the record.
    static constexpr std::string_view kFields[] = {"borrowStatus",  "borrowSum",     "borrowTimeLimit",
                                                   "borrowTitle",   "companyName",   "daysBetween",
                                                   "endTime",       "isDay",         "nowDate",
                                                   "prepareAmount", "rate",          "tenderProgressRate",
                                                   "transferMoney", "transferStatus"};
    static constexpr const char* kReuseIdentifier = "InvestCell";

    InvestCell();

    // A free cell of the table, or a new one; no selection look.
    static std::shared_ptr<InvestCell> investCellWithTableView(ui::TableView& tableView);

    std::weak_ptr<ui::Label> lblTitle;
    std::weak_ptr<ui::Label> lblCompany;
    // The three figures, left to right, and their captions.
    std::weak_ptr<ui::Label> lblProfile;
    std::weak_ptr<ui::Label> lblTime;
    std::weak_ptr<ui::Label> lblLarge;
    std::weak_ptr<ui::Label> lblProfileContent;
    std::weak_ptr<ui::Label> lblTimeContent;
    std::weak_ptr<ui::Label> lblLargeContent;
    std::weak_ptr<ui::View> vCircle;
    std::shared_ptr<WCRedCicle> circle;

    void awakeFromNib();
    void setupCircle();
    // Keeps 8 points free above the row.
    void setFrame(const gfx::Rect& frame) override;

    // Fills the row from a product record (`withIsProj`) or a transfer record.
    void configCellWithDict(const base::Value& dict, bool withIsProj);

    // The status word of a transfer item: "转让成功", "转让失败", "已结束" (its end before the
    // server's clock of the record), "招标中", or "" for any other status.
    static std::string stringStatusWithDict(const base::Value& dict);
    // "yyyyMMddHHmmss" in the device's time zone, as seconds since 1970; nullopt when it does not
    // parse.
    static std::optional<double> stringToDateWithString(const std::string& text);

    // The captions of a product row.
    static constexpr const char* kProfileCaption = "预期年化收益";
    static constexpr const char* kTimeCaption = "项目期限";
    static constexpr const char* kLargeCaption = "项目总额";

private:
    void showProgress(const base::Value& dict, bool isProj);
};
