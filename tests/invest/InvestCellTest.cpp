// A row of the invest tab on its own: the figures of a product and of a transfer item with their
// styles, the ring and its centre text, the status word of a transfer item, and a reused row.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "InvestCell.h"
#include "WCRedCicle.h"
#include "ui/UiDriver.h"

namespace {

// Each test gets a fresh cell. The manual clock scope lasts as long as the test.
class InvestCellTest : public ::testing::Test {
protected:
    testsupport::ManualClockScope clock;
    std::shared_ptr<InvestCell> cell = std::make_shared<InvestCell>();

    std::string text(const std::weak_ptr<ui::Label>& label) const { return label.lock()->text; }
    // The point size of the label's text at UTF-16 `index` (its own font unless a run sets one).
    double sizeAt(const std::weak_ptr<ui::Label>& weak, size_t index) const {
        auto label = weak.lock();
        for (const auto& run : label->runs)
            if (run.hasFont && index >= run.location && index < run.location + run.length)
                return run.font.pointSize;
        return label->font.pointSize;
    }
    // How much of the circle the ring's arc covers.
    double arc() const {
        // Only the last path element counts. Its sweep over 2π gives the covered fraction: a sweep
        // of π reads 0.5. A path with no elements reads 0.
        const auto& elements = cell->circle->redPath.elements();
        if (elements.empty()) return 0;
        return (elements.back().end - elements.back().start) / (2 * std::numbers::pi);
    }
    std::string centre() const { return cell->circle->centerLabel->text; }
};

TEST_F(InvestCellTest, ProductFiguresAndTheirStyles) {
    struct Case {
        base::Value record;
        const char* profile;
        const char* time;
        const char* large;
        bool largeConverted;
    };
    // Traces: 123456 becomes 12.3456万 and shows as "12.35万". 10050 becomes 1.005万 and shows as
    // "1.01万". 9999.99, below 10000, stays as is without the 14-point lead. A missing rate reads
    // "0.00%". Among these, only isDay "2" gives months.
    const std::vector<Case> cases = {
        {{{"rate", "9.5"}, {"borrowTimeLimit", "6"}, {"isDay", "2"}, {"borrowSum", "123456"}},
         "9.50%",
         "6个月",
         "12.35万",
         true},
        {{{"rate", "12"}, {"borrowTimeLimit", "30"}, {"isDay", "1"}, {"borrowSum", "10000"}},
         "12.00%",
         "30天",
         "1.00万",
         true},
        {{{"rate", "8"}, {"borrowTimeLimit", "90"}, {"borrowSum", "9999.99"}},
         "8.00%",
         "90天",
         "9999.99",
         false},
        {{{"borrowTimeLimit", "3"}, {"isDay", "3"}, {"borrowSum", "10050"}}, "0.00%", "3天", "1.01万", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        cell->configCellWithDict(c.record, true);
        EXPECT_EQ(text(cell->lblProfile), c.profile);
        EXPECT_EQ(sizeAt(cell->lblProfile, 0), 26);
        // size() counts bytes. The profile strings are ASCII, so the byte index of the "%" equals
        // its UTF-16 index.
        EXPECT_NE(sizeAt(cell->lblProfile, std::string(c.profile).size() - 1), 26); // the "%"
        EXPECT_EQ(text(cell->lblTime), c.time);
        EXPECT_EQ(sizeAt(cell->lblTime, 0), 14);
        // Counting bytes is still right here because the digits before the first non-digit are
        // ASCII. For "6个月" the unit starts at index 1.
        EXPECT_NE(sizeAt(cell->lblTime, std::string(c.time).find_first_not_of("0123456789")), 14);
        EXPECT_EQ(text(cell->lblLarge), c.large);
        EXPECT_EQ(sizeAt(cell->lblLarge, 0) == 14, c.largeConverted);
    }
}

TEST_F(InvestCellTest, RingAndItsCentre) {
    struct Case {
        bool product;
        const char* progress; // nullptr: no key
        const char* status;
        double arc;
        const char* centre;
    };
    // The arc follows the progress rounded to a whole percent: 45.5 gives 0.46, and 99.999 gives a
    // full ring. The centre text keeps two decimals.
    const std::vector<Case> cases = {
        {true, "45.5", "", 0.46, "45.50%"},
        {true, "100", "已满标", 1.0, "已满标"},
        // Rounded to a full ring, yet only exactly 100 counts as sold out.
        {true, "99.999", "已满标", 1.0, "100.00%"},
        {true, nullptr, "", 0.0, "0.00%"},
        // A transfer item below 100 shows its percentage, at 100 its status word.
        {false, "0", "1", 0.0, "0.00%"},
        {false, "100", "2", 1.0, "转让成功"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.centre);
        base::Value record = {
            {"borrowStatus", c.status}, {"transferStatus", c.status}, {"transferMoney", "5000"}};
        // Without this key the record has no progress at all, which reads as an empty ring and
        // "0.00%".
        if (c.progress) record["tenderProgressRate"] = c.progress;
        cell->configCellWithDict(record, c.product);
        EXPECT_NEAR(arc(), c.arc, 1e-9);
        EXPECT_EQ(centre(), c.centre);
        // The centre text is 13 points for a product and 10 for a transfer item.
        EXPECT_EQ(cell->circle->centerLabel->font.pointSize, c.product ? 13 : 10);
    }
}

TEST_F(InvestCellTest, TransferFiguresAndAReusedRowGetsItsCaptionsBack) {
    cell->configCellWithDict({{"borrowTitle", "应收宝"},
                              {"companyName", "某公司"},
                              {"transferMoney", "5000"},
                              {"daysBetween", "8"},
                              {"isDay", "2"},
                              {"prepareAmount", "10420"}},
                             false);
    EXPECT_EQ(text(cell->lblTitle), "应收宝");
    EXPECT_EQ(text(cell->lblCompany), "某公司");
    // 5000 shows as "0.50万" and 10420 as "1.04万". daysBetween with isDay "2" reads as months.
    EXPECT_EQ(text(cell->lblProfile), "0.50万");
    EXPECT_EQ(sizeAt(cell->lblProfile, 0), 26);
    EXPECT_EQ(text(cell->lblTime), "8个月");
    EXPECT_EQ(text(cell->lblLarge), "1.04万");
    EXPECT_EQ(text(cell->lblProfileContent), "转让价格");
    EXPECT_EQ(text(cell->lblTimeContent), "剩余期限");
    EXPECT_EQ(text(cell->lblLargeContent), "到期债权价值");
    // No price reads as 0.00万.
    cell->configCellWithDict({{"daysBetween", "8"}}, false);
    EXPECT_EQ(text(cell->lblProfile), "0.00万");

    // The same cell, reused for a product, must show the product captions again instead of the
    // transfer ones.
    cell->configCellWithDict({{"borrowTitle", "票链通"}, {"rate", "9"}, {"borrowSum", "300000"}}, true);
    EXPECT_EQ(text(cell->lblProfileContent), InvestCell::kProfileCaption);
    EXPECT_EQ(text(cell->lblTimeContent), InvestCell::kTimeCaption);
    EXPECT_EQ(text(cell->lblLargeContent), InvestCell::kLargeCaption);
}

TEST(InvestCellStatus, TransferStatusWordByTheServersClock) {
    struct Case {
        base::Value record;
        const char* word;
    };
    // endTime equal to nowDate is still open, while one second earlier has ended. An endTime that
    // does not parse counts as ended against a parseable nowDate, but as open when neither parses.
    // Status "4", or no record at all, gives an empty word.
    const std::vector<Case> cases = {
        {{{"transferStatus", "2"}}, "转让成功"},
        {{{"transferStatus", "3"}}, "转让失败"},
        {{{"transferStatus", "1"}, {"endTime", "20261212120000"}, {"nowDate", "20261212120000"}}, "招标中"},
        {{{"transferStatus", "1"}, {"endTime", "20261212115959"}, {"nowDate", "20261212120000"}}, "已结束"},
        {{{"transferStatus", "1"}, {"endTime", "20301231235959"}, {"nowDate", "20261212120000"}}, "招标中"},
        {{{"transferStatus", "1"}, {"endTime", "soon"}, {"nowDate", "20261212120000"}}, "已结束"},
        {{{"transferStatus", "1"}, {"endTime", "soon"}, {"nowDate", "now"}}, "招标中"},
        {{{"transferStatus", "4"}}, ""},
        {base::Value::object(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InvestCell::stringStatusWithDict(c.record), c.word) << c.record.dump();
}

} // namespace
