// The forgotten login password, end to end against the stand-in: the number, the SMS code asked
// for on arrival, the new password twice with its refusals, and the login with the new password.
#include "AccountAppTest.h"

#include "LoginVC.h"
#include "NewPwdVC.h"
#include "ResetPwdVC.h"

namespace accountapp {
namespace {

// Tests count requests on this path to prove the code is asked for only once the number passes and
// the new-password screen is reached, never before.
constexpr const char* kResetCodePath = "/appUserCorrelation/getSMSVerifyCodeForReset.app";
// The reset submission: it must stay empty while any local check refuses, and it carries exactly
// one request per accepted submit.
constexpr const char* kResetPath = "/appUserCorrelation/resetPassWord.app";

class PasswordResetTest : public AccountAppTest {
protected:
    // Logged out, the My tab brings the login screen up within 1 s; the reset screen is reached
    // only from its "忘记密码？" link, so callers assert on the returned pointer.
    std::shared_ptr<ResetPwdVC> openReset() {
        launch();
        openMyTabLoggedOut();
        EXPECT_TRUE(advanceUntil(1.0, [&] { return topAs<LoginVC>() != nullptr; }));
        return tapAndWaitFor<ResetPwdVC>("忘记密码？");
    }
    // Fills the login screen from scratch and taps the first view found with the text 登录.
    void login(const std::string& password) {
        auto user = field("请输入手机号");
        // Once an earlier call has left the number in the field, its placeholder is no longer
        // found, so the field is looked up by the demo number it shows.
        if (!user) user = std::dynamic_pointer_cast<ui::TextField>(driver.findText(TestService::kDemoPhone));
        ASSERT_TRUE(user);
        // Clearing first keeps typed text from being appended to what an earlier attempt left.
        clear(user);
        driver.type(user, TestService::kDemoPhone);
        auto pwd = topAs<LoginVC>()->tfPwd.lock();
        clear(pwd);
        driver.type(pwd, password);
        auto buttons = driver.findAllText("登录");
        ASSERT_FALSE(buttons.empty());
        ASSERT_TRUE(driver.tap(buttons.front()));
    }
};

TEST_F(PasswordResetTest, ANewPasswordAfterTheSmsCodeReplacesTheOldOne) {
    auto reset = openReset();
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->title(), "重置密码");
    EXPECT_FALSE(touchable("下一步"));
    shot("reset-phone");

    // Ten digits are refused, a 12th is not taken; nothing is pushed or sent.
    driver.typeText("请输入手机号", "1380013800");
    ASSERT_TRUE(touchable("下一步"));
    ASSERT_TRUE(driver.tapText("下一步"));
    EXPECT_TRUE(driver.hasText("请输入正确的手机号"));
    driver.advance(2.0);
    EXPECT_EQ(topScreen(), reset);
    // The field holds 10 digits, so "0" is taken as the 11th (giving 13800138000, the demo number)
    // and "1" is refused as the 12th: one character typed.
    EXPECT_EQ(driver.type(reset->tfPhone.lock(), "01"), 1);
    EXPECT_TRUE(service->requests(kResetCodePath).empty());

    ASSERT_TRUE(driver.tapText("下一步"));
    auto step = waitForTop<NewPwdVC>(0.6);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->title(), "输入新密码");
    EXPECT_EQ(step->mobile, TestService::kDemoPhone);
    // The code is asked for on arrival.
    ASSERT_TRUE(waitFor([&] { return service->requests(kResetCodePath).size() == 1; }));
    EXPECT_EQ(service->requests(kResetCodePath)[0].field("userPhone"), TestService::kDemoPhone);
    ASSERT_TRUE(waitFor([&] { return driver.hasText("验证码已发送至 13800138000,请注意查收"); }));
    EXPECT_FALSE(touchable("提交"));
    EXPECT_TRUE(step->tfNewPwd.lock()->secureTextEntry);
    EXPECT_TRUE(step->tfVerifyNewPwd.lock()->secureTextEntry);
    driver.advance(2.0); // the toast of the code request is gone

    // The refusals, in their order; nothing is sent.
    driver.typeText("请输入短信验证码", TestService::kCode);
    struct Case {
        const char* fresh;
        const char* again;
        const char* message;
    };
    // Length is judged before format, and format before equality: "abc 12345" with "abc12" breaks
    // both length and format but gets the length message, while "abc12345" with "abc12346" passes
    // both and gets the mismatch.
    for (Case c : {Case{"abc12", "abc12", "请输入6～16位的登录密码"},
                   Case{"abc123456789012345", "abc12345", "请输入6～16位的登录密码"},
                   Case{"abc12345", "abc1", "请输入6～16位的登录密码"},
                   Case{"abc 12345", "abc12", "请输入6～16位的登录密码"},
                   Case{"abc 12345", "abc12345", "密码格式为：数字、字母或数字字母组合"},
                   Case{"abc12345", "abc.12345", "密码格式为：数字、字母或数字字母组合"},
                   Case{"abc12345", "abc12346", "两次输入的密码不一致"}}) {
        SCOPED_TRACE(c.message);
        // Both fields are cleared, since the previous case left its text in them.
        clear(step->tfNewPwd.lock());
        driver.type(step->tfNewPwd.lock(), c.fresh);
        clear(step->tfVerifyNewPwd.lock());
        driver.type(step->tfVerifyNewPwd.lock(), c.again);
        ASSERT_TRUE(driver.tapText("提交"));
        EXPECT_TRUE(driver.hasText(c.message));
        // The toast must fade, or the next case could find the previous message still on screen.
        driver.advance(2.0);
    }
    EXPECT_TRUE(service->requests(kResetPath).empty());
    shot("reset-new-password");

    clear(step->tfNewPwd.lock());
    driver.type(step->tfNewPwd.lock(), "new12345");
    clear(step->tfVerifyNewPwd.lock());
    driver.type(step->tfVerifyNewPwd.lock(), "new12345");
    ASSERT_TRUE(driver.tapText("提交"));
    ASSERT_TRUE(waitFor([&] { return driver.hasText("密码重置成功，请重新登录"); }));
    // Both password fields go out DES-enciphered, beside the code and the number.
    auto sent = service->requests(kResetPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("userPhone"), TestService::kDemoPhone);
    EXPECT_EQ(sent[0].field("phoneCode"), TestService::kCode);
    EXPECT_EQ(sent[0].field("userPassword"), TestService::des("new12345"));
    EXPECT_EQ(sent[0].field("userPassword2"), TestService::des("new12345"));

    // Back on the login screen 2.0 s later, logged out.
    driver.advance(1.9);
    // At 1.9 s the step screen is still on top; the login screen comes within the next 0.6 s.
    EXPECT_EQ(topScreen(), step);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return topAs<LoginVC>() != nullptr; }));
    EXPECT_EQ(defaultsText("JSESSIONID"), "");

    // The old password is refused, the new one accepted.
    driver.advance(1.0);
    login(TestService::kDemoPassword);
    ASSERT_TRUE(waitFor([&] { return driver.hasText("用户名或密码错误"); }));
    EXPECT_EQ(defaultsText("JSESSIONID"), "");
    // Lets the refusal toast fade before the second login.
    driver.advance(2.0);
    login("new12345");
    EXPECT_TRUE(waitFor([&] { return !defaultsText("JSESSIONID").empty(); }));
    // Neither the new password, its cipher nor the SMS code may appear in the console.
    expectConsoleFreeOf({"new12345", TestService::des("new12345"), TestService::kCode});
}

// 13700137000 is unknown to the service: the code request fails, the countdown stops and 重发 is
// offered at once.
TEST_F(PasswordResetTest, AnUnknownNumberEndsTheCountdownAndARefusedResetKeepsTheFields) {
    auto reset = openReset();
    ASSERT_TRUE(reset);
    driver.typeText("请输入手机号", "13700137000");
    ASSERT_TRUE(driver.tapText("下一步"));
    auto step = waitForTop<NewPwdVC>(0.6);
    ASSERT_TRUE(step);
    ASSERT_TRUE(waitFor([&] { return driver.hasText("该手机号未注册"); }));
    EXPECT_TRUE(driver.hasText("重发"));
    EXPECT_TRUE(touchable("重发"));
    EXPECT_TRUE(driver.hasText("点击按钮重新发送验证码"));
    driver.advance(2.0);

    driver.typeText("请输入短信验证码", "111111");
    driver.type(step->tfNewPwd.lock(), "new12345");
    driver.type(step->tfVerifyNewPwd.lock(), "new12345");
    ASSERT_TRUE(driver.tapText("提交"));
    // The submit still goes out with the typed code and is refused with the same message; after
    // 2.5 s the screen and its fields stay as typed.
    ASSERT_TRUE(waitFor(
        [&] { return driver.hasText("该手机号未注册") && service->requests(kResetPath).size() == 1; }));
    driver.advance(2.5);
    EXPECT_EQ(topScreen(), step);
    EXPECT_EQ(step->tfCode.lock()->text(), "111111");
    EXPECT_EQ(step->tfNewPwd.lock()->text(), "new12345");
}

TEST_F(PasswordResetTest, ASubmitGoesOutOncePerTap) {
    ASSERT_TRUE(openReset());
    driver.typeText("请输入手机号", TestService::kDemoPhone);
    ASSERT_TRUE(driver.tapText("下一步"));
    auto step = waitForTop<NewPwdVC>(0.6);
    ASSERT_TRUE(step);
    toastThenGone("验证码已发送，请注意查收");
    driver.typeText("请输入短信验证码", TestService::kCode);
    driver.type(step->tfNewPwd.lock(), "new12345");
    driver.type(step->tfVerifyNewPwd.lock(), "new12345");
    // The service holds its answer back a moment, so the second tap comes while the first is out.
    service->setFault(kResetPath, service::Fault::delay(0.3));
    ASSERT_TRUE(driver.tapText("提交"));
    // This second tap lands while the first request is held back by the 0.3 s delay.
    ASSERT_TRUE(driver.tapText("提交"));
    ASSERT_TRUE(waitFor([&] { return !service->requests(kResetPath).empty() && driver.hasText("提示"); }));
    ASSERT_TRUE(advanceUntil(2.5, [&] { return topAs<LoginVC>() != nullptr; }));
    // Even after the way back to the login screen, only one reset request was sent.
    EXPECT_EQ(service->requests(kResetPath).size(), 1u);
}

} // namespace
} // namespace accountapp
