/*
 * Checks that InitWithDictionary fills UserInfo and UserAccount from a base::Value dictionary and
 * writes them back out. It covers an empty input, unknown keys, and a full round trip for both
 * models.
 */
#include <gtest/gtest.h>

#include "UserAccount.h"
#include "UserInfo.h"

namespace {

TEST(ModelsTest, UserInfoFromAnEmptyDictionaryIsBlank) {
    UserInfo info;
    InitWithDictionary::initWithDict(info, base::Value::object(), "UserInfo");
    const base::Value d = InitWithDictionary::getDictionaryData(info);
    // The output has one key per field, 11 for UserInfo, even when the input was empty; each of
    // these keys is null.
    ASSERT_EQ(d.size(), 11u);
    for (const auto& [key, value] : d.items())
        EXPECT_TRUE(value.is_null()) << key;
}

TEST(ModelsTest, UserInfoTakesKnownKeysAndIgnoresOthers) {
    UserInfo info;
    InitWithDictionary::initWithDict(info,
                                     {{"userPhone", "13812345678"},
                                      {"userRealname", "王小明"},
                                      {"notAField", "x"},
                                      {"userIndex", {{"a", "1"}}}},
                                     "UserInfo");
    // Only known keys are copied, so "notAField" is dropped without any error.
    EXPECT_EQ(info.userPhone, "13812345678");
    EXPECT_EQ(info.userRealname, "王小明");
    // A key missing from the input leaves its optional field empty rather than set to an empty
    // string.
    EXPECT_FALSE(info.userEmail.has_value());
    // A nested object such as userIndex is kept whole as a base::Value, not flattened into fields.
    EXPECT_EQ(info.userIndex, (base::Value{{"a", "1"}}));
}

TEST(ModelsTest, ModelsRoundTripThroughTheirDictionaries) {
    const base::Value user = {{"userRealname", "王小明"},
                              {"userPhone", "13812345678"},
                              {"userAccount", "xiaoming"},
                              {"depositUserid", "D1"},
                              {"userSex", "1"},
                              {"userBirthday", "1990-01-01"},
                              {"userEmail", "x@y.cn"},
                              {"userArea", "北京市"},
                              {"userAddress", "东城区"},
                              {"userBank", "1"},
                              {"userIndex", {{"accountMoney", "100.00"}}}};
    UserInfo info;
    InitWithDictionary::initWithDict(info, user, "UserInfo");
    // Equality holds here because every one of the 11 keys is given, so the output has no null
    // entries to differ from the input.
    EXPECT_EQ(InitWithDictionary::getDictionaryData(info), user);

    const base::Value account = {
        {"totalProfit", "12.30"}, {"frozenMoney", "0.00"},     {"balanceMoney", "88.00"},
        {"allMoney", "100.30"},   {"userAccount", "xiaoming"}, {"DEPOSIT", "1"},
        {"userEid", "E9"}};
    UserAccount figures;
    InitWithDictionary::initWithDict(figures, account, "UserAccount");
    const base::Value back = InitWithDictionary::getDictionaryData(figures);
    EXPECT_EQ(back, account);
    UserAccount again;
    // Reading the written dictionary back in shows that getDictionaryData's output is valid input
    // for initWithDict and keeps the same values, including the upper-case DEPOSIT key.
    InitWithDictionary::initWithDict(again, back, "UserAccount");
    EXPECT_EQ(again.balanceMoney, "88.00");
    EXPECT_EQ(again.DEPOSIT, "1");
}

} // namespace
