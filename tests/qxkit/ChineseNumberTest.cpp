/*
 * Tests the conversion of integers to written Chinese numerals and the digit and unit helpers
 * behind it. It also tests the hardware lookup that turns a device identifier into a model name,
 * or names the Linux host by its uname machine field.
 */
#include <gtest/gtest.h>

#include "QXTools/Category/ChineseNumber.h"
#include "QXTools/UIDeviceHardware/UIDeviceHardware.h"

#include <sys/utsname.h>

namespace {

// Zero and negatives give an empty text, and tens keep their leading one (10 gives 一十). A run of
// zeros inside or between groups becomes a single 零. Values past 万亿 chain units, so 10^16 gives
// 一亿亿, and the case reaches the int64 maximum.
TEST(ChineseNumberTest, NumbersReadAsWrittenChinese) {
    struct Case {
        int64_t n;
        const char* text;
    };
    const Case cases[] = {
        {-5, ""},
        {0, ""},
        {7, "七"},
        {9, "九"},
        {10, "一十"},
        {12, "一十二"},
        {20, "二十"},
        {45, "四十五"},
        {100, "一百"},
        {101, "一百零一"},
        {110, "一百一十"},
        {120, "一百二十"},
        {1001, "一千零一"},
        {1010, "一千零一十"},
        {1200, "一千二百"},
        {10000, "一万"},
        {10001, "一万零一"},
        {10100, "一万零一百"},
        {12345, "一万二千三百四十五"},
        {100000, "一十万"},
        {1000100, "一百万零一百"},
        {10000001, "一千万零一"},
        {100000001, "一亿零一"},
        {100010000, "一亿零一万"},
        {110000000, "一亿一千万"},
        {123456789, "一亿二千三百四十五万六千七百八十九"},
        {1000010000, "一十亿零一万"},
        {1000000000000, "一万亿"},
        {1234567890123, "一万二千三百四十五亿六千七百八十九万零一百二十三"},
        {10000000000000000, "一亿亿"},
        {10000000100000000, "一亿零一亿"},
        {9223372036854775807, "九百二十二亿三千三百七十二万零三百六十八亿五千四百七十七万五千八百零七"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChineseNumber::NumberToChineseNumber(c.n), c.text) << c.n;
}

// Only the digits 1 to 9 have a text.
TEST(ChineseNumberTest, DigitsOutsideOneToNineHaveNoText) {
    EXPECT_EQ(ChineseNumber::getChineseNumberByInteger(1), "一");
    EXPECT_EQ(ChineseNumber::getChineseNumberByInteger(9), "九");
    EXPECT_EQ(ChineseNumber::getChineseNumberByInteger(0), "");
    EXPECT_EQ(ChineseNumber::getChineseNumberByInteger(10), "");
    EXPECT_EQ(ChineseNumber::getChineseNumberByInteger(-1), "");
}

// The step and the units the kit lists: each digit followed by the unit of its place, zeros too;
// for a number without inner zeros the step from position 0 writes the number as it is read.
TEST(ChineseNumberTest, TheStepWritesEachDigitWithTheUnitOfItsPlace) {
    // Index 0 gives 十. Index 21 still gives 亿, and a negative index gives nothing.
    const char* units[] = {"十", "百", "千", "万", "十", "百", "千", "亿",
                           "十", "百", "千", "万", "十", "百", "亿"};
    for (int64_t i = 0; i < 15; ++i)
        EXPECT_EQ(ChineseNumber::getUnitByIndex(i), units[i]) << i;
    EXPECT_EQ(ChineseNumber::getUnitByIndex(21), "亿");
    EXPECT_EQ(ChineseNumber::getUnitByIndex(-1), "");

    // From index 0, the step form equals the normal reading for numbers without inner zeros.
    for (int64_t n : {7, 12, 20, 45, 120, 12345, 123456789})
        EXPECT_EQ(ChineseNumber::NumberToChineseNumber(n, 0), ChineseNumber::NumberToChineseNumber(n)) << n;
    struct Case {
        int64_t n, index;
        const char* text;
    };
    // A zero digit writes nothing, but the unit after it still appears: 100 gives 一, 百, then 十 for
    // the middle zero, so 一百十. A starting index shifts the units: 12 from index 1 gives 一百二.
    const Case cases[] = {
        {0, 0, ""},         {-3, 2, ""},          {9, 5, "九"},
        {100, 0, "一百十"}, {101, 0, "一百十一"}, {10000, 0, "一万千百十"},
        {12, 1, "一百二"},  {45, 3, "四万五"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChineseNumber::NumberToChineseNumber(c.n, c.index), c.text) << c.n << " at " << c.index;
}

// Lookup is by exact string. An identifier not in the table, including a different case, a leading
// blank or an empty string, comes back unchanged.
TEST(UIDeviceHardwareTest, IdentifiersNameTheirModels) {
    struct Case {
        const char* identifier;
        const char* name;
    };
    const Case cases[] = {
        {"iPhone1,1", "iPhone 1G"},
        {"iPhone3,3", "iPhone 4V"},
        {"iPhone5,2", "iPhone 5"},
        {"iPhone5,4", "iPhone 5C"},
        {"iPhone7,1", "iPhone 6 plus"},
        {"iPhone7,2", "iPhone 6"},
        {"iPod5,1", "iPod Touch 5G"},
        {"iPad1,1", "iPad"},
        {"iPad2,3", "iPad2 CDMA 3G"},
        {"iPad2,7", "iPad mini"},
        {"iPad3,3", "iPad New"},
        {"iPad3,6", "iPad 4"},
        {"iPad4,6", "iPad mini 2"},
        {"iPad4,9", "iPad mini 3"},
        {"iPad5,4", "iPad Air 2"},
        {"Watch1,2", "Apple Watch"},
        {"i386", "iPhone Simulator"},
        {"x86_64", "iPhone Simulator"},
        // Not in the table: returned as it is (exact comparison, case and blanks included).
        {"iPhone8,1", "iPhone8,1"},
        {"iphone7,2", "iphone7,2"},
        {" iPad1,1", " iPad1,1"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIDeviceHardware::platformString(c.identifier), c.name) << c.identifier;
}

TEST(UIDeviceHardwareTest, ThisHostIsNamedByItsArchitecture) {
    struct utsname name {};
    ASSERT_EQ(::uname(&name), 0);
    // platform() returns the uname machine field, and platformString() without an argument
    // prefixes it with "Linux ".
    EXPECT_EQ(UIDeviceHardware::platform(), name.machine);
    EXPECT_FALSE(UIDeviceHardware::platform().empty());
    EXPECT_EQ(UIDeviceHardware::platformString(), std::string("Linux ") + name.machine);
}

} // namespace
