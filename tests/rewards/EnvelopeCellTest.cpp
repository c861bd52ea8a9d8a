// The envelope card of every kind: amounts and rates with their large figure, the validity of the
// kind's own key, the unusable looks, a reused card that forgets its last look, and the terms label
// that grows only for long terms.
#include <gtest/gtest.h>

#include "AppImages.h"
#include "LuckMoneyCell.h"
#include "LuckMoneyCell2.h"
#include "base/Utf16.h"
#include "ui/TableView.h"

namespace {

// Builds an object record from key/value pairs. Assignment through v[k] means a repeated key keeps
// its last value.
base::Value record(std::initializer_list<std::pair<const std::string, base::Value>> fields) {
    base::Value v = base::Value::object();
    for (const auto& [k, value] : fields)
        v[k] = value;
    return v;
}

// The font size the first `figure` characters of the amount are drawn in (0 when no run covers them).
double figureSize(const ui::Label& label, size_t figure) {
    // Matches only a run with its own font that starts at 0 and covers exactly `figure`
    // characters. A run over the whole text, unit included, does not count.
    for (const auto& run : label.runs)
        if (run.hasFont && run.location == 0 && run.length == figure) return run.font.pointSize;
    return 0;
}

// Gives the cell a 375x140 frame and lays it out, so label frames reflect the content set before
// the call.
std::shared_ptr<LuckMoneyCell> laidOut(std::shared_ptr<LuckMoneyCell> cell) {
    cell->setFrame({0, 0, 375, 140});
    cell->layoutIfNeeded();
    return cell;
}

TEST(EnvelopeCellTest, EachKindShowsItsAmountTermsAndValidity) {
    const base::Value full = record({{"red_money", "20"},
                                     {"title", "投资返现红包"},
                                     {"instruction", "满2000元可用"},
                                     {"limit_time", "2027-01-05"},
                                     {"min_time", "2027-01-01"}});
    const base::Value experience = record({{"experienceMoney", "88.8"},
                                           {"title", "体验金"},
                                           {"instruction", "七天有效"},
                                           {"limitTime", "2027-02-01"}});
    const base::Value coupon = record({{"rise_rate", "0.5"},
                                       {"title", "生日加息券"},
                                       {"instruction", "任意项目可用"},
                                       {"valid_time", "2027-03-01"}});
    // Kind -1 is the share offer. Its content is fixed text built from the amount, and its date
    // comes from min_time instead of limit_time. Experience amounts are rounded half to even:
    // "88.8" gives 89, "2.5" gives 2 and "3.50" gives 4.
    struct Case {
        const char* name;
        base::Value dict;
        int64_t kind;
        std::string amount, content, time;
    } cases[] = {
        {"full-cut", full, 0, "20元", "满2000元可用", "有效期限:2027-01-05"},
        {"share", full, 1, "20元", "满2000元可用", "有效期限:2027-01-05"},
        {"share offer", full, -1, "20元", "投标成功送20元分享红包，可分享到微信/朋友圈",
         "有效期限:2027-01-01"},
        {"experience money", experience, 2, "89元", "七天有效", "有效期限:2027-02-01"},
        {"a thousand", record({{"experienceMoney", "1000"}}), 2, "1000元", "", "有效期限:"},
        {"a half to even", record({{"experienceMoney", "2.5"}}), 2, "2元", "", "有效期限:"},
        {"a half to even, up", record({{"experienceMoney", "3.50"}}), 2, "4元", "", "有效期限:"},
        {"coupon", coupon, 3, "0.5%", "任意项目可用", "有效期限:2027-03-01"},
    };
    for (const auto& c : cases) {
        auto cell = std::make_shared<LuckMoneyCell>();
        cell->setupCellWithDict(c.dict, c.kind);
        EXPECT_EQ(cell->lblLuckMoney->text, c.amount) << c.name;
        // The unit "元" or "%" is one UTF-16 unit, so the figure is everything before it. For "20元"
        // the figure is 2 characters, and for "0.5%" it is 3.
        size_t figure = base::utf16::length(c.amount) - 1;
        EXPECT_EQ(figureSize(*cell->lblLuckMoney, figure), 25) << c.name;
        EXPECT_EQ(cell->lblContent->text, c.content) << c.name;
        EXPECT_EQ(cell->lblTime->text, c.time) << c.name;
        // Compared with whatever base::text reads from the record, so the cases without a title
        // are checked as well.
        EXPECT_EQ(cell->lblTitle->text, base::text(c.dict, "title")) << c.name;
    }
}

TEST(EnvelopeCellTest, AKindOutsideTheFormsLeavesTheCellAsItWas) {
    auto cell = std::make_shared<LuckMoneyCell>();
    cell->setupCellWithDict(
        record({{"red_money", "20"}, {"title", "A"}, {"instruction", "B"}, {"limit_time", "C"}}), 0);
    // Kinds 4 and -2 lie just outside the -1..3 range used above. Setting up with either must
    // leave every label as the kind-0 call left it.
    for (int64_t kind : {4, -2}) {
        cell->setupCellWithDict(record({{"red_money", "99"}, {"title", "X"}}), kind);
        EXPECT_EQ(cell->lblLuckMoney->text, "20元") << kind;
        EXPECT_EQ(cell->lblTitle->text, "A") << kind;
        EXPECT_EQ(cell->lblContent->text, "B") << kind;
        EXPECT_EQ(cell->lblTime->text, "有效期限:C") << kind;
    }
}

TEST(EnvelopeCellTest, UnusableRecordsShowTheirCardAndAGreyAmountAndAReusedCardForgetsIt) {
    auto normal = AppImages::named("luckyMoneyBg");
    auto used = AppImages::named("used");
    auto outDate = AppImages::named("outDate");
    ASSERT_TRUE(normal && used && outDate);
    // Status "1" gives the used card and "2" the expired card. Kind 2 with status "0" also shows
    // expired. Kind 3 with status "1" keeps the normal card and colour.
    struct Case {
        int64_t kind;
        std::string status;
        std::shared_ptr<gfx::Image> background;
        bool grey;
    } cases[] = {
        {0, "1", used, true},    {0, "2", outDate, true}, {1, "1", used, true},    {2, "1", used, true},
        {2, "0", outDate, true}, {3, "1", normal, false}, {3, "2", outDate, true},
    };
    // One cell serves every case, so a look left over from an earlier case would show up as a
    // failure.
    auto cell = std::make_shared<LuckMoneyCell>();
    for (const auto& c : cases) {
        cell->configRedMoneyCellWithDict(record({{"red_money", "10"}, {"status", c.status}}), false, c.kind);
        EXPECT_EQ(cell->imvBg->image, c.background) << c.kind << "/" << c.status;
        EXPECT_EQ(cell->lblLuckMoney->textColor,
                  c.grey ? LuckMoneyCell::unusableAmountColor() : LuckMoneyCell::amountColor())
            << c.kind << "/" << c.status;
        EXPECT_TRUE(cell->imvRed->isHidden());
        // The same cell reused for a usable record shows the normal card, whatever its status.
        cell->configRedMoneyCellWithDict(record({{"red_money", "10"}, {"status", c.status}}), true, c.kind);
        // The second call passes usable = true with the same status and kind, so the card and
        // colour depend on that flag and not on the status.
        EXPECT_EQ(cell->imvBg->image, normal);
        EXPECT_EQ(cell->lblLuckMoney->textColor, LuckMoneyCell::amountColor());
    }
}

TEST(EnvelopeCellTest, OnlyTermsOfFiftySixCharactersOrMoreResizeTheirLabel) {
    std::string shortTerms, longTerms;
    // 55 copies of a single character, so shortTerms has 55 characters and longTerms 56, on either
    // side of the threshold named by the test.
    for (int i = 0; i < 55; ++i)
        shortTerms += "满";
    longTerms = shortTerms + "满";
    auto base = laidOut(std::make_shared<LuckMoneyCell>());
    // Reference frame of the content label when no terms are set.
    gfx::Rect plain = base->lblContent->frame();

    auto shortCell = std::make_shared<LuckMoneyCell>();
    shortCell->setupCellWithDict(record({{"instruction", shortTerms}}), 0);
    EXPECT_EQ(laidOut(shortCell)->lblContent->frame(), plain);

    auto longCell = std::make_shared<LuckMoneyCell>();
    longCell->setupCellWithDict(record({{"instruction", longTerms}}), 0);
    gfx::Rect grown = laidOut(longCell)->lblContent->frame();
    EXPECT_EQ(grown.origin, plain.origin);
    // The grown height equals what the label needs at the plain width with unbounded height (0).
    EXPECT_EQ(grown.height(), longCell->lblContent->sizeThatFits({plain.width(), 0}).height);
    EXPECT_NE(grown.height(), plain.height());

    // The share offer never resizes.
    auto offer = std::make_shared<LuckMoneyCell>();
    // configCellWithDict sets up the share offer. Even a 40-digit amount, which lengthens its
    // fixed text, leaves the label at the plain frame.
    offer->configCellWithDict(record({{"red_money", "1234567890123456789012345678901234567890"}}));
    EXPECT_EQ(laidOut(offer)->lblContent->frame(), plain);
}

TEST(EnvelopeCellTest, CardsAreInsetFromTheRowsTheTableGivesThem) {
    auto cell = std::make_shared<LuckMoneyCell>();
    cell->setFrame({0, 100, 375, 140});
    // The row 0,100,375,140 becomes 15,108,345,132: the card is moved 15 in and 8 down, and is 30
    // narrower and 8 shorter. The chooser cell below gets the same inset.
    EXPECT_EQ(cell->frame(), (gfx::Rect{15, 108, 345, 132}));
    auto chooserCell = std::make_shared<LuckMoneyCell2>();
    chooserCell->setFrame({0, 0, 320, 120});
    EXPECT_EQ(chooserCell->frame(), (gfx::Rect{15, 8, 290, 112}));
}

TEST(EnvelopeCellTest, TheChoosersCardsReadTheChoosersKeysAndShowTheirMarkOnlyOnUsableLists) {
    const base::Value full = record({{"red_money", "50"},
                                     {"title", "T"},
                                     {"instruction", "I"},
                                     {"limit_time", "L"},
                                     {"min_time", "M"},
                                     {"status", "1"}});
    const base::Value coupon = record({{"rise_rate", "1.5"}, {"valid_time", "V"}, {"status", "2"}});
    struct Case {
        const char* name;
        base::Value dict;
        bool usable;
        // On tab 0 the mark shows when checkout equals the row (3 and 3 are marked, 3 and 4 are
        // not). On tab 1 it follows a checkout flag of 1 whatever the row. The chooser shows
        // min_time as the date.
        int64_t tab, checkout, row;
        std::string amount, time;
        bool marked;
    } cases[] = {
        {"full-cut, chosen row", full, true, 0, 3, 3, "50元", "有效期限:M", true},
        {"full-cut, other row", full, true, 0, 3, 4, "50元", "有效期限:M", false},
        {"share, flag 1", full, true, 1, 1, 7, "50元", "有效期限:M", true},
        {"share, flag 0", full, true, 1, 0, 0, "50元", "有效期限:M", false},
        {"coupon, chosen row", coupon, true, 2, 0, 0, "1.5%", "有效期限:V", true},
        {"unusable list", full, false, 0, -1, -1, "50元", "有效期限:M", false},
    };
    for (const auto& c : cases) {
        auto cell = std::make_shared<LuckMoneyCell2>();
        cell->configRedMoneyCellWithDict(c.dict, c.usable, c.tab, c.checkout, ui::IndexPath{0, int(c.row)});
        EXPECT_EQ(cell->lblLuckMoney->text, c.amount) << c.name;
        EXPECT_EQ(cell->lblTime->text, c.time) << c.name;
        EXPECT_EQ(!cell->imvSelect->isHidden(), c.marked) << c.name;
        EXPECT_TRUE(cell->imvRed->isHidden()) << c.name;
        // The card depends only on the usable flag. The full record has status "1", yet it shows
        // the normal card in a usable list and the used card otherwise.
        EXPECT_EQ(cell->imvBg->image, AppImages::named(c.usable ? "luckyMoneyBg" : "used")) << c.name;
    }
}

} // namespace
