// Registration from the login screen, end to end against the stand-in: the form and its refusals,
// the server's check of the number and the invitation code, the SMS step with its countdown, and
// the way back to the login screen without a session.
#include "AccountAppTest.h"

#include "CommonWebVC.h"
#include "LoginVC.h"
#include "RegisterVC.h"
#include "RegisterView.h"
#include "TelePhoneVerifyVC.h"
#include "ui/NavigationController.h"

namespace accountapp {
namespace {

constexpr const char* kNewNumber = "13700137000";
constexpr const char* kCheckPath = "/appUserCorrelation/dealPhone.app";
constexpr const char* kRegisterPath = "/appUserCorrelation/register.app";

class RegistrationTest : public AccountAppTest {
protected:
    std::shared_ptr<RegisterVC> openRegistration() {
        launch();
        openMyTabLoggedOut();
        EXPECT_TRUE(advanceUntil(1.0, [&] { return topAs<LoginVC>() != nullptr; }));
        return tapAndWaitFor<RegisterVC>("快速注册");
    }
    struct Form {
        std::string phone, password, repeat, invitation;
    };
    void fill(const Form& f) {
        auto form = topAs<RegisterVC>()->vRegister;
        for (auto& [tf, text] :
             {std::pair{form->tfTele, f.phone}, std::pair{form->tfLoginPwd, f.password},
              std::pair{form->tfVerifyPwd, f.repeat}, std::pair{form->tfInviteCode, f.invitation}}) {
            clear(tf);
            driver.type(tf, text);
        }
    }
    // Fills the form and taps the register button; the arrival of the SMS step is awaited by callers.
    void submit(const Form& f) {
        fill(f);
        ASSERT_TRUE(driver.tapText("注册账号"));
    }
};

TEST_F(RegistrationTest, AnInvitersNumberRegistersTheAccountWhichThenLogsIn) {
    auto reg = openRegistration();
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->title(), "注册");
    for (const char* text : {"手机号", "登录密码", "确认密码", "邀请码(手机号)", "注册账号",
                             "点击“注册账号”即表示你同意并遵守", "Tessavon用户协议", "和隐私政策"})
        EXPECT_TRUE(driver.hasText(text)) << text;
    // Grey and untouchable until all four fields hold text.
    fill({kNewNumber, "qwe12345", "qwe12345", ""});
    EXPECT_FALSE(touchable("注册账号"));
    EXPECT_EQ(reg->vRegister->btnRegister->backgroundColor, RegisterView::disabledColor());
    driver.type(reg->vRegister->tfInviteCode, TestService::kDemoPhone);
    EXPECT_TRUE(touchable("注册账号"));
    EXPECT_EQ(reg->vRegister->btnRegister->backgroundColor, RegisterView::enabledColor());
    // The passwords never show.
    EXPECT_TRUE(reg->vRegister->tfLoginPwd->secureTextEntry);
    EXPECT_TRUE(reg->vRegister->tfVerifyPwd->secureTextEntry);
    shot("register-form");

    ASSERT_TRUE(driver.tapText("注册账号"));
    // Awaited without moving the app clock: the countdown below starts when the step arrives.
    std::shared_ptr<TelePhoneVerifyVC> sms;
    ASSERT_TRUE(waitFor([&] { return (sms = topAs<TelePhoneVerifyVC>()) != nullptr; }));
    auto checks = service->requests(kCheckPath);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].field("mobile"), kNewNumber);
    EXPECT_EQ(checks[0].field("invitationCode"), TestService::kDemoPhone);
    EXPECT_EQ(sms->title(), "手机验证");

    // The code is asked for on arrival, and the button counts down without taking touches.
    ASSERT_TRUE(waitFor([&] { return service->requests(kSmsPath).size() == 1; }));
    EXPECT_EQ(service->requests(kSmsPath)[0].field("mobile"), kNewNumber);
    EXPECT_EQ(service->requests(kSmsPath)[0].field("contentType"), "sms注册");
    ASSERT_TRUE(waitFor([&] { return driver.hasText("验证码已发送至 13700137000,请注意查收"); }));
    EXPECT_TRUE(driver.hasText("60S"));
    EXPECT_FALSE(touchable("60S"));
    driver.advance(1.0);
    EXPECT_TRUE(driver.hasText("59S"));
    driver.tapText("59S"); // the button ignores it
    driver.advance(0.5);
    EXPECT_EQ(service->requests(kSmsPath).size(), 1u);
    driver.advance(58.5);
    EXPECT_TRUE(driver.hasText("0S"));
    EXPECT_FALSE(touchable("0S"));
    driver.advance(1.0);
    EXPECT_TRUE(driver.hasText("重发"));
    EXPECT_TRUE(touchable("重发"));
    shot("register-sms");

    EXPECT_FALSE(touchable("完成"));
    driver.typeText("请输入短信验证码", TestService::kCode);
    ASSERT_TRUE(touchable("完成"));
    ASSERT_TRUE(driver.tapText("完成"));
    ASSERT_TRUE(waitFor([&] { return driver.hasText("注册成功"); }));
    auto registrations = service->requests(kRegisterPath);
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].field("verify"), TestService::kCode);
    EXPECT_EQ(registrations[0].field("password"), TestService::des("qwe12345"));
    EXPECT_EQ(registrations[0].field("enterPassword"), TestService::des("qwe12345"));
    EXPECT_EQ(registrations[0].field("invitationCode"), TestService::kDemoPhone);
    driver.advance(0.4);
    shot("register-done");

    // The login screen, 1.0 s later, with nobody logged in.
    driver.advance(0.5);
    EXPECT_EQ(topScreen(), sms);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return topAs<LoginVC>() != nullptr; }));
    EXPECT_EQ(defaultsText("JSESSIONID"), "");
    auto loginStack =
        std::dynamic_pointer_cast<ui::NavigationController>(topScreen()->parentViewController());
    ASSERT_TRUE(loginStack);
    EXPECT_EQ(loginStack->viewControllers().size(), 1u);

    // The new account logs in.
    driver.advance(1.0);
    driver.typeText("请输入手机号", kNewNumber);
    driver.typeText("请输入6～16位的登录密码", "qwe12345");
    auto buttons = driver.findAllText("登录");
    ASSERT_FALSE(buttons.empty());
    ASSERT_TRUE(driver.tap(buttons.front()));
    EXPECT_TRUE(waitFor([&] { return !defaultsText("JSESSIONID").empty(); }));
    expectConsoleFreeOf({"qwe12345", TestService::des("qwe12345"), TestService::kCode});
}

TEST_F(RegistrationTest, TheFormRefusesInItsOrderAndSendsNothing) {
    ASSERT_TRUE(openRegistration());
    struct Case {
        Form form;
        const char* message;
    };
    const Case cases[] = {
        // The form's own checks come first, in their order.
        {{"1370013700", "qwe12", "qwe12345", " "}, "请输入6-16位密码"},
        {{kNewNumber, "qwe12345", "qwe12", "BV8000"}, "请输入6-16位密码"},
        {{"1370013700", "qwe 12345", "qwe12345", " "}, "密码格式为：数字、字母或数字字母组合"},
        {{kNewNumber, "qwe12345", "qwe_12345", "BV8000"}, "密码格式为：数字、字母或数字字母组合"},
        {{"1370013700", "qwe12345", "qwe12346", "   "}, "请输入邀请码"},
        // Then the screen's: the number's length, then the two passwords.
        {{"1370013700", "qwe12345", "qwe12346", "BV8000"}, "请输入正确的手机号码"},
        {{kNewNumber, "qwe12345", "qwe12346", "BV8000"}, "登录密码与确认密码不一致"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        submit(c.form);
        EXPECT_TRUE(driver.hasText(c.message));
        driver.advance(2.0); // the toast is gone
        EXPECT_FALSE(driver.hasText(c.message));
        EXPECT_TRUE(topAs<RegisterVC>());
    }
    EXPECT_TRUE(service->requests(kCheckPath).empty());
    EXPECT_TRUE(service->requests(kSmsPath).empty());

    // A 12th digit and a 17th character are refused; the number field takes digits only.
    auto form = topAs<RegisterVC>()->vRegister;
    clear(form->tfTele);
    EXPECT_EQ(driver.type(form->tfTele, "137001370001"), 11);
    clear(form->tfLoginPwd);
    EXPECT_EQ(driver.type(form->tfLoginPwd, "abcdefgh123456789"), 16);

    // Both agreement buttons open the same page, also while the form is invalid.
    for (const char* link : {"Tessavon用户协议", "和隐私政策"}) {
        auto web = tapAndWaitFor<CommonWebVC>(link);
        ASSERT_TRUE(web) << link;
        EXPECT_EQ(web->strTitle(), "用户协议和隐私政策");
        EXPECT_EQ(web->strWebUrl(), "/web/registerProtocol.do");
        web->popVC();
        ASSERT_TRUE(advanceUntil(1.0, [&] { return topAs<RegisterVC>() != nullptr; }));
    }
}

TEST_F(RegistrationTest, TheServerRefusesARegisteredNumberAndAnUnknownInviter) {
    ASSERT_TRUE(openRegistration());
    const Form refused[] = {{TestService::kDemoPhone, "qwe12345", "qwe12345", "BV8000"},
                            {kNewNumber, "qwe12345", "qwe12345", "13700137009"},
                            // The code is sent as typed: a blank after the number is not the number.
                            {kNewNumber, "qwe12345", "qwe12345", std::string(TestService::kDemoPhone) + " "}};
    const char* messages[] = {"该手机号已注册", "邀请码不存在", "邀请码不存在"};
    for (size_t i = 0; i < std::size(refused); ++i) {
        submit(refused[i]);
        ASSERT_TRUE(waitFor([&] { return driver.hasText(messages[i]); })) << messages[i];
        EXPECT_EQ(service->requests(kCheckPath).back().field("invitationCode"), refused[i].invitation);
        driver.advance(2.0);
        // The form stays filled.
        EXPECT_TRUE(topAs<RegisterVC>());
        EXPECT_EQ(topAs<RegisterVC>()->vRegister->tfTele->text(), refused[i].phone);
    }
    EXPECT_TRUE(service->requests(kSmsPath).empty());
}

TEST_F(RegistrationTest, AFailedCodeRequestEndsTheCountdownAtOnce) {
    ASSERT_TRUE(openRegistration());
    service->setFault(kSmsPath,
                      service::Fault::withBody(R"({"code":"1","message":"短信通道繁忙","result":{}})"));
    submit({kNewNumber, "qwe12345", "qwe12345", "BV8000"});
    ASSERT_TRUE(waitForTop<TelePhoneVerifyVC>(0.5)); // the code's toast is still on
    ASSERT_TRUE(waitFor([&] { return driver.hasText("短信通道繁忙"); }));
    EXPECT_TRUE(driver.hasText("重发"));
    EXPECT_TRUE(touchable("重发"));
    EXPECT_TRUE(driver.hasText("点击按钮重新发送验证码"));
    driver.advance(0.5); // the push has settled
    shot("register-sms-failed");

    // A tap on "重发" starts a new countdown and asks again.
    service->clearFaults();
    driver.advance(2.0);
    ASSERT_TRUE(driver.tapText("重发"));
    EXPECT_TRUE(driver.hasText("60S"));
    ASSERT_TRUE(waitFor([&] { return service->requests(kSmsPath).size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return driver.hasText("验证码已发送至 13700137000,请注意查收"); }));
    driver.advance(2.0); // the toast is gone

    // A refused registration keeps the code and the screen.
    driver.typeText("请输入短信验证码", "000000");
    ASSERT_TRUE(driver.tapText("完成"));
    ASSERT_TRUE(waitFor([&] { return driver.hasText("验证码错误"); }));
    driver.advance(2.0);
    EXPECT_TRUE(topAs<TelePhoneVerifyVC>());
    EXPECT_TRUE(driver.hasText("000000"));
}

TEST_F(RegistrationTest, DoubleTapsSendTheCheckAndTheRegistrationOnce) {
    ASSERT_TRUE(openRegistration());
    // The service holds its answers back a moment, so the second tap comes while the first is out.
    service->setFault(kCheckPath, service::Fault::delay(0.3));
    submit({kNewNumber, "qwe12345", "qwe12345", TestService::kDemoPhone});
    ASSERT_TRUE(driver.tapText("注册账号"));
    ASSERT_TRUE(waitForTop<TelePhoneVerifyVC>(0.5)); // the code's toast is still on
    toastThenGone("验证码已发送，请注意查收");
    EXPECT_EQ(service->requests(kCheckPath).size(), 1u);
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(topScreen()->parentViewController());
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->viewControllers().size(), 3u); // login, form, one SMS step

    service->setFault(kRegisterPath, service::Fault::delay(0.3));
    driver.typeText("请输入短信验证码", TestService::kCode);
    ASSERT_TRUE(driver.tapText("完成"));
    ASSERT_TRUE(driver.tapText("完成"));
    ASSERT_TRUE(waitFor([&] { return !service->requests(kRegisterPath).empty() && driver.hasText("提示"); }));
    ASSERT_TRUE(advanceUntil(1.5, [&] { return topAs<LoginVC>() != nullptr; }));
    EXPECT_EQ(service->requests(kRegisterPath).size(), 1u);
}

} // namespace
} // namespace accountapp
