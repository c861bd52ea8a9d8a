#pragma once
// A row of "我的投资": the product's title, company and investment time, four figures with their
// captions in the form of the tab (in bidding, repaying or finished, transferred), a progress ring
// and, on the repaying and finished tabs, the link to the repayment plan. Rows stand 8 points apart.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class WCRedCicle;

class MyInvestmentCell : public ui::TableViewCell {
public:
    // The fields of a record the row shows: its list hands it these alone
    // (base::RecordList::fields), never the rest of the record.
    static constexpr std::string_view kFields[] = {
        "annualInterestRate", "borrowSum",      "borrowTimeLimit", "borrowTitle",   "company",
        "effectiveAmount",    "interestAmount", "interestPaid",    "isDay",         "money",
        "paidAmount",         "rate",           "stayingAmount",   "tenderAddtime", "tenderAmount",
        "tenderProgressRate", "transferStatus"};
    static constexpr const char* kReuseIdentifier = "MyInvestmentCell";
    static constexpr int kDetailButtonTag = 611;

    MyInvestmentCell();

    // A free cell of the table, or a new one; no selection look.
    static std::shared_ptr<MyInvestmentCell> myInvestmentCellWithTableView(ui::TableView& tableView);

    std::weak_ptr<ui::Label> lblTitle;
    std::weak_ptr<ui::Label> lblCompany;
    std::weak_ptr<ui::Label> lblTime;
    std::weak_ptr<ui::Label> lblPercent;
    std::weak_ptr<ui::Label> lblMoney;
    std::weak_ptr<ui::Label> lblLimitTime;
    std::weak_ptr<ui::Label> lblInvestMoney;
    std::weak_ptr<ui::Label> lblPercentContent;
    std::weak_ptr<ui::Label> lblMoneyContent;
    std::weak_ptr<ui::Label> lblLimitMoneyContent;
    std::weak_ptr<ui::Label> lblInvestMoneyContent;
    std::weak_ptr<ui::Label> lblDetail;
    std::weak_ptr<ui::ImageView> imvJump;
    std::weak_ptr<ui::View> lblSep;
    std::weak_ptr<ui::Button> btnDetail;
    std::weak_ptr<ui::View> vCircle;
    std::shared_ptr<WCRedCicle> circle;
    // The width the title takes (its text in 13 points, plus 5).
    double lblTitleWidth{0};

    // Run by the detail link; set for every configured row.
    std::function<void()> detailBlock;

    // Fills the row from `dict` in the form of tab `withIsInvest` (0 to 3).
    void configCellWithDict(const base::Value& dict, int64_t withIsInvest);
    void btnClick();
    // Keeps 8 points free above the row.
    void setFrame(const gfx::Rect& frame) override;

    // Tab 0's captions.
    static constexpr const char* kRateCaption = "预期年化收益";
    static constexpr const char* kSumCaption = "项目总额";
    static constexpr const char* kTermCaption = "项目期限";
    static constexpr const char* kAmountCaption = "投资金额";
    static constexpr const char* kDetailText = "查看回款明细";

private:
    void awakeFromNib();
};
