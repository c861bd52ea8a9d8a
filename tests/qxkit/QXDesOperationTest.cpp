#include <string>

#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "QXTools/QXDesOperation/QXDesOperation.h"
#include "base/Crypto.h"

namespace {

// Reference values made with:
//   printf '%s' TEXT | openssl enc -des-ecb -provider legacy -provider default
//       -K 48564e544b594557 -nosalt | base64 -w0          (key "HVNTKYEW", one command line)
// and -des-cbc with -iv 5a3c910e77d248b6 for the CBC rows.
struct Reference {
    std::string plain;
    bool cbc;
    std::string base64;
};

const Reference kReferences[] = {
    {"", false, "Ea3IeRQ/NtQ="},
    {"abc123", false, "jFlPQ5PvLyM="},
    {"12345678", false, "j99IXJhY23sRrch5FD821A=="},
    {"Passw0rd!2024", false, "KTew/AqJsjTrQFW0Wi3Lrg=="},
    {"密码测试123", false, "IFadohigWCz52cnRMPRx9A=="},
    {"0123456789abcdef", false, "/C1PM2cA/bButd2nkVirUBGtyHkUPzbU"},
    {"abc123", true, "FRxqIlFVzUg="},
    {"12345678", true, "ypz3e+HT9t4R/M1kP0CfvQ=="},
};

using QXDesOperationTest = KitTest;

TEST_F(QXDesOperationTest, MatchesOpensslReferenceAndRoundTrips) {
    for (const auto& r : kReferences) {
        SCOPED_TRACE(r.plain + (r.cbc ? " (CBC)" : " (ECB)"));
        auto cipher = QXDesOperation::encryptUseDES(r.plain, "HVNTKYEW", r.cbc);
        ASSERT_TRUE(cipher.has_value());
        EXPECT_EQ(*cipher, r.base64);
        // Deterministic: the same text gives the same cipher every time.
        EXPECT_EQ(QXDesOperation::encryptUseDES(r.plain, "HVNTKYEW", r.cbc), cipher);
        EXPECT_EQ(QXDesOperation::decryptUseDES(*cipher, "HVNTKYEW", r.cbc), r.plain);
    }
}

TEST_F(QXDesOperationTest, KeyComesFromTheSettingAndOnlyItsFirstEightBytesCount) {
    EXPECT_EQ(QXDesOperation::appKey(), "HVNTKYEW");
    base::Settings::shared().setOverride("desKey", "ABCDEFGH");
    EXPECT_EQ(QXDesOperation::appKey(), "ABCDEFGH");
    // openssl enc -des-ecb ... -K 4142434445464748: "abc123" -> kHnI/U54nP0=
    EXPECT_EQ(QXDesOperation::encryptUseDES("abc123", QXDesOperation::appKey(), false), "kHnI/U54nP0=");
    EXPECT_EQ(QXDesOperation::encryptUseDES("abc123", "HVNTKYEW-and-more", false), "jFlPQ5PvLyM=");
}

TEST_F(QXDesOperationTest, RefusesShortKeysAndOversizedTexts) {
    EXPECT_EQ(QXDesOperation::encryptUseDES("abc123", "HVNTKYE", false), std::nullopt);
    EXPECT_EQ(QXDesOperation::encryptUseDES("abc123", "", false), std::nullopt);
    EXPECT_EQ(QXDesOperation::decryptUseDES("jFlPQ5PvLyM=", "short", false), std::nullopt);

    const std::string fits(1023, 'a');
    auto cipher = QXDesOperation::encryptUseDES(fits, "HVNTKYEW", false);
    ASSERT_TRUE(cipher.has_value());
    EXPECT_EQ(cipher->size(), 4u * ((1024 + 2) / 3));
    EXPECT_EQ(QXDesOperation::encryptUseDES(std::string(1024, 'a'), "HVNTKYEW", false), std::nullopt);
}

TEST_F(QXDesOperationTest, CipherLengthsFollowThePadding) {
    // 6-7 bytes: one block (12 characters); 8-15: two (24, ending "=="); 16: three (32).
    EXPECT_EQ(QXDesOperation::encryptUseDES("abcdefg", "HVNTKYEW", false)->size(), 12u);
    auto eight = *QXDesOperation::encryptUseDES("abcdefgh", "HVNTKYEW", false);
    EXPECT_EQ(eight.size(), 24u);
    EXPECT_EQ(eight.substr(22), "==");
    EXPECT_EQ(QXDesOperation::encryptUseDES("abcdefghabcdefgh", "HVNTKYEW", false)->size(), 32u);
}

TEST_F(QXDesOperationTest, DecipheringBadInputGivesNothing) {
    // Another key: the padding does not check out (for this text).
    EXPECT_EQ(QXDesOperation::decryptUseDES("jFlPQ5PvLyM=", "ABCDEFGH", false), std::nullopt);
    for (const char* bad : {"", "not base64!", "jFlPQ5PvLyM", "jFlPQ5PvLy==M=", "////"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(QXDesOperation::decryptUseDES(bad, "HVNTKYEW", false), std::nullopt);
    }
    const std::string tooLong = *QXDesOperation::encryptUseDES(std::string(1023, 'x'), "HVNTKYEW", false);
    EXPECT_TRUE(QXDesOperation::decryptUseDES(tooLong, "HVNTKYEW", false).has_value());
    // 1032 cipher bytes exceed the 1024-byte buffer.
    const std::string longer = tooLong.substr(0, tooLong.size() - 4) + "AAAAAAAAAAAA";
    EXPECT_EQ(QXDesOperation::decryptUseDES(longer, "HVNTKYEW", false), std::nullopt);
    // A well-formed cipher of 1032 bytes (1024 plain bytes and their padding) would decipher, but
    // does not fit the buffer either.
    const auto whole = base::crypto::desEncrypt(std::string(1024, 'x'), "HVNTKYEW", "");
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->size(), 1032u);
    EXPECT_EQ(QXDesOperation::decryptUseDES(base::crypto::base64Encode(*whole), "HVNTKYEW", false),
              std::nullopt);
}

} // namespace
