// A request on its way stays the only one when its screen shows again before the answer: the user
// sends the app to the background, comes back through the lock screen and taps again. The verification
// step's code check and the registration's number check each go out once.
#include "AccountAppTest.h"

#include "LLLockPassword.h"
#include "LoginVC.h"
#include "MyModifyLoginPwdVC.h"
#include "MyModifyVerificationEmailVC.h"
#include "RegisterVC.h"
#include "RegisterView.h"
#include "TelePhoneVerifyVC.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"

namespace accountapp {
namespace {

using testsupport::AnswerGate;

constexpr const char* kCheckPhonePath = "/appUserCorrelation/dealPhone.app";

class ReappearanceTest : public AccountAppTest {
protected:
    // The gesture lock is on: every activation asks for the pattern.
    void lockOnActivation() {
        defaults().setObject("gesture", "1");
        LLLockPassword::saveLockPassword(std::string("12369"));
    }
    // Away and back through the lock screen; the screen under it shows again.
    void leaveAndUnlock() {
        leaveAndComeBack();
        auto lock = LLLockViewController::presentedLock();
        ASSERT_TRUE(lock);
        drawPattern(lock->lockview, "12369");
        driver.advance(1.0);
        ASSERT_FALSE(LLLockViewController::presentedLock());
    }
};

TEST_F(ReappearanceTest, TheVerificationStepChecksItsCodeOnceThroughTheLockScreen) {
    launch();
    loginSkippingGesturePrompt(TestService::kNewUserPhone);
    ASSERT_TRUE(openSecuritySettings());
    auto step = tapAndAwaitToast<MyModifyVerificationEmailVC>("支付密码", "验证码已发送，请注意查收");
    ASSERT_TRUE(step);
    const size_t depth = selectedStack()->viewControllers().size();
    lockOnActivation();
    driver.type(step->tfInput, TestService::kCode);

    AnswerGate gate;
    service->setFault(kCheckCodePath, gate.fault());
    {
        const auto held = driver.whileAnswersAreOut();
        ASSERT_TRUE(driver.tapText("下一步"));
        ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
        leaveAndUnlock();
        ASSERT_EQ(topAs<MyModifyVerificationEmailVC>(), step);
        ASSERT_TRUE(driver.tapText("下一步"));
        driver.advance(0.5);
        EXPECT_EQ(service->requests(kCheckCodePath).size(), 1u);
    }
    gate.release();
    ASSERT_TRUE(waitForTop<MyModifyLoginPwdVC>());
    driver.advance(0.5);
    EXPECT_EQ(selectedStack()->viewControllers().size(), depth + 1);
    EXPECT_EQ(service->requests(kCheckCodePath).size(), 1u);
    EXPECT_FALSE(driver.hasText("验证码错误"));

    // Back on the step, a new check may go out: the guard ended with its answer.
    selectedStack()->popViewController(false);
    driver.settle();
    ASSERT_EQ(topAs<MyModifyVerificationEmailVC>(), step);
    ASSERT_TRUE(driver.tapText("下一步"));
    ASSERT_TRUE(waitFor([&] { return service->requests(kCheckCodePath).size() == 2; }));
}

TEST_F(ReappearanceTest, TheRegistrationChecksItsNumberOnceThroughTheLockScreen) {
    launch();
    openMyTabLoggedOut();
    ASSERT_TRUE(advanceUntil(1.0, [&] { return topAs<LoginVC>() != nullptr; }));
    auto reg = tapAndWaitFor<RegisterVC>("快速注册");
    ASSERT_TRUE(reg);
    lockOnActivation();
    auto form = reg->vRegister;
    driver.type(form->tfTele, "13700137000");
    driver.type(form->tfLoginPwd, "qwe12345");
    driver.type(form->tfVerifyPwd, "qwe12345");
    driver.type(form->tfInviteCode, TestService::kDemoPhone);

    AnswerGate gate;
    service->setFault(kCheckPhonePath, gate.fault());
    {
        const auto held = driver.whileAnswersAreOut();
        ASSERT_TRUE(driver.tapText("注册账号"));
        ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
        leaveAndUnlock();
        ASSERT_EQ(topAs<RegisterVC>(), reg);
        ASSERT_TRUE(driver.tapText("注册账号"));
        driver.advance(0.5);
        EXPECT_EQ(service->requests(kCheckPhonePath).size(), 1u);
    }
    gate.release();
    ASSERT_TRUE(waitForTop<TelePhoneVerifyVC>());
    driver.advance(0.5);
    EXPECT_EQ(service->requests(kCheckPhonePath).size(), 1u);
    EXPECT_EQ(reg->navigationController()->viewControllers().size(), 3u); // login, form, one SMS step
}

} // namespace
} // namespace accountapp
