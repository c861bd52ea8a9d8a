// The rows of the user's own lists on their own: an investment row in each tab's form, the
// instalment row with its status texts, the invitation row with its masked name, and the pop-up
// menu's place for a few entries or none.
#include <gtest/gtest.h>

#include "InvestmentDetailCell.h"
#include "MyInvestmentCell.h"
#include "MyTradeRecordListVC.h"
#include "WCRedCicle.h"
#include "XLPopMenuView.h"
#include "ui/Screen.h"
#include "ui/UiDriver.h"

namespace {

std::string text(const std::weak_ptr<ui::Label>& label) {
    return label.lock()->text;
}

class RecordCellsTest : public ::testing::Test {
protected:
    testsupport::ManualClockScope clock;
};

TEST_F(RecordCellsTest, AnInvestmentRowInTheFormOfItsTab) {
    auto cell = std::make_shared<MyInvestmentCell>();
    // In bidding: rate, sum in ten thousands, term with its unit, amount, and the sold share.
    struct Bidding {
        base::Value row;
        const char* sum;
        const char* term;
        const char* ring;
    };
    const std::vector<Bidding> bidding = {
        {{{"annualInterestRate", "9.5"},
          {"borrowSum", "25000"},
          {"borrowTimeLimit", "30"},
          {"isDay", "1"},
          {"tenderProgressRate", "100"}},
         "2.50万",
         "30天",
         "100%"},
        {{{"annualInterestRate", "9.5"},
          {"borrowSum", "9999"},
          {"borrowTimeLimit", "30"},
          {"isDay", "2"},
          {"tenderProgressRate", "100.00"}},
         "9999",
         "30个月",
         "100%"},
        {{{"annualInterestRate", "9.5"}, {"borrowTimeLimit", "30"}, {"tenderProgressRate", "99.5"}},
         "",
         "30个月",
         "99.50%"},
        {{{"annualInterestRate", "9.5"}, {"borrowSum", "10050"}, {"borrowTimeLimit", "3"}, {"isDay", "2"}},
         "1.01万",
         "3个月",
         "0.00%"},
    };
    for (const auto& c : bidding) {
        SCOPED_TRACE(c.row.dump());
        cell->configCellWithDict(c.row, 0);
        EXPECT_EQ(text(cell->lblPercent), "9.5%");
        EXPECT_EQ(text(cell->lblMoney), c.sum);
        EXPECT_EQ(text(cell->lblLimitTime), c.term);
        EXPECT_EQ(cell->circle->centerLabel->text, c.ring);
        EXPECT_EQ(text(cell->lblPercentContent), MyInvestmentCell::kRateCaption);
        EXPECT_TRUE(cell->lblDetail.lock()->isHidden());
    }

    // The same cell then shows a repaying row, a finished row and transferred rows: each with the
    // captions, link and ring of its own tab.
    const base::Value repaying = {{"stayingAmount", "24000.00"},
                                  {"interestAmount", "5520.00"},
                                  {"paidAmount", "960.00"},
                                  {"interestPaid", "920.00"},
                                  {"tenderAddtime", "2026-08-10 10:00:00"}};
    cell->configCellWithDict(repaying, 1);
    EXPECT_EQ(text(cell->lblPercent), "24000.00");
    EXPECT_EQ(text(cell->lblMoney), "5520.00");
    EXPECT_EQ(text(cell->lblMoneyContent), "利息总额");
    EXPECT_EQ(text(cell->lblTime), "投标时间:2026-08-10 10:00:00");
    EXPECT_FALSE(cell->lblDetail.lock()->isHidden());
    EXPECT_FALSE(cell->btnDetail.lock()->isHidden());
    EXPECT_EQ(cell->circle->centerLabel->text, "回款中");
    EXPECT_EQ(cell->circle->centerLabel->font.pointSize, 12);
    cell->configCellWithDict(repaying, 2);
    EXPECT_EQ(cell->circle->centerLabel->text, "已结束");

    for (const auto& [status, word] :
         std::vector<std::pair<const char*, const char*>>{{"2", "成功"}, {"3", "失败"}, {"", "失败"}}) {
        cell->configCellWithDict({{"rate", "1.2"},
                                  {"borrowSum", "30000"},
                                  {"money", "30460.00"},
                                  {"effectiveAmount", "30000"},
                                  {"transferStatus", status}},
                                 3);
        EXPECT_EQ(cell->circle->centerLabel->text, word);
        EXPECT_EQ(text(cell->lblPercent), "1.2%");
        EXPECT_EQ(text(cell->lblLimitTime), "3.05万");
        EXPECT_EQ(text(cell->lblPercentContent), "转让率");
        EXPECT_TRUE(cell->lblDetail.lock()->isHidden());
    }

    // The link runs the block set for the row.
    int runs = 0;
    cell->detailBlock = [&runs] { ++runs; };
    cell->btnClick();
    EXPECT_EQ(runs, 1);
}

TEST_F(RecordCellsTest, TheFourCaptionsOfARowAreDrawnAtOneSize) {
    // The size a caption is drawn at, after any fitting to its width.
    auto drawnSize = [](const std::weak_ptr<ui::Label>& weak) {
        auto label = weak.lock();
        return label->fittedTextStyle(label->textRectForBounds(label->bounds())).font.pointSize;
    };
    const base::Value row = {{"rate", "1.2"}, {"borrowSum", "30000"}, {"money", "30460.00"}};
    // The phone's 375 points hold six-character captions ("预期年化收益", "到期债权价值") at
    // 11 points; 320 points do not, and all four are set smaller alike.
    for (double width : {375.0, 320.0}) {
        SCOPED_TRACE(width);
        const double before = ui::Screen::main().width;
        ui::Screen::main().width = width;
        auto cell = std::make_shared<MyInvestmentCell>();
        ui::Screen::main().width = before;
        for (int64_t tab : {0, 1, 3}) {
            SCOPED_TRACE(tab);
            cell->configCellWithDict(row, tab);
            const double size = drawnSize(cell->lblPercentContent);
            EXPECT_EQ(drawnSize(cell->lblMoneyContent), size);
            EXPECT_EQ(drawnSize(cell->lblLimitMoneyContent), size);
            EXPECT_EQ(drawnSize(cell->lblInvestMoneyContent), size);
            if (width == 375)
                EXPECT_EQ(size, 11);
            else if (tab != 1)
                EXPECT_LT(size, 11);
        }
    }
}

TEST_F(RecordCellsTest, InstalmentRowsAndTheirStatusTexts) {
    const std::vector<std::pair<const char*, const char*>> statuses = {
        {"1", "收款中"}, {"2", "已还款"}, {"3", "逾期"}, {"4", "已赎回"}, {"5", "转让"},
        {"0", ""},       {"6", ""},       {"", ""},      {"x", ""},
    };
    for (const auto& [status, word] : statuses)
        EXPECT_EQ(InvestmentDetailCell::configStatusWithStatus(status), word) << status;

    auto cell = std::make_shared<InvestmentDetailCell>();
    cell->configCellWithDict({{"currentPeriod", "2"},
                              {"totalPeriod", "12"},
                              {"prepareAmount", "230.00"},
                              {"prepareDatetime", "2026-09-10"},
                              {"repossessedStatus", "3"}});
    EXPECT_EQ(text(cell->lblNo), "2/12");
    EXPECT_EQ(text(cell->lblMoney), "230.00");
    EXPECT_EQ(text(cell->lblTime), "2026-09-10");
    EXPECT_EQ(text(cell->lblStatus), "逾期");
    cell->configCellWithDict({{"currentPeriod", "3"}, {"totalPeriod", "12"}});
    EXPECT_EQ(text(cell->lblStatus), "");
}

TEST_F(RecordCellsTest, InvitationRowsMaskTheNameWithoutSplittingACharacter) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"", ""},
        {"a", "*"},
        {"王五", "**"},
        {"13812345678", "13*********"},
        {"zhangwei88", "zh********"},
        // A character outside the BMP is two units: it is kept whole or left out, never cut.
        {"a😀bc", "a****"},
        {"😀bc", "😀**"},
        {"😀", "**"},
    };
    for (const auto& [name, masked] : names)
        EXPECT_EQ(InvestmentDetailCell::userTitleWithName(name), masked) << name;
    EXPECT_EQ(InvestmentDetailCell::strWithLength(0), "");
    EXPECT_EQ(InvestmentDetailCell::strWithLength(-1), "");

    auto cell = std::make_shared<InvestmentDetailCell>();
    cell->setConfigInviteCell({{"userAccount", "13812345678"},
                               {"userAddtime", "2026-11-02 09:30:00"},
                               {"vipStatus", "0"},
                               {"inviteMoney", "20.00"}});
    EXPECT_EQ(text(cell->lblNo), "13*********");
    EXPECT_EQ(text(cell->lblMoney), "2026-11-02");
    EXPECT_EQ(text(cell->lblTime), "会员");
    EXPECT_EQ(text(cell->lblStatus), "20.00");
    EXPECT_EQ(cell->lblNo.lock()->font.pointSize, 11);
    cell->setConfigInviteCell({{"userAddtime", "2026-11-02"}});
    EXPECT_EQ(text(cell->lblNo), "");
    EXPECT_EQ(text(cell->lblMoney), "2026-11-02");
    EXPECT_EQ(text(cell->lblTime), "普通用户");
}

TEST_F(RecordCellsTest, TheMenuPlaceForFewEntriesOrNone) {
    // Four entries: 168 high with its top at 63; none: no height at all.
    base::Value four = base::Value::array();
    for (int i = 0; i < 4; ++i)
        four.push_back({{"title", "t" + std::to_string(i)}, {"values", std::to_string(i)}});
    auto menu = XLPopMenuView::initWithFrame({0, 0, 375, 667}, {175, 64}, 200, four, nullptr);
    EXPECT_EQ(menu->popMenuTableView->frame(), (gfx::Rect{175, 63, 200, 168}));
    auto empty = XLPopMenuView::initWithFrame({0, 0, 375, 667}, {175, 64}, 200, base::Value(), nullptr);
    EXPECT_EQ(empty->popMenuTableView->frame().height(), 0);
    EXPECT_EQ(empty->popMenuTableView->numberOfRowsInSection(0), 0);

    // Conditions that are no list give the empty menu, never a crash on a choice.
    auto records = std::make_shared<MyTradeRecordListVC>();
    records->setArrFilter({{"title", "充值"}, {"values", "1"}});
    EXPECT_TRUE(records->arrFilter.is_array());
    EXPECT_TRUE(records->arrFilter.empty());
}

} // namespace
