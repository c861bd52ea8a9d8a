/*
 * Tests the secret scanner from a scenario's text to a kept run. typedSecrets, needlesFor,
 * labelsFoundIn and withoutCodeDeliveries are checked on strings in memory. scanRun and checkModes
 * are checked on a real folder that the fixture makes per test with mkdtemp. Run findings are
 * compared as sorted "relative path + text" strings, so the order scanRun reports in does not
 * matter. The session needles are not passed in: scanRun takes them from app/defaults.json itself.
 */
#include "SecretScan.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "base/Paths.h"

namespace fs = std::filesystem;
using namespace secretscan;

namespace {

TEST(SecretScanTest, TakesWhatIsTypedIntoSecretFieldsOnly) {
    const std::string scenario = R"(# a comment: type notasecret
default UserToken null
tap 请输入手机号
type 13800138000
tap 请输入6～16位的登录密码
type abc12345
tap 请输入交易密码
type 123
type 456
tap 请输入短信验证码
type 2468
wait 1
type 10
tap 请输入您的身份证号
type 440524188001010014
tap 本人名下储蓄卡号
type 6225880112345678
tap 请输入支付密码
type 12345
tap @MyWithdrawVC.tfInputTradePwd
type sixsix66
  tap 再次输入新登录密码
  type   new12345
)";
    auto secrets = typedSecrets(scenario, "road.txt");
    struct Expected {
        std::string text;
        Kind kind;
        std::string at;
    };
    // The phone, the five-character password and the field tapped by name are not taken; the `type`
    // steps into one field make one secret.
    const std::vector<Expected> expected = {
        {"abc12345", Kind::Password, "road.txt:6"},
        {"123456", Kind::Password, "road.txt:8"},
        {"246810", Kind::Code, "road.txt:11"},
        {"440524188001010014", Kind::IdNumber, "road.txt:15"},
        {"6225880112345678", Kind::CardNumber, "road.txt:17"},
        {"new12345", Kind::Password, "road.txt:23"},
    };
    // Stops here on a count mismatch, so the indexing below stays in range.
    ASSERT_EQ(secrets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(secrets[i].text, expected[i].text);
        EXPECT_EQ(secrets[i].kind, expected[i].kind);
        EXPECT_EQ(secrets[i].typedAt, expected[i].at);
    }
}

// The forms a password takes on its way to the service (reference ciphers made with openssl under
// the built-in key "HVNTKYEW", as in the kit's own cipher tests) are all recognised, in any
// surrounding.
TEST(SecretScanTest, FindsEachFormOfASecretAndOnlyWholeNumbers) {
    // "abc12345" and "12345678" have the reference ciphers below: the ECB and CBC forms for the
    // first, the "我" variant for the second.
    auto password = needlesFor({"abc12345", Kind::Password, "login.txt:10"});
    auto pin = needlesFor({"12345678", Kind::Password, "pay.txt:4"});
    auto code = needlesFor({"246810", Kind::Code, "code.txt:3"});
    struct Case {
        const std::vector<Needle>* needles;
        std::string content;
        std::string found; // the form in the label, "" for no finding
    };
    // "abc1234 and bc12345" holds only parts of the password. The code is all digits, so it is
    // missed inside "1765246810123" and "2468101", where a digit touches it. It is found in
    // "x246810y", where letters bound it.
    const Case cases[] = {
        {&password, "login failed for abc12345\n", "as typed"},
        {&password, R"({"userPassword":"codkBd9hTe4Rrch5FD821A=="})", "DES ECB, Base64"},
        {&password, "userAccount=13800138000&userPassword=cobsSm7rCy2Qcuh3MG118K%3D%3D",
         "DES ECB, Base64, percent-encoded"},
        {&password, "pwd=xwVutOEi4KDxzoMFAt%2FKpg%3D%3D", "DES CBC, Base64, percent-encoded"},
        {&pin, "pwd=ypz3e我HT9t4R/M1kP0CfvQ==", "DES CBC, Base64 with 我"},
        {&password, "hash D6B0AB7F1C8AB8F514DB9A6D85DE160A", "MD5"},
        {&password, "abc1234 and bc12345", ""},
        {&code, "verify=246810&mobile=13900139000", "as typed"},
        {&code, "\"time\":1765246810123", ""},
        {&code, "port 2468101", ""},
        {&code, "x246810y", "as typed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        auto labels = labelsFoundIn(c.content, *c.needles);
        if (c.found.empty()) {
            // The streamed message runs only on failure, so front() is reached only when labels is
            // not empty.
            EXPECT_TRUE(labels.empty()) << labels.front();
        } else {
            ASSERT_EQ(labels.size(), 1u);
            // Labels end with the form in parentheses, which tells an ECB match from a CBC one.
            EXPECT_NE(labels[0].find("(" + c.found + ")"), std::string::npos) << labels[0];
            EXPECT_EQ(labels[0].find("abc12345"), std::string::npos) << "a report never repeats the secret";
        }
    }
}

TEST(SecretScanTest, TheStandInsCodeDeliveryIsNotALeakButOtherMentionsAre) {
    // Both the SMS and the e-mail delivery lines go, whole. The request line that names the same
    // code stays.
    const std::string log = "brevanto-service listening on https://127.0.0.1:40123\n"
                            "短信验证码 139****9000: 246810\n"
                            "邮箱验证码 a@b.com: 246810\n"
                            "request verify=246810\n";
    EXPECT_EQ(withoutCodeDeliveries(log),
              "brevanto-service listening on https://127.0.0.1:40123\nrequest verify=246810\n");
}

class SecretScanRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the XXXXXX in place, so the pattern must be writable and then holds
        // the created path.
        std::string pattern = (fs::temp_directory_path() / "brevanto-secrets-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        run_ = pattern;
        ::chmod(run_.c_str(), 0700);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(run_, ec);
    }
    // Folders are made first, so a path several levels deep can be written. The mode applies to
    // the file only.
    void write(const fs::path& relative, const std::string& text, unsigned mode = 0600) {
        base::Paths::ensureDir((run_ / relative).parent_path());
        ASSERT_TRUE(base::Paths::writeFileAtomically(run_ / relative, text, mode));
    }
    // Paths are made relative to the run folder so that the expected strings need no temporary
    // prefix.
    std::vector<std::string> describe(const std::vector<Finding>& findings) const {
        std::vector<std::string> out;
        for (const auto& f : findings)
            out.push_back(fs::relative(f.file, run_).string() + " " + f.what);
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path run_;
};

// A kept run where the session sits in the defaults as it should, the service only delivered the
// code, and three things went wrong: the password reached the console, the session token reached
// a cache file, and the defaults hold a typed card number.
TEST_F(SecretScanRunTest, ReportsEachLeakByFileAndForm) {
    write("console.log", "scenario: 12 steps passed\nbody userPassword=cobsSm7rCy2Qcuh3MG118K%3D%3D\n");
    // This log holds only the code's delivery line, so the code gives no finding here.
    write("service.log", "短信验证码 138****8000: 246810\n");
    // The token and JSESSIONID belong here. The card number is a typed secret, so it is a finding
    // even in this file.
    write("app/defaults.json",
          R"({"UserToken":"tok-4f0c2a9e77","JSESSIONID":"5E1F0C2A9B7D","card":"6225880112345678"})");
    // The token outside defaults.json is the leak. The PNG header bytes do not stop the scan.
    write("app/Caches/6b1d.png", "\x89PNG...tok-4f0c2a9e77...");
    write("app/Documents/avatar.jpg", "JFIF no secret here");
    write("cache/other.txt", "nothing");

    std::vector<Needle> needles;
    for (const Secret& s :
         {Secret{"abc12345", Kind::Password, "a.txt:6"}, Secret{"246810", Kind::Code, "a.txt:9"},
          Secret{"6225880112345678", Kind::CardNumber, "b.txt:50"}})
        for (auto& n : needlesFor(s))
            needles.push_back(n);

    EXPECT_EQ(describe(scanRun(run_, needles)),
              (std::vector<std::string>{
                  "app/Caches/6b1d.png holds the session UserToken stored in defaults.json",
                  "app/defaults.json holds the card number typed at b.txt:50 (as typed)",
                  "console.log holds the password typed at a.txt:6 (DES ECB, Base64, percent-encoded)",
              }))
        << "the session found where it belongs, or the code in its delivery line, is no finding";
}

TEST_F(SecretScanRunTest, AMissingLogMeansTheRunWasNotKept) {
    // console.log exists but is empty, and service.log is absent: that one finding is all scanRun
    // reports.
    write("console.log", "");
    EXPECT_EQ(describe(scanRun(run_, {})),
              (std::vector<std::string>{"service.log is missing: the run was not kept"}));
}

TEST_F(SecretScanRunTest, DataFolderAndEverythingInItIsPrivateToItsOwner) {
    write("app/defaults.json", "{}");
    write("app/Caches/a.png", "x");
    // Files written at 0600 and folders from ensureDir pass, so ensureDir must make folders no
    // wider than 0700.
    EXPECT_TRUE(checkModes(run_ / "app").empty());

    write("app/Outbox/1.json", "{}", 0644);
    ::chmod((run_ / "app/Outbox").c_str(), 0755);
    ::chmod((run_ / "app").c_str(), 0750);
    // The modes appear in octal without a leading zero. Folders are held to 0700 and files to
    // 0600, each with its own limit in the text.
    EXPECT_EQ(describe(checkModes(run_ / "app")),
              (std::vector<std::string>{
                  "app has mode 750, open to others than its owner (0700 at most)",
                  "app/Outbox has mode 755, open to others than its owner (0700 at most)",
                  "app/Outbox/1.json has mode 644, open to others than its owner (0600 at most)",
              }));
    // A data folder that does not exist is one finding, not an empty result.
    EXPECT_EQ(describe(checkModes(run_ / "missing")), (std::vector<std::string>{"missing is missing"}));
}

} // namespace
