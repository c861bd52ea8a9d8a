// The intent's own guards, each on its own: where a road that goes back some screens ends when the
// app took the step off its stack, what an outcome not known posts, when a step counts as standing
// where the user left it, that an intent whose answer was dropped with its session never sends
// again, and that a second outcome of one request is neither shown nor followed.
#include "FundsTestSupport.h"

#include <string>
#include <vector>

#include "BaseViewController.h"
#include "Intent.h"
#include "MyBankListVC.h"
#include "UnknownOutcome.h"
#include "base/NotificationCenter.h"
#include "roads/TestRoad.h"
#include "ui/NavigationController.h"

namespace intentsweep {
namespace {

using roadsweep::answeredByTest;

class IntentTest : public fundstest::FundsTest {
protected:
    // A screen of the kind every step is (any will do), pushed on the My tab's stack.
    std::shared_ptr<BaseViewController> pushStep() {
        auto step = std::make_shared<MyBankListVC>();
        push(step);
        driver.advance(0.5);
        return step;
    }
    bool toastShows(const std::string& text) const {
        for (const auto& hud : driver.findAll<ui::ProgressHUD>())
            if (hud->isShowing() && hud->mode() == ui::ProgressHUDMode::Text &&
                hud->detailsLabelText() == text)
                return true;
        return false;
    }
};

// A road's end `below` screens under its step: when the app took the step off its stack meanwhile
// (back to the screen below it, say), the road still ends where it would have, counted from where
// the step stood.
TEST_F(IntentTest, BackBelowEndsOnTheStackWhenTheStepWasTakenOff) {
    startAsDemoUserOnMyTab();
    auto stack = selectedStack();
    auto first = pushStep();
    pushStep();
    auto step = pushStep();
    ASSERT_EQ(stack->viewControllers().size(), 4u);

    auto intent = std::make_shared<Intent>();
    ASSERT_TRUE(intent->go(*step, answeredByTest({.holdStep = false}), {},
                           {.end = Intent::backBelow(*step, 2, 0.5)}));
    stack->popViewController(false);
    driver.advance(0.5);
    base::Value answer = base::Value::object();
    intent->answerAccepted(answer);
    driver.advance(1.5);
    EXPECT_EQ(stack->topViewController(), first) << "the road did not end two screens under the step";
}

// An outcome not known tells the screens of the road to load again, marked so that a screen keeping
// its own state takes the service's word, and it counts for the screens that reload when they next
// appear.
TEST_F(IntentTest, AnUnknownOutcomePostsTheRoadsReloadsMarkedAsSuch) {
    startAsDemoUserOnMyTab();
    auto step = pushStep();
    std::vector<bool> heard;
    auto observation = base::NotificationCenter::defaultCenter().addObserver(
        "bindBankSuccess",
        [&](const base::Notification& note) { heard.push_back(Intent::isOutcomeUnknown(note)); });
    const uint64_t before = UnknownOutcome::count();

    auto intent = std::make_shared<Intent>();
    ASSERT_TRUE(intent->go(
        *step, answeredByTest({.holdStep = true, .unknown = "结果未知", .reloads = {"bindBankSuccess"}}),
        {}));
    ASSERT_TRUE(intent->takesUnknownOutcome());
    intent->outcomeUnknown();
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(UnknownOutcome::count(), before + 1);
    EXPECT_EQ(intent->state(), Intent::State::Unknown);
    EXPECT_FALSE(intent->go(*step, answeredByTest({.holdStep = false}), {}))
        << "an outcome not known was sent again";

    // An accepted road's own post is not marked.
    base::NotificationCenter::defaultCenter().post("bindBankSuccess");
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// A step that was closed is not where the user left it, even on no stack (a presented screen that
// went): nothing that follows an outcome runs through it.
TEST_F(IntentTest, AClosedStepIsNotInPlace) {
    startAsDemoUserOnMyTab();
    auto presenter = topScreen();
    auto step = std::make_shared<MyBankListVC>();
    presenter->presentViewController(step, false);
    driver.advance(0.5);
    auto intent = std::make_shared<Intent>();
    bool ran = false;
    ASSERT_TRUE(
        intent->go(*step, answeredByTest({.holdStep = false}), {}, {.end = {.run = [&] { ran = true; }}}));
    EXPECT_TRUE(intent->stepInPlace());
    step->dismissViewController(false);
    driver.advance(0.5);
    ASSERT_TRUE(step->isClosed());
    EXPECT_FALSE(intent->stepInPlace());
    base::Value answer = base::Value::object();
    intent->answerAccepted(answer);
    driver.advance(0.5);
    EXPECT_FALSE(ran) << "the road ran through a closed step";
}

// An intent whose outcome it shows itself (a payment) never sends again once its answer was
// dropped with its session: the service may have acted. One that does not may be tried again.
TEST_F(IntentTest, AnAnswerDroppedWithItsSessionEndsAPaymentForGood) {
    startAsDemoUserOnMyTab();
    auto step = pushStep();
    struct Case {
        const char* name;
        bool takesUnknown;
        Intent::State after;
    } cases[] = {{"a payment", true, Intent::State::Unknown}, {"a code", false, Intent::State::Open}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto intent = std::make_shared<Intent>(Intent::Kind::Again);
        roads::Waiting waiting{.holdStep = true};
        if (c.takesUnknown) waiting.unknown = "结果未知";
        ASSERT_TRUE(intent->go(*step, answeredByTest(waiting), {}));
        intent->answerDropped();
        EXPECT_EQ(intent->state(), c.after);
        EXPECT_EQ(intent->go(*step, answeredByTest({.holdStep = false}), {}), !c.takesUnknown);
        if (!c.takesUnknown) intent->answerRefused(200, "");
    }
}

// One request has one outcome: a second one (a late block, a deadline after the answer) is neither
// shown nor followed. A refusal the service gave no words for is still told.
TEST_F(IntentTest, OnlyTheFirstOutcomeOfARequestCounts) {
    startAsDemoUserOnMyTab();
    auto step = pushStep();
    auto intent = std::make_shared<Intent>(Intent::Kind::Again);
    const auto& road = answeredByTest({.holdStep = false});
    int followed = 0;
    ASSERT_TRUE(intent->go(
        *step, road, {},
        {.end = {.after = 1.0, .run = [&] { ++followed; }},
         .refused = [&](int64_t, std::string&, IntentThen& then) { then.run = [&] { followed += 10; }; }}));
    base::Value answer{{"message", "已受理"}};
    intent->answerAccepted(answer);
    intent->answerRefused(200, "第二个结果");
    EXPECT_TRUE(toastShows("已受理"));
    EXPECT_FALSE(toastShows("第二个结果"));
    driver.advance(1.5);
    EXPECT_EQ(followed, 1);

    driver.advance(2.0);
    ASSERT_TRUE(intent->go(*step, road, {}));
    intent->answerRefused(200, "");
    EXPECT_TRUE(toastShows("")) << "a refusal without words was silent";
}

} // namespace
} // namespace intentsweep
