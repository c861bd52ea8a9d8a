// Formatters, random source and cryptographic primitives.
#include <gtest/gtest.h>

#include <set>

#include "base/Crypto.h"
#include "base/Formatters.h"
#include "base/Random.h"

namespace {

TEST(DateFormatter, FormatsAndParsesStrictlyInAFixedZone) {
    base::DateFormatter f;
    f.setDateFormat("yyyy-MM-dd HH:mm:ss");
    f.setTimeZoneOffset(8 * 3600);
    // Epoch zero, shown eight hours ahead of UTC, reads 08:00 on the first day.
    EXPECT_EQ(f.stringFromDate(0), "1970-01-01 08:00:00");
    auto d = f.dateFromString("2026-12-12 20:30:00");
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(*d, 1797078600.0); // 12:30 UTC
    EXPECT_EQ(f.stringFromDate(*d), "2026-12-12 20:30:00");
    EXPECT_FALSE(f.dateFromString("2026-12-12"));          // pattern not matched whole
    EXPECT_FALSE(f.dateFromString("2026-13-45 99:00:00")); // strict: no rolling over
    EXPECT_FALSE(f.dateFromString("garbage"));
    // A trailing literal must stand whole in the text.
    f.setDateFormat("yyyy-MM-dd HH:mm:ss +0800");
    // Only the full literal text matches, so the missing offset and the shortened offset in the
    // next two lines are refused.
    EXPECT_TRUE(f.dateFromString("2026-12-12 20:30:00 +0800"));
    EXPECT_FALSE(f.dateFromString("2026-12-12 20:30:00"));
    EXPECT_FALSE(f.dateFromString("2026-12-12 20:30:00 +08"));
}

TEST(DecimalFormatter, GroupingAndFixedFractions) {
    base::DecimalFormatter grouped(2, true);
    EXPECT_EQ(grouped.format(1234567.891), "1,234,567.89");
    // Half a cent rounds up at two fraction digits, and a negative integer keeps its sign with the
    // zero fraction digits filled in.
    EXPECT_EQ(grouped.format(0.005), "0.01");
    EXPECT_EQ(grouped.format(-12), "-12.00");
    base::DecimalFormatter plain(0, false);
    // With zero fraction digits and no grouping, 1234567.5 rounds up to the next whole number.
    EXPECT_EQ(plain.format(1234567.5), "1234568");
}

TEST(Random, UniformStaysInBoundsAndSeedsRepeat) {
    std::set<uint32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        // Over 2000 draws from 62 values, every value is expected to appear; the chance of missing
        // a given one is about (61/62)^2000, far below one in a billion.
        uint32_t r = base::Random::uniform(62);
        ASSERT_LT(r, 62u);
        seen.insert(r);
    }
    EXPECT_EQ(seen.size(), 62u);
    EXPECT_EQ(base::Random::uniform(0), 0u);
    base::Random::seed(42);
    uint32_t a = base::Random::next();
    base::Random::seed(42);
    EXPECT_EQ(base::Random::next(), a);
    // Resetting the seed to nullopt keeps the fixed seed 42 from shaping draws in later tests.
    base::Random::seed(std::nullopt);
}

TEST(Crypto, Base64RoundTripsAndRejectsMalformedText) {
    EXPECT_EQ(base::crypto::base64Encode(""), "");
    EXPECT_EQ(base::crypto::base64Encode("ab"), "YWI=");
    EXPECT_EQ(*base::crypto::base64Decode("YWI="), "ab");
    EXPECT_EQ(*base::crypto::base64Decode("YWJj"), "abc");
    // The three refused inputs are a length that is not a multiple of four, padding before the
    // end, and a character outside the alphabet.
    EXPECT_FALSE(base::crypto::base64Decode("YWI"));
    EXPECT_FALSE(base::crypto::base64Decode("Y=WI"));
    EXPECT_FALSE(base::crypto::base64Decode("YW!="));
}

TEST(Crypto, DesEcbMatchesOpensslAndRefusesShortKeys) {
    // Reference: printf 'abc12345' | openssl enc -des-ecb -K 48564e544b594557 -provider legacy -provider
    // default | base64
    auto c = base::crypto::desEncrypt("abc12345", "HVNTKYEW");
    ASSERT_TRUE(c);
    EXPECT_EQ(base::crypto::base64Encode(*c), "codkBd9hTe4Rrch5FD821A==");
    EXPECT_EQ(*base::crypto::desDecrypt(*c, "HVNTKYEW"), "abc12345");
    // A key longer than eight bytes encrypts the same as its first eight bytes, while the
    // five-byte key on the next line is refused.
    EXPECT_EQ(*base::crypto::desEncrypt("abc12345", "HVNTKYEWlonger"), *c);
    EXPECT_FALSE(base::crypto::desEncrypt("abc", "SHORT"));
    auto wrong = base::crypto::desDecrypt(*c, "ZZZZZZZZ");
    // Decrypting with the wrong key may fail outright or yield other bytes, and either outcome
    // passes.
    EXPECT_TRUE(!wrong || *wrong != "abc12345");
}

TEST(Crypto, Pbkdf2AndConstantTimeCompare) {
    auto h1 = base::crypto::pbkdf2Hex("13579", "salt", 1000);
    // 64 hex characters make 32 bytes of derived key; the same inputs repeat it, and another salt
    // changes it.
    EXPECT_EQ(h1.size(), 64u);
    EXPECT_EQ(h1, base::crypto::pbkdf2Hex("13579", "salt", 1000));
    EXPECT_NE(h1, base::crypto::pbkdf2Hex("13579", "pepper", 1000));
    EXPECT_TRUE(base::crypto::equalConstantTime("abc", "abc"));
    EXPECT_FALSE(base::crypto::equalConstantTime("abc", "abd"));
    EXPECT_FALSE(base::crypto::equalConstantTime("abc", "ab"));
    EXPECT_EQ(base::crypto::sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

} // namespace
