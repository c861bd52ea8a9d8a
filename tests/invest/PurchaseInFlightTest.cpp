// A purchase on its way holds its step, whatever the user does meanwhile: back and swipe-back do
// nothing and the overlay covers the bar too; the outcome shows wherever the app stands when it
// lands (a lock screen on top included) and the road still ends at the root; one decision sends one
// purchase, and a missing pay password opens one verification step however often confirm is tapped.
#include "PurchaseTestSupport.h"

#include <algorithm>

#include "InputTradePwdVC.h"
#include "InvestConfirmVC.h"
#include "InvestConfirmView.h"
#include "LLLockPassword.h"
#include "LLLockView.h"
#include "MyModifyVerificationEmailVC.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"

namespace investtest {
namespace {

using testsupport::AnswerGate;
using testsupport::TestService;

constexpr const char* kSmsPath = "/appUserCorrelation /getSMSVerifyCodeOfMobile.app";
// Long enough for a push or a pop to have slid.
constexpr double kSlide = 0.5;

class PurchaseInFlightTest : public PurchaseTest {
protected:
    // The confirmation of `borrowEid` with `amount` typed, as the detail pushes it.
    std::shared_ptr<InvestConfirmVC> openConfirmation(const std::string& borrowEid,
                                                      const std::string& amount) {
        auto confirmation = std::make_shared<InvestConfirmVC>();
        confirmation->dictParm = productDetail(borrowEid);
        push(confirmation);
        driver.type(confirmation->vInvest->tfMoney, amount);
        return confirmation;
    }
    // Confirms on `confirmation` and types the trade password on the step it opens.
    std::shared_ptr<InputTradePwdVC>
    confirmWithPassword(const std::shared_ptr<InvestConfirmVC>& confirmation) {
        EXPECT_TRUE(driver.tap(confirmation->vInvest->lblSubmit));
        auto trade = waitForTop<InputTradePwdVC>(1.0);
        if (trade) driver.type(trade->inputPwd.lock(), TestService::kDemoTradePassword);
        return trade;
    }
    // The back button of the navigation bar on screen (the screen's own, on the left).
    std::shared_ptr<ui::View> backButton() {
        const auto& left = selectedStack()->navigationBar().leftViews();
        for (const auto& item : left)
            if (auto button = std::dynamic_pointer_cast<ui::Button>(item)) return button;
        return nullptr;
    }
    // What a person does to leave a screen: the back button, then a swipe to the right.
    void tryToLeave() {
        auto back = backButton();
        ASSERT_TRUE(back);
        driver.tap(back);
        driver.swipe({10, 300}, {330, 300});
        driver.advance(1.0); // a pop would have slid by now
    }
    // Whether the loading overlay takes the touches meant for the back button.
    bool overlayCoversTheBar() {
        auto back = backButton();
        if (!back) return false;
        auto hit = driver.hitView(driver.centerOf(*back));
        for (auto v = hit; v; v = v->superview())
            if (auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(v)) return hud->isShowing();
        return false;
    }
};

TEST_F(PurchaseInFlightTest, ATenderOnItsWayCannotBeLeftShowsItsOutcomeAndIsMadeOnce) {
    startAsDemoUser();
    const base::Amount before = serverBalance(TestService::kDemoPhone);
    auto confirmation = openConfirmation(TestService::kBiddingProduct, "1000");
    auto trade = confirmWithPassword(confirmation);
    ASSERT_TRUE(trade);
    const size_t depth = selectedStack()->viewControllers().size();

    AnswerGate gate;
    service->setFault(kTenderPath, gate.fault());
    {
        const auto held = driver.whileAnswersAreOut();
        ASSERT_TRUE(driver.tap(trade->btnCommit.lock()));
        ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
        EXPECT_TRUE(loadingShowing("正在投资"));
        EXPECT_TRUE(overlayCoversTheBar());
        tryToLeave();
        EXPECT_EQ(topAs<InputTradePwdVC>(), trade);
        EXPECT_EQ(selectedStack()->viewControllers().size(), depth);
        EXPECT_TRUE(loadingShowing("正在投资"));
        shot("tender-on-its-way");
    }
    gate.release();
    ASSERT_TRUE(waitForToast("投资成功"));
    EXPECT_FALSE(loadingShowing("正在投资"));
    EXPECT_EQ(topAs<InputTradePwdVC>(), trade);
    driver.advance(0.3); // the toast has zoomed in
    shot("tender-accepted");

    // Accepted, the decision is spent: even back on the confirmation (as if the step were gone), its
    // confirm opens no second step and sends nothing.
    selectedStack()->popToViewController(confirmation.get(), false);
    driver.settle();
    ASSERT_EQ(topAs<InvestConfirmVC>(), confirmation);
    driver.tap(confirmation->vInvest->lblSubmit);
    driver.advance(0.5);
    EXPECT_FALSE(topAs<InputTradePwdVC>());

    // The road ends at the root 1.0 s after the answer.
    driver.advance(0.1);
    driver.advance(kSlide);
    EXPECT_EQ(selectedStack()->viewControllers().size(), 1u);
    EXPECT_EQ(sent(kTenderPath), 1u);
    EXPECT_EQ(serverBalance(TestService::kDemoPhone), before - base::Amount::fromYuan(1000));
}

TEST_F(PurchaseInFlightTest, AnOutcomeLandingUnderTheLockScreenShowsAboveItAndTheRoadStillEnds) {
    startAsDemoUser();
    base::UserDefaults::standard().setObject("gesture", "1");
    LLLockPassword::saveLockPassword(std::string("12369"));
    auto trade = confirmWithPassword(openConfirmation(TestService::kBiddingProduct, "500"));
    ASSERT_TRUE(trade);

    AnswerGate gate;
    service->setFault(kTenderPath, gate.fault());
    {
        const auto held = driver.whileAnswersAreOut();
        ASSERT_TRUE(driver.tap(trade->btnCommit.lock()));
        ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
        // The user leaves the app and comes back: the lock screen covers everything.
        leaveAndComeBack();
        ASSERT_TRUE(LLLockViewController::presentedLock());
    }
    gate.release();
    ASSERT_TRUE(waitForToast("投资成功"));
    EXPECT_TRUE(LLLockViewController::presentedLock());
    // Above the lock screen: the toast is what a person sees on top.
    const auto shown = driver.visibleViews();
    auto lockView = LLLockViewController::presentedLock()->view();
    auto toast = std::find_if(shown.begin(), shown.end(), [](const auto& v) {
        auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(v);
        return hud && hud->detailsLabelText() == "投资成功";
    });
    auto lock = std::find(shown.begin(), shown.end(), lockView);
    ASSERT_NE(toast, shown.end());
    ASSERT_NE(lock, shown.end());
    EXPECT_GT(toast, lock); // drawn after it, so above it
    driver.advance(0.3);    // the toast has zoomed in
    shot("tender-accepted-under-the-lock");

    // The stack under the lock returns to its root; unlocked, the root is what shows.
    driver.advance(0.7 + kSlide);
    EXPECT_EQ(selectedStack()->viewControllers().size(), 1u);
    drawPattern(LLLockViewController::presentedLock()->lockview, "12369");
    driver.advance(1.0);
    EXPECT_FALSE(LLLockViewController::presentedLock());
    EXPECT_EQ(topScreen(), selectedStack()->topViewController());
    EXPECT_EQ(sent(kTenderPath), 1u);
}

TEST_F(PurchaseInFlightTest, ATransferPurchaseOnItsWayHoldsItsStepToo) {
    startAsDemoUser();
    auto trade = pushTransferStep(TestService::kTransferItem);
    ASSERT_TRUE(trade);
    driver.type(trade->inputPwd.lock(), TestService::kDemoTradePassword);

    AnswerGate gate;
    service->setFault(kTransferPath, gate.fault());
    {
        const auto held = driver.whileAnswersAreOut();
        ASSERT_TRUE(driver.tap(trade->btnCommit.lock()));
        ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
        EXPECT_TRUE(overlayCoversTheBar());
        tryToLeave();
        EXPECT_EQ(topAs<InputTradePwdVC>(), trade);
        trade->transferInputPwd();
    }
    gate.release();
    ASSERT_TRUE(waitForToast("购买成功"));
    driver.advance(1.9);
    EXPECT_EQ(topAs<InputTradePwdVC>(), trade);
    driver.advance(0.1 + kSlide);
    EXPECT_EQ(selectedStack()->viewControllers().size(), 1u);
    EXPECT_EQ(sent(kTransferPath), 1u);
}

TEST_F(PurchaseInFlightTest, AMissingPayPasswordOpensOneVerificationStepHoweverOftenConfirmIsTapped) {
    certifyNewUserAtTheService();
    startAs(TestService::kNewUserPhone);
    auto confirmation = openConfirmation(TestService::kBiddingProduct, "1000");
    const size_t codesBefore = sent(kSmsPath);

    ASSERT_TRUE(driver.tap(confirmation->vInvest->lblSubmit));
    EXPECT_TRUE(toastShowing("还没有设置支付密码，请先去设置支付密码"));
    // The toast has gone and the step is still on its way: the user confirms again, and the tap
    // is taken by the step on its way.
    driver.advance(1.6);
    EXPECT_TRUE(toasts().empty());
    ASSERT_TRUE(driver.tap(confirmation->vInvest->lblSubmit));
    EXPECT_TRUE(toasts().empty());

    driver.advance(2.0 + kSlide);
    ASSERT_TRUE(topAs<MyModifyVerificationEmailVC>());
    size_t steps = 0;
    for (const auto& screen : selectedStack()->viewControllers())
        if (std::dynamic_pointer_cast<MyModifyVerificationEmailVC>(screen)) ++steps;
    EXPECT_EQ(steps, 1u);
    landAnswers();
    EXPECT_EQ(sent(kSmsPath), codesBefore + 1);
    EXPECT_EQ(sent(kTenderPath), 0u);
}

} // namespace
} // namespace investtest
