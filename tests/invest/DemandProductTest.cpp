// The screens no menu reaches, opened by class name as a scenario opens them: the demand product
// with its fixed figures, chart and period buttons, its transfer-in and transfer-out forms, and
// the alternative recharge layout. None of them sends a request.
#include "InvestTestSupport.h"

#include "AppMain.h"
#include "ChargeVC.h"
#include "CurrentCell.h"
#include "CurrentVC.h"
#include "HomeTranferToAvailableMoney.h"
#include "HomeTransferOutVC.h"
#include "HomeTransferToBankCard.h"
#include "HomeTransferVC.h"
#include "HomeTransferView.h"
#include "InvestMoreInfoVC.h"
#include "MyModifyVerificationEmailVC.h"
#include "NormalCell.h"
#include "YieldChartView.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "ui/Button.h"
#include "ui/RefreshHeader.h"
#include "ui/TextField.h"

namespace investtest {
namespace {

class DemandProductTest : public InvestTest {
protected:
    void SetUp() override {
        InvestTest::SetUp();
        base::Log::setSink([this](const std::string& line) { console.push_back(line); });
    }
    void TearDown() override {
        base::Log::setSink(nullptr);
        InvestTest::TearDown();
    }
    // Opens `name` from the catalogue on the selected stack, as the host's `open` step does.
    template <class T> std::shared_ptr<T> open(const std::string& name) {
        auto screen = std::dynamic_pointer_cast<T>(brevantoMakeScreen(name));
        EXPECT_TRUE(screen) << name;
        if (!screen) return nullptr;
        // As the app pushes a screen from a tab's root: the tab bar hides.
        screen->hidesBottomBarWhenPushed = true;
        selectedStack()->pushViewController(screen, false);
        driver.advance(0.5);
        return screen;
    }
    // What reached the service apart from the home page's own load at launch (its answer, then
    // the banners' pictures, which may still be on their way).
    std::vector<std::string> sentSinceLaunch() const {
        std::vector<std::string> paths;
        for (const auto& r : service->requests())
            if (r.path != "/appIndex/getBanner.app" && !r.path.starts_with("/images/"))
                paths.push_back(r.path);
        return paths;
    }
    bool logged(const std::string& line) const {
        return std::find(console.begin(), console.end(), line) != console.end();
    }
    std::vector<std::string> console;
};

TEST_F(DemandProductTest, TheOverviewShowsFixedFiguresAndItsChart) {
    launch();
    service->clearRequests();
    auto current = open<CurrentVC>("CurrentVC");
    ASSERT_TRUE(current);
    EXPECT_EQ(current->title(), "活期");
    for (const char* text : {"昨日活期收益(元)", "3.30", "持有份额(元)", "10000.00", "累计收益(元)", "532.60",
                             "更多详情", "转出", "转入", "7日", "一个月", "两个月"})
        EXPECT_TRUE(driver.hasText(text)) << text;
    auto cell = driver.find<CurrentCell>();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->chart->values, (std::vector<double>{65.8, 20, 44, 12}));
    EXPECT_EQ(cell->chart->xAxisLabels, (std::vector<std::string>{"02-22", "03-07", "03-21", "04-04"}));
    EXPECT_EQ(cell->timeIntervalSelect(), 0);
    // Each point shows its label "1" to "4" above its dot, in the point-value font (TrebuchetMS 18):
    // the point colour is drawn there.
    EXPECT_EQ(cell->chart->pointLabels, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(cell->chart->pointValueFont.family, "TrebuchetMS");
    EXPECT_EQ(cell->chart->pointValueFont.pointSize, 18);
    auto image = driver.render(1.0);
    ASSERT_TRUE(image);
    for (size_t i = 0; i < 4; ++i) {
        const gfx::Point p = cell->chart->convertPointToView(cell->chart->pointAt(i), driver.root().get());
        int inked = 0;
        for (int y = int(p.y) - 28; y < int(p.y) - 7; ++y)
            for (int x = int(p.x) - 8; x <= int(p.x) + 8; ++x) {
                const gfx::Color c = image->pixel(x, y);
                if (c.r < 0.4 && c.g < 0.55 && c.b < 0.6 && c.a > 0.5) ++inked;
            }
        EXPECT_GT(inked, 5) << "label of point " << i + 1;
    }
    shot("unlinked-current");

    // The pull-down ends at once and the figures stay.
    driver.pull(*current->tbvMain, 150);
    driver.advance(0.5);
    EXPECT_FALSE(current->refreshHeader->isRefreshing());
    EXPECT_EQ(current->lblProfit->text, "3.30");
    EXPECT_EQ(current->lblHold->text, "10000.00");
    EXPECT_EQ(current->lblTotal->text, "532.60");

    // Period buttons: "两个月" is chosen and "7日" no longer; again changes nothing.
    ASSERT_TRUE(driver.tapText("两个月"));
    EXPECT_EQ(cell->timeIntervalSelect(), 2);
    EXPECT_EQ(cell->arrDateInterval[2]->backgroundColor, gfx::Color::rgb(16, 183, 244));
    EXPECT_EQ(cell->arrDateInterval[0]->backgroundColor, gfx::Color::white());
    ASSERT_TRUE(driver.tapText("两个月"));
    EXPECT_EQ(cell->timeIntervalSelect(), 2);
    cell->setTimeIntervalSelect(3);
    EXPECT_EQ(cell->timeIntervalSelect(), 2);

    // The second figure is written to the console and the "更多详情" row reloads; the chart stays.
    // A tap on the chosen one does nothing.
    ASSERT_TRUE(driver.tap(cell->segment->arrBtn[1]));
    driver.advance(0.3);
    EXPECT_TRUE(logged("1"));
    EXPECT_EQ(cell->chart->values.size(), 4u);
    console.clear();
    ASSERT_TRUE(driver.tap(cell->segment->arrBtn[1]));
    driver.advance(0.3);
    EXPECT_TRUE(console.empty());

    // "更多详情" opens nothing: the demand product has no identifier for that page.
    ASSERT_TRUE(driver.tapText("更多详情"));
    driver.advance(0.6);
    EXPECT_EQ(topScreen(), current);
    EXPECT_EQ(sentSinceLaunch(), std::vector<std::string>{});

    ASSERT_TRUE(driver.tapText("转入"));
    EXPECT_TRUE(waitForTop<HomeTransferVC>(1.0));
    tapBack();
    ASSERT_TRUE(driver.tapText("转出"));
    EXPECT_TRUE(waitForTop<HomeTransferOutVC>(1.0));
}

TEST_F(DemandProductTest, TransferInShowsFixedFiguresAndOnlyWritesToTheConsole) {
    launch();
    auto in = open<HomeTransferVC>("HomeTransferVC");
    ASSERT_TRUE(in);
    auto form = in->vTransfer;
    EXPECT_EQ(in->title(), "转入");
    EXPECT_EQ(form->lblAvailMoney->text, "账户余额(剩余￥123456.00)");
    EXPECT_TRUE(driver.hasText("1元起投,每人投资上限100,000元"));
    EXPECT_TRUE(driver.hasText("活期产品不适用红包"));
    EXPECT_EQ(form->lblSubmit->text, "确认支付￥0.00");
    EXPECT_FALSE(form->btnSubmit->isEnabled());
    EXPECT_TRUE(form->btnMoney->isSelected());
    EXPECT_FALSE(form->btnBank->isSelected());

    // Any amount shows the fixed figure, in orange from its sixth character.
    ASSERT_EQ(driver.type(form->tfMoney, "12"), 2);
    EXPECT_EQ(form->lblSubmit->text, "确认支付￥999.00");
    ASSERT_EQ(form->lblSubmit->runs.size(), 1u);
    EXPECT_EQ(form->lblSubmit->runs[0].location, 5u);
    EXPECT_EQ(form->lblSubmit->runs[0].length, 6u);
    EXPECT_EQ(form->lblSubmit->runs[0].color, gfx::Color::rgb(255, 155, 0));
    EXPECT_TRUE(form->btnSubmit->isEnabled());
    EXPECT_EQ(form->btnSubmit->backgroundColor, HomeTransferView::enabledColor());
    shot("unlinked-transfer-in");
    // Cleared: disabled, the label keeps its text.
    driver.deleteBackward(form->tfMoney, 2);
    EXPECT_FALSE(form->btnSubmit->isEnabled());
    EXPECT_EQ(form->btnSubmit->backgroundColor, HomeTransferView::disabledColor());
    EXPECT_EQ(form->lblSubmit->text, "确认支付￥999.00");

    ASSERT_TRUE(driver.tapText("快捷支付"));
    EXPECT_TRUE(form->btnBank->isSelected());
    EXPECT_FALSE(form->btnMoney->isSelected());
    ASSERT_TRUE(driver.tap(form->btnMoney));
    EXPECT_TRUE(form->btnMoney->isSelected());
    EXPECT_FALSE(form->btnBank->isSelected());

    struct Case {
        std::function<void()> act;
        const char* line;
    };
    const Case cases[] = {
        {[&] { driver.tap(in->btnInfo); }, "转入说明"},
        {[&] { driver.tapText("活期产品不适用红包"); }, "红包"},
        {[&] {
             driver.type(form->tfMoney, "5");
             driver.tap(form->btnSubmit);
         },
         "支付"},
        {[&] { driver.tap(form->btnProtocol); }, "支付协议"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        console.clear();
        c.act();
        driver.settle();
        EXPECT_EQ(console, (std::vector<std::string>{c.line}));
        EXPECT_EQ(topScreen(), in);
    }
}

TEST_F(DemandProductTest, TransferOutToTheBalanceOrTheCard) {
    launch();
    // A user is logged in (the way to a new pay password texts the account's number).
    storeRecord(base::Value{{"userIndex", {{"userPhone", "13800138000"}}}});
    auto out = open<HomeTransferOutVC>("HomeTransferOutVC");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->title(), "转出");
    EXPECT_FALSE(out->vAvailableMoney->isHidden());
    EXPECT_TRUE(out->vBankCard->isHidden());
    shot("unlinked-transfer-out");

    // 9000 is the most, compared in whole fen.
    auto balance = out->vAvailableMoney;
    struct Case {
        const char* amount;
        bool passed;
    };
    for (Case c : {Case{"9000", true}, Case{"9000.00", true}, Case{"8999.99", true}, Case{"9000.01", false},
                   Case{"100000", false}}) {
        SCOPED_TRACE(c.amount);
        balance->tfMoney->setText("");
        driver.type(balance->tfMoney, c.amount);
        console.clear();
        driver.tap(balance->btn);
        driver.settle();
        EXPECT_EQ(console, c.passed ? std::vector<std::string>{c.amount} : std::vector<std::string>{});
    }

    // The card form: the tab that is already chosen does nothing; the other one switches.
    ASSERT_TRUE(driver.tapText("转出到余额"));
    EXPECT_TRUE(out->vBankCard->isHidden());
    ASSERT_TRUE(driver.tapText("转出到银行卡"));
    driver.advance(0.3);
    EXPECT_TRUE(out->vAvailableMoney->isHidden());
    EXPECT_FALSE(out->vBankCard->isHidden());
    auto card = out->vBankCard;
    EXPECT_TRUE(card->tfPwd->secureTextEntry);
    EXPECT_FALSE(card->btnSubmit->isEnabled());
    driver.type(card->tfMoney, "100");
    EXPECT_FALSE(card->btnSubmit->isEnabled());
    driver.type(card->tfPwd, "123456");
    EXPECT_TRUE(card->btnSubmit->isEnabled());
    EXPECT_EQ(card->tfPwd->displayedText().find("123456"), std::string::npos);
    shot("unlinked-transfer-out-card");
    console.clear();
    ASSERT_TRUE(driver.tap(card->btnSubmit));
    driver.settle();
    EXPECT_EQ(console, (std::vector<std::string>{"302"}));
    EXPECT_EQ(topScreen(), out);

    // "找回支付密码": the code step for a new pay password, to the stored user's number.
    console.clear();
    ASSERT_TRUE(driver.tapText("找回支付密码"));
    auto code = waitForTop<MyModifyVerificationEmailVC>(1.0);
    ASSERT_TRUE(code);
    EXPECT_EQ(console.front(), "301");
    EXPECT_EQ(code->strTypeVC, "trade");
    EXPECT_EQ(code->strNavtitle, "手机验证");
    EXPECT_EQ(code->strPhone, "13800138000");
}

TEST_F(DemandProductTest, TheAlternativeRechargeLayoutIsEmptyAndInert) {
    launch();
    service->clearRequests();
    auto charge = open<ChargeVC>("ChargeVC");
    ASSERT_TRUE(charge);
    EXPECT_EQ(charge->title(), "充值");
    EXPECT_EQ(charge->tbvCharge->numberOfSections(), 0);
    EXPECT_TRUE(driver.hasText("点击“确定支付”即表示你同意并遵守"));
    // The footer with "保存" is made but shown nowhere.
    EXPECT_FALSE(charge->vFooter->superview());
    EXPECT_FALSE(driver.hasText("保存"));
    shot("unlinked-charge");
    ASSERT_TRUE(driver.tapText("充值说明"));
    driver.advance(0.5);
    EXPECT_EQ(topScreen(), charge);
    EXPECT_EQ(sentSinceLaunch(), std::vector<std::string>{});
}

} // namespace
} // namespace investtest
