// The security settings as a new user walks them against the stand-in: a pay password and then a
// new login password, each after an SMS code to the account's phone; the verification step's
// e-mail mode and its callers without a number; and the settings row shared by the menus.
#include "AccountAppTest.h"

#include "AddCustomCell.h"
#include "MyGestureManageVC.h"
#include "MyModifyLoginPwdVC.h"
#include "MyModifyVerificationEmailVC.h"
#include "MyVC.h"
#include "base/UserDefaults.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"

namespace accountapp {
namespace {

constexpr const char* kSavePayPath = "/appUserAccount/savePayPassword.app";

class SecuritySettingsTest : public AccountAppTest {
protected:
    // From the settings: the row `row`, the code, and the new-password screen.
    std::shared_ptr<MyModifyLoginPwdVC> verifyWithCode(const std::string& row) {
        auto step = tapAndAwaitToast<MyModifyVerificationEmailVC>(row, "验证码已发送，请注意查收");
        EXPECT_TRUE(step);
        if (!step) return nullptr;
        driver.typeText("请输入验证码", TestService::kCode);
        EXPECT_TRUE(driver.tapText("下一步"));
        auto next = waitForTop<MyModifyLoginPwdVC>();
        driver.advance(0.5);
        return next;
    }
    void enterPasswords(const std::shared_ptr<MyModifyLoginPwdVC>& screen, const std::string& fresh,
                        const std::string& again) {
        clear(screen->tfNewPwd.lock());
        driver.type(screen->tfNewPwd.lock(), fresh);
        clear(screen->tfConfirmPwd.lock());
        driver.type(screen->tfConfirmPwd.lock(), again);
    }
    size_t stackDepth() const { return selectedStack()->viewControllers().size(); }
};

// While a commit is on its way (the service holds its answer back), more taps send nothing; nor
// do taps after a success that leaves the screen.
TEST_F(SecuritySettingsTest, EachCommitGoesOutOncePerTap) {
    launch();
    loginSkippingGesturePrompt(TestService::kNewUserPhone);
    ASSERT_TRUE(openSecuritySettings());
    auto step = tapAndAwaitToast<MyModifyVerificationEmailVC>("支付密码", "验证码已发送，请注意查收");
    ASSERT_TRUE(step);
    size_t depth = stackDepth();
    service->setFault(kCheckCodePath, service::Fault::delay(0.3));
    driver.type(step->tfInput, TestService::kCode);
    ASSERT_TRUE(driver.tapText("下一步"));
    ASSERT_TRUE(driver.tapText("下一步"));
    auto pay = waitForTop<MyModifyLoginPwdVC>();
    ASSERT_TRUE(pay);
    driver.advance(0.5);
    EXPECT_EQ(service->requests(kCheckCodePath).size(), 1u);
    EXPECT_EQ(stackDepth(), depth + 1); // one new-password screen

    service->setFault(kSavePayPath, service::Fault::delay(0.3));
    enterPasswords(pay, "654321", "654321");
    ASSERT_TRUE(driver.tapText("确定"));
    ASSERT_TRUE(driver.tapText("确定"));
    ASSERT_TRUE(waitFor([&] { return driver.hasText("提示"); }));
    driver.advance(1.9); // the toast is gone, the screen not yet
    EXPECT_EQ(topScreen(), pay);
    ASSERT_TRUE(driver.tapText("确定"));
    ASSERT_TRUE(advanceUntil(1.0, [&] { return topAs<MySecuritySettingVC>() != nullptr; }));
    EXPECT_EQ(service->requests(kSavePayPath).size(), 1u);
}

TEST_F(SecuritySettingsTest, ANewUserSetsAPayPasswordThenANewLoginPasswordAndStaysLoggedIn) {
    launch();
    loginSkippingGesturePrompt(TestService::kNewUserPhone);
    auto settings = openSecuritySettings();
    ASSERT_TRUE(settings);
    for (const char* text : {"登录密码", "支付密码", "手势密码"})
        EXPECT_TRUE(driver.hasText(text)) << text;
    EXPECT_EQ(driver.findAllText("通过手机验证修改").size(), 2u);
    shot("security-settings");

    // ---- pay password ----
    auto step = tapAndAwaitToast<MyModifyVerificationEmailVC>("支付密码", "验证码已发送，请注意查收");
    ASSERT_TRUE(step);
    EXPECT_EQ(step->title(), "手机验证");
    EXPECT_EQ(step->strTypeVC, "trade");
    ASSERT_TRUE(waitFor([&] { return service->requests(kSmsPath).size() == 1; }));
    EXPECT_EQ(service->requests(kSmsPath)[0].field("mobile"), TestService::kNewUserPhone);
    EXPECT_TRUE(driver.hasText("验证码已发送至13900139000，请注意查收"));
    shot("verify-sms");

    // The commit button takes touches before the first edit: a blank code is refused here.
    ASSERT_TRUE(driver.tapText("下一步"));
    EXPECT_TRUE(driver.hasText("请输入验证码"));
    driver.advance(2.0);
    driver.typeText("请输入验证码", "  ");
    ASSERT_TRUE(driver.tapText("下一步"));
    EXPECT_TRUE(driver.hasText("请输入验证码"));
    EXPECT_TRUE(service->requests(kCheckCodePath).empty());
    driver.advance(2.0);

    // A wrong code is toasted and stays in the field.
    clear(step->tfInput);
    driver.type(step->tfInput, "111111");
    ASSERT_TRUE(driver.tapText("下一步"));
    ASSERT_TRUE(waitFor([&] { return driver.hasText("验证码错误"); }));
    EXPECT_EQ(step->tfInput->text(), "111111");
    EXPECT_EQ(topScreen(), step);
    driver.advance(2.0);

    // The right code: the new pay password.
    clear(step->tfInput);
    driver.type(step->tfInput, TestService::kCode);
    ASSERT_TRUE(driver.tapText("下一步"));
    auto pay = waitForTop<MyModifyLoginPwdVC>();
    ASSERT_TRUE(pay);
    driver.advance(0.5);
    EXPECT_EQ(service->requests(kCheckCodePath).size(), 2u); // the wrong code, then the right one
    EXPECT_EQ(pay->title(), "修改支付密码");
    EXPECT_FALSE(pay->isLoginPwd);
    EXPECT_TRUE(driver.hasText("请输入新支付密码"));
    EXPECT_TRUE(driver.hasText("再次输入新支付密码"));
    EXPECT_TRUE(pay->tfNewPwd.lock()->secureTextEntry);
    EXPECT_TRUE(pay->tfConfirmPwd.lock()->secureTextEntry);
    EXPECT_FALSE(touchable("确定"));
    shot("new-pay-password");

    struct Case {
        const char* fresh;
        const char* again;
        const char* message;
    };
    for (Case c : {Case{"1", "2", "输入两次密码不一致"}, Case{"12345", "123456", "输入两次密码不一致"},
                   Case{"1", "1", "请输入6～16位的支付密码"},
                   Case{"12345!", "12345!", "密码格式为：数字、字母或数字字母组合"}}) {
        SCOPED_TRACE(c.message);
        enterPasswords(pay, c.fresh, c.again);
        ASSERT_TRUE(driver.tapText("确定"));
        EXPECT_TRUE(driver.hasText(c.message));
        driver.advance(2.0);
    }
    EXPECT_TRUE(service->requests(kSavePayPath).empty());

    enterPasswords(pay, "654321", "654321");
    ASSERT_TRUE(driver.tapText("确定"));
    ASSERT_TRUE(waitFor([&] { return driver.hasText("支付密码设置成功"); }));
    auto saved = service->requests(kSavePayPath);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].field("payPassword"), TestService::des("654321"));
    EXPECT_EQ(saved[0].field("enterPayPassword"), TestService::des("654321"));
    EXPECT_EQ(serviceUserIndex(TestService::kNewUserPhone, "payPassword"), "1");
    EXPECT_TRUE(serviceSecretIs(TestService::kNewUserPhone, "payPassword", "654321"));
    // The security settings are on top again 2.0 s after the answer.
    driver.advance(1.9);
    EXPECT_EQ(topScreen(), pay);
    ASSERT_TRUE(advanceUntil(0.6, [&] { return topScreen() == settings; }));
    EXPECT_EQ(stackDepth(), 2u);

    // ---- login password ----
    driver.advance(1.0);
    std::string session = defaultsText("JSESSIONID");
    auto login = verifyWithCode("登录密码");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->title(), "修改登录密码");
    EXPECT_TRUE(login->isLoginPwd);
    EXPECT_TRUE(driver.hasText("请输入新登录密码"));
    shot("new-login-password");
    EXPECT_EQ(service->requests(kCheckCodePath).back().field("mobile"), TestService::kNewUserPhone);
    enterPasswords(login, "1", "1");
    ASSERT_TRUE(driver.tapText("确定"));
    EXPECT_TRUE(driver.hasText("请输入6～16位的登录密码"));
    driver.advance(2.0);
    enterPasswords(login, "new12345", "new12345");
    ASSERT_TRUE(driver.tapText("确定"));
    ASSERT_TRUE(waitFor([&] { return driver.hasText("登录密码修改成功"); }));
    ASSERT_TRUE(advanceUntil(2.5, [&] { return topScreen() == settings; }));
    EXPECT_TRUE(serviceSecretIs(TestService::kNewUserPhone, "password", "new12345"));
    // The session is kept: the same session id, and the service still knows it.
    EXPECT_EQ(defaultsText("JSESSIONID"), session);
    driver.advance(1.0);
    EXPECT_TRUE(verifyWithCode("支付密码"));

    expectConsoleFreeOf(
        {"654321", "new12345", TestService::des("654321"), TestService::des("new12345"), TestService::kCode});
}

// The app is updated: the record the earlier version stored names no session, and the first load
// of the new version fails. The pay password's step loads the record before it takes its phone:
// the code goes to the account's number, never to an empty one; a load that fails again is told.
TEST_F(SecuritySettingsTest, AnEarlierVersionsRecordIsLoadedAfreshBeforeItsPhoneIsSent) {
    std::pair<std::string, std::string> keys;
    service->service().withApi([&](service::Api& api) { keys = api.openSession(TestService::kDemoPhone); });
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject("JSESSIONID", keys.first);
    defaults.setObject("UserToken", keys.second);
    defaults.setObject("userInfo", base::Value{{"userIndex", {{"userPhone", TestService::kDemoPhone}}}});
    defaults.setObject(TestService::kDemoPhone, "1");
    service->setFault("/appUserAccount/accountIndex.app", service::Fault::withStatus(500));
    launch();
    tabs()->setSelectedIndex(2);
    driver.advance(0.5);
    ASSERT_TRUE(openSecuritySettings());
    // The record cannot be loaded: the failure is told, no step opens and no code goes.
    ASSERT_TRUE(driver.tapText("支付密码"));
    driver.advance(0.5);
    EXPECT_FALSE(topAs<MyModifyVerificationEmailVC>());
    EXPECT_TRUE(service->requests(kSmsPath).empty());
    driver.advance(2.0);
    // Once it loads, the step texts the account's number.
    service->clearFaults();
    auto step = tapAndAwaitToast<MyModifyVerificationEmailVC>("支付密码", "验证码已发送，请注意查收");
    ASSERT_TRUE(step);
    ASSERT_EQ(service->requests(kSmsPath).size(), 1u);
    EXPECT_EQ(service->requests(kSmsPath)[0].field("mobile"), TestService::kDemoPhone);
}

TEST_F(SecuritySettingsTest, TheVerificationStepCountsDownItsResendButton) {
    launch();
    loginSkippingGesturePrompt(TestService::kNewUserPhone);
    ASSERT_TRUE(openSecuritySettings());
    ASSERT_TRUE(driver.tapText("登录密码"));
    auto step = waitForTop<MyModifyVerificationEmailVC>(0.5);
    ASSERT_TRUE(step);
    // The views stand before the first request goes out; the button counts from 60.
    EXPECT_EQ(step->btnCode->currentTitle(), "重发60s");
    EXPECT_FALSE(step->btnCode->userInteractionEnabled);
    EXPECT_EQ(step->btnCommit->currentTitle(), "下一步");
    EXPECT_TRUE(step->btnCommit->userInteractionEnabled);
    ASSERT_TRUE(waitFor([&] { return driver.hasText("验证码已发送，请注意查收"); }));
    driver.advance(0.5);
    EXPECT_EQ(step->btnCode->currentTitle(), "重发59s");
    driver.advance(59);
    EXPECT_EQ(step->btnCode->currentTitle(), "重发0s");
    EXPECT_FALSE(step->btnCode->userInteractionEnabled);
    driver.advance(1);
    EXPECT_EQ(step->btnCode->currentTitle(), "重发");
    EXPECT_TRUE(step->btnCode->userInteractionEnabled);
    EXPECT_TRUE(driver.hasText("点击按钮请发送验证码"));
    ASSERT_TRUE(waitFor([&] { return service->requests(kSmsPath).size() == 1; }));

    // A resend starts again; a failed one ends at once.
    service->setFault(kSmsPath,
                      service::Fault::withBody(R"({"code":"1","message":"发送太频繁","result":{}})"));
    ASSERT_TRUE(driver.tapText("重发"));
    EXPECT_EQ(step->btnCode->currentTitle(), "重发60s");
    EXPECT_TRUE(driver.hasText("验证码已发送至13900139000，请注意查收"));
    ASSERT_TRUE(waitFor([&] { return driver.hasText("发送太频繁"); }));
    EXPECT_EQ(step->btnCode->currentTitle(), "重发");
    EXPECT_TRUE(step->btnCode->userInteractionEnabled);
    EXPECT_TRUE(driver.hasText("点击按钮请发送验证码"));
    EXPECT_EQ(service->requests(kSmsPath).size(), 2u);

    // An empty field turns the commit button pale and untouchable.
    driver.type(step->tfInput, "1");
    clear(step->tfInput);
    EXPECT_FALSE(step->btnCommit->userInteractionEnabled);
    EXPECT_EQ(step->btnCommit->backgroundColor, MyModifyVerificationEmailVC::disabledColor());
}

TEST_F(SecuritySettingsTest, TheStepSendsToTheAddressItsModeNamesAndFallsBackToTheAccountsNumber) {
    launch();
    loginSkippingGesturePrompt(TestService::kNewUserPhone);
    driver.advance(2.0);
    auto my = topAs<MyVC>();
    ASSERT_TRUE(my);
    struct Case {
        const char* title;
        const char* typeVC;
        const char* phone;
        const char* email;
        const char* path;
        const char* field;
        const char* sentTo;
        const char* commit;
    };
    for (Case c :
         {Case{"邮箱验证", "", "13800138000", "me@example.com", "/appUserAccount/verifyEmail.app", "email",
               "me@example.com", "完成"},
          // A caller that sets no number (the transfer-out screen): the account's own number.
          Case{"手机验证", "trade", "", "placeholder@example.com", kSmsPath, "mobile", "13900139000",
               "下一步"},
          Case{"手机验证", "other", "13900139000", "", kSmsPath, "mobile", "13900139000", "下一步"}}) {
        SCOPED_TRACE(c.title + std::string(" ") + c.typeVC);
        service->clearRequests();
        auto step = std::make_shared<MyModifyVerificationEmailVC>();
        step->strNavtitle = c.title;
        step->strTypeVC = c.typeVC;
        step->strPhone = c.phone;
        step->strEmail = c.email;
        my->qxPushViewController(step, true);
        ASSERT_TRUE(waitFor([&] { return service->requests(c.path).size() == 1; }));
        EXPECT_EQ(service->requests(c.path)[0].field(c.field), c.sentTo);
        EXPECT_TRUE(driver.hasText(std::string("验证码已发送至") + c.sentTo + "，请注意查收"));
        EXPECT_TRUE(driver.hasText(c.commit));
        toastThenGone("提示");
        if (std::string(c.typeVC) == "other") {
            // A type other than "login" or "trade" leaves the user on the step once the code is accepted.
            driver.type(step->tfInput, TestService::kCode);
            ASSERT_TRUE(driver.tapText("下一步"));
            ASSERT_TRUE(waitFor([&] { return service->requests(kCheckCodePath).size() == 1; }));
            driver.advance(1.0);
            EXPECT_EQ(topScreen(), step);
        }
        if (std::string(c.title) == "邮箱验证") {
            shot("verify-email");
            // The binding, sent once however often it is tapped, and the way back to index 1.
            driver.type(step->tfInput, TestService::kCode);
            ASSERT_TRUE(driver.tapText("完成"));
            ASSERT_TRUE(driver.tapText("完成"));
            ASSERT_TRUE(waitFor([&] { return driver.hasText("邮箱绑定成功"); }));
            EXPECT_EQ(service->requests("/appUserAccount/getcheckEmail.app").size(), 1u);
            EXPECT_EQ(service->requests("/appUserAccount/getcheckEmail.app")[0].field("rand"),
                      TestService::kCode);
            EXPECT_EQ(serviceUserIndex(TestService::kNewUserPhone, "emailStatus"), "2");
            driver.advance(2.5);
            // Index 1 of this stack is the step itself, so it stays where it is.
            EXPECT_EQ(topScreen(), step);
        }
        step->popToRoot();
        driver.advance(1.0);
    }
}

TEST(AddCustomCell, ShowsItsRowDictionary) {
    struct Case {
        base::Value row;
        std::string title, content;
        bool arrow;
        double lineX;
    };
    const double w = ui::Screen::main().width;
    const Case cases[] = {
        {{{"title", "登录密码"}, {"content", "通过手机验证修改"}, {"line", "short"}},
         "登录密码",
         "通过手机验证修改",
         true,
         10},
        {{{"title", "清除手势密码"}, {"line", "long"}, {"typeJump", "noJump"}}, "清除手势密码", "", false, 0},
        {{{"title", "手机"}, {"content", "13800138000"}, {"line", "long"}}, "手机", "138****8000", true, 0},
        {{{"title", "手机"}, {"content", "123456789"}}, "手机", "123****89", true, 10},
        {{{"title", "手机"}, {"content", "12345678"}}, "手机", "12345678", true, 10},
        {{{"title", "邮箱"}, {"content", "13800138000"}, {"typeJump", "email"}},
         "邮箱",
         "13800138000",
         true,
         10},
        {base::Value::object(), "", "", true, 10},
    };
    auto table = std::make_shared<ui::TableView>(gfx::Rect{0, 0, w, 400}, ui::TableViewStyle::Plain);
    // One cell configured again and again, as reuse does: one separator, laid out by the last row.
    auto cell = AddCustomCell::addCustomCellWithTableView(*table);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.dump());
        cell->setConfigAddCustomCellCellWith(c.row, ui::IndexPath{0, 0});
        EXPECT_EQ(cell->lblTitle->text, c.title);
        EXPECT_EQ(cell->lblContent->text, c.content);
        EXPECT_EQ(!cell->imvJump->isHidden(), c.arrow);
        EXPECT_EQ(cell->vLine->frame(), (gfx::Rect{c.lineX, 41, w - 2 * c.lineX, 1}));
        size_t lines = 0;
        for (const auto& sub : cell->contentView()->subviews())
            if (sub->frame().y() == 41 && sub->frame().height() == 1) ++lines;
        EXPECT_EQ(lines, 1u);
    }
    EXPECT_EQ(cell->selectionStyle, ui::TableViewCellSelectionStyle::None);
}

} // namespace
} // namespace accountapp
