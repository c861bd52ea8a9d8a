/*
 * Checks the kit's date helpers against a manual clock started at kNoonBeijing. It covers parsing
 * and printing in Beijing time, day words relative to today, how-long-ago texts and remaining-time
 * texts. The relative results depend only on that clock, which one test moves.
 */
#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "QXTools/QXDateFormatter/QXDateFormatter.h"
#include "QXTools/QXDateFormatter/QXDateHandler.h"
#include "QXTools/QXDateFormatter/QXFromatter.h"

namespace {

// 2016-05-01 12:00:00 Beijing time (04:00:00 UTC).
constexpr double kNoonBeijing = 1462075200.0;
// 2016-05-01 00:00:00 Beijing time.
constexpr double kStartOfToday = 1462032000.0;

class QXDateFormatterTest : public KitTest {
protected:
    double wallStart() const override { return kNoonBeijing; }
};

TEST_F(QXDateFormatterTest, ServiceTimesAreReadAsBeijingTime) {
    // The end-time text of a product: 8 hours east of Greenwich, " +0800" matched literally.
    EXPECT_EQ(QXDateFormatter::stringToDateCustom("2016-05-01 12:00:00 +0800", "yyyy-MM-dd HH:mm:ss +0800"),
              kNoonBeijing);
    EXPECT_EQ(QXDateFormatter::dateToStringCustom(kNoonBeijing, "yyyy-MM-dd HH:mm:ss"),
              "2016-05-01 12:00:00");
    // Text shorter than the format does not parse and gives nullopt rather than a partial date.
    EXPECT_EQ(QXDateFormatter::stringToDateCustom("2016-05-01", "yyyy-MM-dd HH:mm:ss"), std::nullopt);
    EXPECT_EQ(QXDateFormatter::stringToDateCustom("", "yyyy-MM-dd"), std::nullopt);
    // A date-only format drops the time of day, giving the start of that day; an empty format
    // leaves the value as it was.
    EXPECT_EQ(QXFromatter::convertDateToNewDateFormat(kNoonBeijing + 59, "yyyy-MM-dd"), kStartOfToday);
    EXPECT_EQ(QXFromatter::convertDateToNewDateFormat(kNoonBeijing + 59, ""), kNoonBeijing + 59);
}

TEST_F(QXDateFormatterTest, RelativeDayWords) {
    const struct {
        double date;
        std::string text;
    } cases[] = {
        {kStartOfToday, "05-01 今天"},
        {kStartOfToday + 36 * 3600, "05-02 明天"},
        {kStartOfToday + 50 * 3600, "05-03 后天"},
        {kStartOfToday - 3 * 3600, "04-30 昨天"},
        {kStartOfToday - 30 * 3600, "04-29 前天"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QXDateFormatter::dateToQXDefault(c.date), c.text);
    }
    // Further away: month, day and the short weekday name.
    for (double date : {kStartOfToday + 3 * 86400 + 3600, kStartOfToday - 50 * 3600}) {
        const std::string text = QXFromatter::dateToQXCustom(date);
        EXPECT_EQ(text.rfind(QXFromatter::stringWithDateFormat(date, "MM-dd") + " ", 0), 0u) << text;
        for (const char* word : {"今天", "昨天", "明天", "前天", "后天"}) {
            EXPECT_EQ(text.find(word), std::string::npos) << text;
        }
    }
}

TEST_F(QXDateFormatterTest, HowLongAgo) {
    const double now = kNoonBeijing;
    EXPECT_EQ(QXFromatter::stringBeforeDate(now - 59), "刚刚");
    // A date in the future is treated like one less than a minute ago.
    EXPECT_EQ(QXFromatter::stringBeforeDate(now + 3600), "刚刚");
    EXPECT_EQ(QXFromatter::stringBeforeDate(now - 60), "1分前");
    EXPECT_EQ(QXFromatter::stringBeforeDate(now - 3600), "1小前");
    EXPECT_EQ(QXFromatter::stringBeforeDate(now - 29 * 86400.0), "29天前");
    EXPECT_EQ(QXFromatter::stringBeforeDate(now - 31 * 86400.0), "1月前");
    EXPECT_EQ(QXFromatter::stringBeforeDate(now - 400 * 86400.0), "1年前");
    // The clock moves only when the test says so.
    clock_->set(120);
    // After set(120) the clock reads 120 seconds past its start, so a date at the start is two
    // minutes old.
    EXPECT_EQ(QXFromatter::stringBeforeDate(now), "2分前");
}

TEST_F(QXDateFormatterTest, RemainingTime) {
    // 90061.5 = 86400 + 3600 + 60 + 1.5: the half second is dropped and zero units are still
    // printed. Intervals of zero or below give an empty text.
    EXPECT_EQ(QXDateHandler::stringRemindingTimeWithInterval(90061.5), "1天1时1分1秒");
    EXPECT_EQ(QXDateHandler::stringRemindingTimeWithInterval(59), "0天0时0分59秒");
    EXPECT_EQ(QXDateHandler::stringRemindingTimeWithInterval(0), "");
    EXPECT_EQ(QXDateHandler::stringRemindingTimeWithInterval(-5), "");
}

} // namespace
