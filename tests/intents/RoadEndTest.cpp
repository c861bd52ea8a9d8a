// Where an accepted intent's road ends through a method of its screen, that method is what runs,
// when the road says: the tender's tradeSuccess 1.0 s after the answer, the recharge's popInvestVC
// 2.0 s after it when the recharge was made from the purchase road. And an intent of the account is
// one whatever screen sends it: a second card form saves nothing while the first one's binding is
// on its way, and the form the user stays on shows the outcome and leaves for the list, which shows
// the card.
#include "FundsTestSupport.h"

#include <optional>

#include "BaseViewController.h"
#include "InputTradePwdVC.h"
#include "Intent.h"
#include "InvestConfirmVC.h"
#include "InvestConfirmView.h"
#include "MyBankListCell.h"
#include "MyBankListVC.h"
#include "MyBindBankCell.h"
#include "MyBindBankVC.h"
#include "MyRechareVC.h"
#include "roads/TestRoad.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

namespace intentsweep {
namespace {

using testsupport::AnswerGate;
using testsupport::TestService;

constexpr const char* kBindFyPath = "/appUserAccount/addBankCardFy.app";

class CountingTradeStep : public InputTradePwdVC {
public:
    void tradeSuccess() override {
        ++calls;
        atDepth = navigationController()->viewControllers().size();
        InputTradePwdVC::tradeSuccess();
    }
    int calls{0};
    size_t atDepth{0};
};

class CountingRecharge : public MyRechareVC {
public:
    void popInvestVC() override {
        ++calls;
        MyRechareVC::popInvestVC();
    }
    int calls{0};
};

class RoadEndTest : public fundstest::FundsTest {
protected:
    std::shared_ptr<MyBindBankVC> openCardForm() {
        auto form = std::make_shared<MyBindBankVC>();
        push(form);
        auto cell = [&](int section, int row) {
            return std::dynamic_pointer_cast<MyBindBankCell>(
                form->tbvInformation->cellForRowAtIndexPath(ui::IndexPath{section, row}));
        };
        EXPECT_TRUE(cell(0, 0) && cell(1, 2));
        if (cell(0, 0) && cell(1, 2)) {
            driver.type(cell(0, 0)->tfInput, "6217000112345678901");
            driver.type(cell(1, 2)->tfInput, TestService::kNewUserPhone);
        }
        return form;
    }
};

TEST_F(RoadEndTest, AnAcceptedTenderEndsThroughTradeSuccessOneSecondLater) {
    startAsDemoUserOnMyTab();
    ASSERT_TRUE(driver.tapText("投资"));
    driver.advance(0.5);
    auto confirmation = std::make_shared<InvestConfirmVC>();
    confirmation->dictParm = productDetail(TestService::kBiddingProduct);
    push(confirmation);
    driver.type(confirmation->vInvest->tfMoney, "100");
    // The step the confirmation opens, replaced by one that counts, with the purchase handed over.
    ASSERT_TRUE(driver.tap(confirmation->vInvest->lblSubmit));
    driver.advance(1.0);
    auto made = topAs<InputTradePwdVC>();
    ASSERT_TRUE(made);
    auto step = std::make_shared<CountingTradeStep>();
    step->dict = made->dict;
    step->purchase = made->purchase;
    selectedStack()->popViewController(false);
    push(step);
    driver.type(step->inputPwd.lock(), TestService::kDemoTradePassword);
    const size_t depth = selectedStack()->viewControllers().size();

    ASSERT_TRUE(driver.tap(step->btnCommit.lock()));
    ASSERT_TRUE(waitForToast("投资成功"));
    driver.advance(0.9);
    EXPECT_EQ(step->calls, 0);
    driver.advance(0.2);
    EXPECT_EQ(step->calls, 1);
    EXPECT_EQ(step->atDepth, depth); // called on the step where the user left it
    driver.advance(0.5);
    EXPECT_EQ(selectedStack()->viewControllers().size(), 1u);
    EXPECT_EQ(sent(kTenderPath), 1u);
}

TEST_F(RoadEndTest, ARechargeFromThePurchaseRoadEndsThroughPopInvestVC) {
    startAsDemoUserOnMyTab();
    // The stack of the purchase road: root, product screen, confirmation, recharge.
    auto product = std::make_shared<MyBankListVC>();
    push(product);
    push(std::make_shared<MyBankListVC>());
    auto recharge = std::make_shared<CountingRecharge>();
    recharge->isInvestJump = true;
    open(recharge, "/appUserAccount/toRecharge.app");
    driver.type(recharge->tfInput.lock(), "1000");
    ASSERT_TRUE(driver.tap(recharge->btnCode.lock()));
    ASSERT_TRUE(waitFor([&] { return !recharge->dicRechargeParama.empty(); }));
    driver.type(recharge->tfCode.lock(), kCode);
    ASSERT_TRUE(driver.tap(recharge->btnRechare.lock()));
    ASSERT_TRUE(waitForToast("充值成功"));
    driver.advance(1.9);
    EXPECT_EQ(recharge->calls, 0);
    driver.advance(0.2);
    EXPECT_EQ(recharge->calls, 1);
    driver.advance(0.5);
    EXPECT_EQ(selectedStack()->topViewController(), product);
}

TEST_F(RoadEndTest, OneCardBindingWhateverFormSendsItAndTheListShowsTheCardAfter) {
    startOnMyTab(TestService::kNewUserPhone);
    certifyAtTheService(TestService::kNewUserPhone);
    reloadAccountRecord();
    auto list = std::make_shared<MyBankListVC>();
    list->isBind = false;
    push(list);
    auto first = openCardForm();

    AnswerGate gate;
    service->setFault(kBindFyPath, gate.fault(1));
    {
        const auto held = driver.whileAnswersAreOut();
        ASSERT_TRUE(driver.tap(first->btnSave));
        ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
        // Back does nothing while the binding is on its way.
        const auto& left = selectedStack()->navigationBar().leftViews();
        ASSERT_FALSE(left.empty());
        driver.tap(left.back());
        driver.advance(1.0);
        EXPECT_EQ(topScreen(), first);
        // A second form, as another screen would open it: its save sends nothing meanwhile (the
        // first form's overlay covers it here, so its button's action is called as a tap would).
        auto second = openCardForm();
        second->btnClickSave();
        driver.advance(0.5);
        EXPECT_EQ(gate.waiting(), 1u);
        selectedStack()->popViewController(false);
        driver.advance(0.5);
        ASSERT_EQ(topScreen(), first);
    }
    gate.release();
    ASSERT_TRUE(waitForToast("银行卡绑定成功"));
    // Still held until the road ends 2.0 s later, on the list, which shows the card.
    driver.advance(1.9);
    EXPECT_EQ(topScreen(), first);
    driver.advance(0.6);
    ASSERT_EQ(topScreen(), list);
    landAnswers();
    driver.advance(0.5);
    EXPECT_FALSE(driver.hasText("新增银行卡"));
    EXPECT_FALSE(list->tbvBank->visibleCells().empty());
    EXPECT_EQ(sent(kBindFyPath), 1u);
}

// An intent accepted for good (a purchase, a binding) sends nothing more, even from a screen still
// standing after it (every such road leads the user away, so no screen tap reaches this in the
// sweep); one the user may repeat (a code, a mark) is open again once its outcome has been shown.
// Neither sends twice while on its way.
TEST_F(RoadEndTest, AnIntentAcceptedForGoodSendsNothingMore) {
    startAsDemoUserOnMyTab();
    auto screen = std::dynamic_pointer_cast<BaseViewController>(topScreen());
    ASSERT_TRUE(screen);
    struct Case {
        Intent::Kind kind;
        bool openAfterAcceptance;
    };
    for (const Case& c : {Case{Intent::Kind::Once, false}, Case{Intent::Kind::Again, true}}) {
        SCOPED_TRACE(c.openAfterAcceptance ? "Again" : "Once");
        auto intent = std::make_shared<Intent>(c.kind);
        const auto& road = roadsweep::answeredByTest({.holdStep = false});
        ASSERT_TRUE(intent->go(*screen, road, {}));
        EXPECT_FALSE(intent->go(*screen, road, {}));
        base::Value answer = base::Value::object();
        intent->answerAccepted(answer);
        EXPECT_EQ(intent->go(*screen, road, {}), c.openAfterAcceptance);
        EXPECT_EQ(intent->isSending(), c.openAfterAcceptance);
        // A refusal lets the user try again, whatever the kind.
        if (c.openAfterAcceptance) {
            intent->answerRefused(200, "");
            EXPECT_TRUE(intent->isOpen());
        }
    }
}

// A road that returns to a screen of its stack (a payment's) still ends there when the app took the
// step off the stack meanwhile, told where the step stood — but only while that stack stands on the
// tab shown: over a tab the user went to, nothing moves.
TEST_F(RoadEndTest, AStepTakenOffItsStackEndsItsRoadThereOnlyWhileItsTabIsShown) {
    startAsDemoUserOnMyTab();
    auto stack = selectedStack();
    for (bool userLeftTheTab : {false, true}) {
        SCOPED_TRACE(userLeftTheTab ? "another tab shown" : "its tab shown");
        stack->popToRootViewController(false);
        driver.advance(0.5);
        ASSERT_TRUE(driver.tapText("我的"));
        driver.advance(0.5);
        push(std::make_shared<MyBankListVC>());
        push(std::make_shared<MyBankListVC>());
        auto step = std::make_shared<MyBankListVC>();
        push(step);
        ASSERT_EQ(stack->viewControllers().size(), 4u);

        auto intent = std::make_shared<Intent>();
        std::optional<int64_t> endedAt;
        ASSERT_TRUE(
            intent->go(*step, roadsweep::answeredByTest({.holdStep = false}), {},
                       {.end = {.run = [] { ADD_FAILURE() << "the road ran on a step taken off its stack"; },
                                .onStack =
                                    [&](ui::NavigationController& on, int64_t at) {
                                        EXPECT_EQ(&on, stack.get());
                                        endedAt = at;
                                    }}}));
        // The app takes the step off, back to the root, and the user may move on to another tab.
        stack->popToRootViewController(false);
        driver.advance(0.5);
        if (userLeftTheTab) {
            ASSERT_TRUE(driver.tapText("更多"));
            driver.advance(0.5);
        }
        base::Value answer = base::Value::object();
        intent->answerAccepted(answer);
        driver.advance(0.5);
        if (userLeftTheTab) {
            EXPECT_FALSE(endedAt) << "the road moved a stack the user does not see";
        } else {
            ASSERT_TRUE(endedAt);
            EXPECT_EQ(*endedAt, 3) << "not where the step stood";
        }
    }
}

} // namespace
} // namespace intentsweep
