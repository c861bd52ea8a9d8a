// Every screen that sends on a user's action, with its request held at the stand-in until the test
// lets it go, while the user interferes: taps again at once, taps again right after the outcome's
// toast, tries back and swipe-back, sends the app to the background (the gesture lock comes over the
// request), leaves the screen before the answer, loses the network, loses the answer after the
// service acted (mid-answer, or a kept-alive connection closed before any byte of it), or logs out
// while another user logs in. Each cell checks what reached the stand-in
// (the count of requests), what the user sees (the outcome somewhere on screen, a clear message, or,
// when the outcome cannot be known, the road's words for that), and that nothing acted through a
// closed screen: no navigation, presentation or dismissal (ui::ViewController's closed-screen
// check) and no toast on a closed screen's view. An answer of a session that ended before it came
// shows, stores and opens nothing.
//
// The requests a user's action can send, from the endpoint classes of src/network, and where they
// are in the table:
//   rows      login, logout, the registration's number check, code and submission, the reset's code
//             and submission, the password step's code, check and new login or pay password, the
//             e-mail's code and binding, the user name, the three address writes, real-name
//             certification, the identity photos (a pair), the avatar, both card bindings, the
//             recharge's code and payment, the withdrawal's code and commit, the tender and the
//             transfer purchase, giving envelopes out, using experience money, marking every
//             message read, the trade-record kinds of the My page, the invitation summary's share,
//             opening a message (it marks it read), the pull-downs of the home, More and My pages,
//             and every load of the account record (the session column only).
//   not rows  the lists and details loaded as their screens show and on their pull-downs and tabs
//             (products, transfers, records, investments, envelopes, messages, invitations, the
//             My page's record): reads whose pages ListPager already guards and whose faults the
//             fault sweep covers; they change nothing at the service and lead nowhere. The service
//             telephone is a load of its screen too. The feedback
//             forms and the gesture and settings switches send nothing (they keep their state on
//             the device).
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "RoadSweepHost.h"

#include "BaseViewController.h"
#include "HomeVC.h"
#include "InputTradePwdVC.h"
#include "InvestConfirmVC.h"
#include "InvestConfirmView.h"
#include "InvestDetailVC.h"
#include "LLLockPassword.h"
#include "LLLockViewController.h"
#include "LoginVC.h"
#include "MessageDetailVC.h"
#include "MessageListVC.h"
#include "MoreVC.h"
#include "MyAddAddressVC.h"
#include "MyBindBankCell.h"
#include "MyBindBankVC.h"
#include "MyFillAddressCell.h"
#include "MyInformationVC.h"
#include "MyLuckyMoneyVC.h"
#include "MyModifyLoginPwdVC.h"
#include "MyModifyUserNameVC.h"
#include "MyModifyVerificationEmailVC.h"
#include "MyRealNameCertificationVC.h"
#include "MyRealNameUpCardImageVC.h"
#include "MyRechareVC.h"
#include "MyShareVC.h"
#include "MyTradeRecordListVC.h"
#include "MyVC.h"
#include "MyWithdrawVC.h"
#include "NewPwdVC.h"
#include "ProfileCalculView.h"
#include "QXStatus/QXNetWorkStatus.h"
#include "RegisterVC.h"
#include "RegisterView.h"
#include "Roads.h"
#include "SetVC.h"
#include "ShareLuckyMoneyToWeChat.h"
#include "StepHold.h"
#include "TelePhoneVerifyVC.h"
#include "UserManager.h"
#include "WithDrawPhoneIndentifyVC.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "net/HttpClient.h"
#include "net/Reachability.h"
#include "roads/RoadDrivers.h"
#include "services/ImagePicker.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/RefreshHeader.h"
#include "ui/TableView.h"

namespace intentsweep {
namespace {

using testsupport::TestService;

enum class Interference {
    SecondTapAtOnce,
    TapAfterTheOutcome,
    BackAndSwipeInFlight,
    BackgroundAndLock,
    LeaveThenAnswer,
    NetworkLostInFlight,
    // The service carries the request out, then its answer is lost on the way back.
    AnswerLostAfterEffect,
    // The user logs out and another user logs in before the answer comes.
    SessionChangedInFlight,
    // The service carries the request out, then its connection (kept alive) closes before any
    // byte of the answer: as a server restarting, or a proxy closing a connection it took for idle.
    ClosedBeforeAnswer,
};

const char* nameOf(Interference i) {
    switch (i) {
    case Interference::SecondTapAtOnce:
        return "SecondTapAtOnce";
    case Interference::TapAfterTheOutcome:
        return "TapAfterTheOutcome";
    case Interference::BackAndSwipeInFlight:
        return "BackAndSwipeInFlight";
    case Interference::BackgroundAndLock:
        return "BackgroundAndLock";
    case Interference::LeaveThenAnswer:
        return "LeaveThenAnswer";
    case Interference::NetworkLostInFlight:
        return "NetworkLostInFlight";
    case Interference::AnswerLostAfterEffect:
        return "AnswerLostAfterEffect";
    case Interference::SessionChangedInFlight:
        return "SessionChangedInFlight";
    case Interference::ClosedBeforeAnswer:
        return "ClosedBeforeAnswer";
    }
    return "";
}

const std::vector<Interference> kInterferences = {
    Interference::SecondTapAtOnce,       Interference::TapAfterTheOutcome,
    Interference::BackAndSwipeInFlight,  Interference::BackgroundAndLock,
    Interference::LeaveThenAnswer,       Interference::NetworkLostInFlight,
    Interference::AnswerLostAfterEffect, Interference::SessionChangedInFlight,
    Interference::ClosedBeforeAnswer};

// The gesture pattern of the lock-screen columns.
constexpr const char* kPattern = "12369";

class Sweep;

// One screen of the sweep.
struct Row {
    using User = roadsweep::User;
    // How the user gets off the screen while its request is on its way, other than by back and
    // swipe-back (their own column).
    enum class Leaving {
        ForgetLock, // the lock screen's "忘记手势？": every stack back to its root, logged out
        OtherTab,   // a tab root: another tab
    };
    std::string name;
    // The request the action sends: held at the stand-in until the cell lets it go.
    std::string path;
    User user = User::Demo;
    // The user whose session the request is sent under, when the action itself logs one in.
    std::optional<User> actsAs = std::nullopt;
    // Brings the screen up, filled in and ready for the action.
    std::function<void(Sweep&)> open;
    // The action that sends `path` (a tap, a pull, or the push of a step that asks on arrival).
    std::function<void(Sweep&)> act;
    // The same action once more (when it differs from `act`: the code button of a step that asked
    // on arrival).
    std::function<void(Sweep&)> again = nullptr;
    // Whether the user can do the same again on the screen (opening a message cannot be repeated
    // from the message itself).
    bool repeatable = true;
    // What the accepted answer shows: a toast's or the overlay's words...
    std::string outcome;
    // ... or, when the outcome is not a text, whether it is on screen (`inPlace`: the user is still
    // where the action was taken).
    std::function<bool(Sweep&, bool inPlace)> seen = nullptr;
    // The step holds the user (back and swipe-back do nothing) until its road has ended.
    bool held = true;
    // The road ends after the outcome has shown (a pop 1.0 s or 2.0 s later), so the step is still
    // held when the user sees the outcome; false where the outcome is the road's end.
    bool heldPastTheOutcome = true;
    // Requests of the action once the user tapped again after its outcome: 2 where the outcome
    // leaves the action open and the second tap is a new intent of the user's.
    size_t afterOutcomeTap = 1;
    // Requests of `path` the action itself sends (a login has the login screen and the My page
    // each load the account record).
    size_t sends = 1;
    // The outcome is on the screen itself (a notice, the next step, a sheet that waits for the lock
    // screen to go): not seen under the lock screen, seen once unlocked.
    bool seenOnceUnlocked = false;
    Leaving leaving = Leaving::ForgetLock;
    // Interferences that do not apply to this screen, each with its reason.
    std::map<Interference, std::string> leftOut = {};
    // Further requests that must go with the action's (the back of the identity photos).
    std::string companion = "";
    // The action changes something at the service that a second send would change again: when its
    // answer never came whole, the outcome is not known, the user is told so in this road's words
    // and the same form never sends again. Rows without it may simply be tried again.
    std::optional<std::string> unknown = std::nullopt;
    // A sending road's row (not a load): the transport never sends it twice, so the column of a
    // connection closed before its answer applies. A load may be sent again on a new connection.
    bool road = false;
};

class Sweep : public roadsweep::AppHost,
              public ::testing::WithParamInterface<std::tuple<size_t, Interference>> {
public:
    Sweep() {
        // The screen's loads leave connections open for the road to be sent on.
        if (std::get<1>(GetParam()) == Interference::ClosedBeforeAnswer)
            serviceOptions = [](service::Options& o) { o.keepAlive = true; };
    }
    void pushScreen(const std::shared_ptr<ui::ViewController>& screen) override { push(screen); }
    // A tap that must reach its view, except when the cell taps again on purpose: then an overlay
    // or a screen that came meanwhile may take it.
    void tap(const std::shared_ptr<ui::View>& view) override {
        if (tappingAgain_) {
            if (view) driver.tap(view);
            return;
        }
        ASSERT_TRUE(view);
        ASSERT_TRUE(driver.tap(view));
    }
    void tapText(const std::string& text) override {
        if (tappingAgain_) {
            driver.tapText(text);
            return;
        }
        ASSERT_TRUE(driver.tapText(text)) << text;
    }
    void type(const std::shared_ptr<ui::TextField>& field, const std::string& text) override {
        ASSERT_TRUE(field);
        driver.type(field, text);
    }
    void type(const std::weak_ptr<ui::TextField>& field, const std::string& text) {
        type(field.lock(), text);
    }
    void tapRightBarButton() override {
        auto items = topScreen()->navigationItem().rightBarButtonItems();
        if (items.empty()) {
            EXPECT_TRUE(tappingAgain_) << "no right bar button";
            return;
        }
        tap(items.back()->customView());
    }
    // Posts of a notification since the cell began.
    int posts(const std::string& name) const {
        auto it = posted_.find(name);
        return it == posted_.end() ? 0 : it->second;
    }
    // Whether a view of class T shows.
    template <class T> bool shows() const { return driver.find<T>() != nullptr; }
    std::shared_ptr<ui::NavigationController> stack() const { return selectedStack(); }
    using FundsTest::topScreen;
    // Waits until the action has sent `count` requests of its row's path.
    void awaitSent(const std::string& path, size_t count) {
        waitFor([&] { return sent(path) >= sentAtAct_ + count; });
    }
    void awaitLogin() {
        waitFor([] { return UserManager::sharedUserManager().isLogin(); });
    }
    // The root of whichever tab's stack is a T.
    template <class T> std::shared_ptr<T> tabRoot() const {
        for (const auto& tab : tabs()->viewControllers())
            if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tab);
                nav && !nav->viewControllers().empty())
                if (auto root = std::dynamic_pointer_cast<T>(nav->viewControllers().front())) return root;
        return nullptr;
    }
    // The next invitation summary comes without the user's invitation code.
    void withoutInvitationCodeOnce() {
        auto fault = service::Fault::rewritten([](const base::Value& answer) {
            base::Value out = answer;
            if (out.contains("result") && out["result"].contains("paramsMap"))
                out["result"]["paramsMap"].erase("signUserId");
            return out;
        });
        fault.times = 1;
        service->setFault("/appUserCenter/toInviteUserFriendMain.app", fault);
    }
    // Whether a screen of class T is on any tab's stack (shown or not).
    template <class T> bool onAnyStack() const {
        for (const auto& tab : tabs()->viewControllers())
            if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tab))
                for (const auto& screen : nav->viewControllers())
                    if (std::dynamic_pointer_cast<T>(screen)) return true;
        return false;
    }
    // A toast whose words begin with `start`.
    bool toastStarting(const std::string& start) const {
        for (const auto& hud : driver.findAll<ui::ProgressHUD>())
            if (hud->isShowing() && hud->detailsLabelText().starts_with(start)) return true;
        return false;
    }
    // The outcome's toast or overlay shows `text`, or a view on screen does.
    bool shows(const std::string& text) const {
        for (const auto& hud : driver.findAll<ui::ProgressHUD>()) {
            if (!hud->isShowing()) continue;
            if (hud->labelText() == text || hud->detailsLabelText() == text) return true;
        }
        return driver.hasText(text);
    }

protected:
    void SetUp() override {
        FundsTest::SetUp();
        ui::ViewController::resetClosedScreenCalls();
        for (const char* name : {"readMsg", "bindBankSuccess", "rechargeSuccess", "cashSuccess"})
            observations_.push_back(base::NotificationCenter::defaultCenter().addObserver(
                name, [this, key = std::string(name)](const base::Notification&) { ++posted_[key]; }));
    }
    void TearDown() override {
        QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
        net::Reachability::setTestStatus(std::nullopt);
        gate_.release();
        observations_.clear();
        AppHost::TearDown();
    }

    void start(const Row& row) {
        switch (row.user) {
        case Row::User::None:
            launch();
            break;
        case Row::User::Demo:
            startAsDemoUserOnMyTab();
            break;
        case Row::User::New:
            startOnMyTab(TestService::kNewUserPhone);
            break;
        }
    }

    // The row's request waits at the stand-in until release(); then its connection is closed
    // mid-answer before the service acted on it (`drop`), or after (`loseAnswer`), or before any
    // byte of the answer after it acted (`closeBeforeAnswer`), or it is answered.
    void holdAnswer(const Row& row, bool drop, bool loseAnswer, bool closeBeforeAnswer) {
        auto fault = gate_.fault(1);
        fault.dropConnection = drop;
        fault.loseAnswer = loseAnswer;
        fault.closeBeforeAnswer = closeBeforeAnswer;
        service->setFault(row.path, fault);
    }
    // The held request has reached the stand-in.
    bool arrived() {
        return waitFor([&] { return gate_.waiting() == 1; });
    }
    // Lets the held request's answer land.
    void release() {
        gate_.release();
        landAnswers();
    }

    void act(const Row& row) {
        sentAtAct_ = sent(row.path);
        row.act(*this);
    }
    void tapAgain(const Row& row) {
        if (!row.repeatable) return;
        tappingAgain_ = true;
        (row.again ? row.again : row.act)(*this);
        tappingAgain_ = false;
    }

    // A toast, an overlay's words or an alert.
    bool messageShown() const {
        for (const auto& hud : driver.findAll<ui::ProgressHUD>()) {
            if (!hud->isShowing()) continue;
            const bool toast = hud->mode() == ui::ProgressHUDMode::Text;
            if (!(toast ? hud->detailsLabelText() : hud->labelText()).empty()) return true;
        }
        return alert() != nullptr;
    }
    bool outcomeSeen(const Row& row, bool inPlace) {
        return row.seen ? row.seen(*this, inPlace) : shows(row.outcome);
    }
    // Lets the app's clock run in small steps (up to 2.5 s) until the outcome shows.
    bool awaitOutcome(const Row& row, bool inPlace) {
        for (int step = 0; step < 25; ++step) {
            if (outcomeSeen(row, inPlace)) return true;
            driver.advance(0.1);
        }
        return outcomeSeen(row, inPlace);
    }

    std::shared_ptr<ui::View> backButton() const {
        auto nav = selectedStack();
        auto topNav =
            std::dynamic_pointer_cast<ui::NavigationController>(topScreen()->navigationController());
        if (topNav) nav = topNav;
        if (!nav) return nullptr;
        for (const auto& item : nav->navigationBar().leftViews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(item)) return button;
        return nullptr;
    }
    // What a try to go back meets on a held step: its overlay, or the notice that it is held.
    bool heldAnswerShown() const {
        for (const auto& hud : driver.findAll<ui::ProgressHUD>()) {
            if (!hud->isShowing()) continue;
            if (hud->mode() == ui::ProgressHUDMode::Indeterminate) return true;
            if (hud->detailsLabelText() == StepHold::heldNotice) return true;
        }
        return false;
    }
    // The notices that a held step is held, on screen now.
    std::vector<std::shared_ptr<ui::ProgressHUD>> heldNotices() const {
        std::vector<std::shared_ptr<ui::ProgressHUD>> out;
        for (const auto& hud : driver.findAll<ui::ProgressHUD>())
            if (hud->isShowing() && hud->detailsLabelText() == StepHold::heldNotice) out.push_back(hud);
        return out;
    }
    // A held step looks held (its back arrow dimmed), and a tap on back and a swipe back, each
    // on its own, are answered; the user stays. (A tap that meets a popup over the bar is no tap
    // on back, and a swipe where no swipe would go back, a stack's first screen or a screen of
    // tabs, is no swipe back.)
    void backAndSwipeOnAHeldStep(const Row& row, const std::shared_ptr<ui::ViewController>& step) {
        if (auto back = backButton()) {
            EXPECT_DOUBLE_EQ(back->alpha(), ui::NavigationBar::heldBackAlpha) << "the back arrow looks live";
            auto hit = driver.hitView(driver.centerOf(*back));
            const bool reachesBack = hit && (hit == back || hit->isDescendantOfView(back.get()));
            driver.tap(back);
            EXPECT_TRUE(!reachesBack || heldAnswerShown()) << "a tap on back met nothing";
            // Taps while the notice shows add none; it stands below the middle, clear of a toast.
            driver.tap(back);
            const auto notices = heldNotices();
            EXPECT_LE(notices.size(), 1u) << "a notice for every tap";
            for (const auto& notice : notices)
                EXPECT_GT(notice->boxFrame().minY(), notice->bounds().midY())
                    << "the notice covers the middle";
            driver.advance(0.3); // the answer has come into view
            shot("intents-" + row.name + "-held-back");
            driver.advance(1.7); // a notice has gone
        }
        auto nav = step->navigationController();
        const bool swipeGoesBack = nav && nav->viewControllers().size() > 1 && !step->interactivePopDisabled;
        driver.swipe({10, 300}, {330, 300});
        EXPECT_TRUE(!swipeGoesBack || heldAnswerShown()) << "a swipe back met nothing";
        driver.advance(1.0);
        EXPECT_EQ(topScreen(), step) << "the held step was left";
    }
    // What a person does to leave a screen: the back button, then a swipe to the right.
    void backAndSwipe(double slide = 1.0) {
        if (auto back = backButton()) driver.tap(back);
        driver.swipe({10, 300}, {330, 300});
        driver.advance(slide); // a pop would have slid by now
    }
    void gestureLockOn() {
        base::UserDefaults::standard().setObject("gesture", "1");
        LLLockPassword::saveLockPassword(std::string(kPattern));
    }
    void goOffline() {
        QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 0;
        net::Reachability::setTestStatus(net::Reachability::NotReachable);
        driver.settle();
    }
    void goOnline() {
        QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
        net::Reachability::setTestStatus(std::nullopt);
        driver.settle();
    }

    // Nothing acted through a closed screen: no navigation, presentation or dismissal, and no toast
    // on the view of `step` once it was closed.
    void expectNothingThroughClosedScreens(const std::weak_ptr<ui::ViewController>& step) {
        std::string log;
        for (const auto& call : ui::ViewController::closedScreenCallLog())
            log += call + "; ";
        EXPECT_EQ(ui::ViewController::closedScreenCalls(), 0) << log;
        auto closed = step.lock();
        if (!closed || !closed->isClosed() || !closed->isViewLoaded()) return;
        for (const auto& hud : ui::ProgressHUD::allHUDsForView(*closed->view()))
            EXPECT_FALSE(hud->isShowing() && hud->mode() == ui::ProgressHUDMode::Text)
                << "a toast on the closed screen: " << hud->detailsLabelText();
    }

    // The texts of the toasts on screen now.
    std::vector<std::string> toastTexts() const {
        std::vector<std::string> out;
        for (const auto& hud : driver.findAll<ui::ProgressHUD>())
            if (hud->isShowing() && hud->mode() == ui::ProgressHUDMode::Text &&
                !hud->detailsLabelText().empty())
                out.push_back(hud->detailsLabelText());
        return out;
    }
    // Lets the clock run in small steps (up to 2.5 s) until `text` shows.
    bool awaitMessage(const std::string& text) {
        for (int step = 0; step < 25; ++step) {
            if (shows(text)) return true;
            driver.advance(0.1);
        }
        return shows(text);
    }
    bool awaitMessageOrOutcome(const Row& row) {
        for (int step = 0; step < 25; ++step) {
            if (messageShown() || outcomeSeen(row, true)) return true;
            driver.advance(0.1);
        }
        return messageShown() || outcomeSeen(row, true);
    }
    // No toast (not even an empty one), overlay words or alert for `seconds` of the clock.
    bool noMessageFor(double seconds) {
        auto anyToast = [&] {
            for (const auto& hud : driver.findAll<ui::ProgressHUD>())
                if (hud->isShowing() && hud->mode() == ui::ProgressHUDMode::Text) return true;
            return false;
        };
        for (double t = 0; t < seconds; t += 0.1) {
            if (messageShown() || anyToast()) return false;
            driver.advance(0.1);
        }
        return !messageShown() && !anyToast();
    }
    static std::string userPhone(const Row& row) {
        return row.actsAs.value_or(row.user) == Row::User::New ? TestService::kNewUserPhone
                                                               : TestService::kDemoPhone;
    }
    // The user who logs in while the row's answer is on its way.
    static std::string otherPhone(const Row& row) {
        return row.actsAs.value_or(row.user) == Row::User::Demo ? TestService::kNewUserPhone
                                                                : TestService::kDemoPhone;
    }
    // The user logs out (forgetting the gesture, the one way off a held step) and another user logs
    // in through the My tab, as a person would; the gesture prompt of a first visit is not due.
    void changeSession(const Row& row) {
        if (UserManager::sharedUserManager().isLogin()) {
            leaveAndComeBack();
            auto lock = LLLockViewController::presentedLock();
            ASSERT_TRUE(lock) << "no lock screen";
            lock->forgetPassWordBtnClick();
            driver.advance(1.0);
        }
        const std::string phone = otherPhone(row);
        AccountRecord::markGesturePrompted(phone);
        if (!topAs<LoginVC>()) {
            tapText("我的");
            driver.advance(0.5);
        }
        if (!topAs<LoginVC>()) tapText("点击登录");
        auto login = waitForTop<LoginVC>(1.0);
        ASSERT_TRUE(login) << "no login screen for the second user";
        type(login->tfUserName.lock(), phone);
        type(login->tfPwd.lock(), TestService::kDemoPassword);
        tap(login->btnLogin.lock());
        ASSERT_TRUE(waitFor([&] { return defaultsText("JSESSIONID").size() > 0; }));
        // The second user's own loads land; the login screen has gone and its toast with it.
        waitFor([] { return net::HttpClient::unansweredRequests() <= 1; });
        driver.advance(2.5);
        waitFor([] { return net::HttpClient::unansweredRequests() <= 1; });
        driver.advance(0.5);
    }

    testsupport::AnswerGate gate_;
    bool tappingAgain_{false};
    // Requests of the row's path before its action.
    size_t sentAtAct_{0};
    std::map<std::string, int> posted_;
    std::vector<base::NotificationCenter::Token> observations_;
};

const std::vector<Row>& rows();

std::string nameOf(const std::shared_ptr<ui::ViewController>& screen) {
    return screen ? screen->debugName() : "nothing";
}

TEST_P(Sweep, OneRequestItsOutcomeSeenNothingThroughAClosedScreen) {
    const Row& row = rows()[std::get<0>(GetParam())];
    const Interference interference = std::get<1>(GetParam());
    const bool loggedIn = row.actsAs.value_or(row.user) != Row::User::None;
    // The answer cannot be known: it left, and never came back whole.
    const bool answerLost = interference == Interference::NetworkLostInFlight ||
                            interference == Interference::AnswerLostAfterEffect ||
                            interference == Interference::ClosedBeforeAnswer;
    // The service acted, and no byte of its answer came whole.
    const bool lostAfterEffect = interference == Interference::AnswerLostAfterEffect ||
                                 interference == Interference::ClosedBeforeAnswer;
    // The session the request was sent under ends before its answer: forgetting the gesture logs
    // out, and the session column logs another user in as well.
    const bool sessionEnds = interference == Interference::SessionChangedInFlight ||
                             (interference == Interference::LeaveThenAnswer &&
                              row.leaving == Row::Leaving::ForgetLock && loggedIn);

    start(row);
    if (HasFatalFailure()) return;
    driver.advance(2.0); // whatever logging in left on screen is gone
    // Logged out there is no gesture lock: the app only goes to the background and back.
    if ((interference == Interference::BackgroundAndLock && loggedIn) ||
        (interference == Interference::LeaveThenAnswer && row.leaving == Row::Leaving::ForgetLock) ||
        interference == Interference::SessionChangedInFlight)
        gestureLockOn();
    row.open(*this);
    if (HasFatalFailure()) return;
    const size_t before = sent(row.path);
    const size_t companionBefore = row.companion.empty() ? 0 : sent(row.companion);
    ui::ViewController::resetClosedScreenCalls();
    holdAnswer(row, interference == Interference::NetworkLostInFlight,
               interference == Interference::AnswerLostAfterEffect,
               interference == Interference::ClosedBeforeAnswer);

    std::weak_ptr<ui::ViewController> step;
    // The stack the step stands on, and its screens when the action was taken.
    std::weak_ptr<ui::NavigationController> stepStack;
    std::vector<std::shared_ptr<ui::ViewController>> stackAtTheStep;
    // The row's requests sent before another user logged in (whose own loads may ask the same).
    std::optional<size_t> sentUnderFirstSession;
    std::shared_ptr<ui::ViewController> leftFor;
    std::vector<std::shared_ptr<ui::ViewController>> stackLeftFor;
    if (interference == Interference::ClosedBeforeAnswer) warmConnection();
    {
        const auto held = driver.whileAnswersAreOut();
        act(row);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(arrived()) << "the action sent nothing";
        step = topScreen();
        if (auto nav =
                std::dynamic_pointer_cast<ui::NavigationController>(step.lock()->navigationController())) {
            stepStack = nav;
            stackAtTheStep = nav->viewControllers();
        }
        switch (interference) {
        case Interference::SecondTapAtOnce:
            tapAgain(row);
            tapAgain(row);
            driver.advance(0.1);
            break;
        case Interference::TapAfterTheOutcome:
        case Interference::AnswerLostAfterEffect:
        case Interference::ClosedBeforeAnswer:
            break;
        case Interference::BackAndSwipeInFlight:
            if (row.held) {
                backAndSwipeOnAHeldStep(row, step.lock());
            } else {
                backAndSwipe();
                EXPECT_NE(topScreen(), step.lock()) << "the step did not let the user go";
            }
            break;
        case Interference::BackgroundAndLock:
            leaveAndComeBack();
            if (loggedIn) {
                EXPECT_TRUE(LLLockViewController::presentedLock()) << "no lock screen";
            }
            break;
        case Interference::LeaveThenAnswer:
            switch (row.leaving) {
            case Row::Leaving::ForgetLock: {
                leaveAndComeBack();
                auto lock = LLLockViewController::presentedLock();
                ASSERT_TRUE(lock) << "no lock screen";
                lock->forgetPassWordBtnClick();
                driver.advance(1.0);
                break;
            }
            case Row::Leaving::OtherTab:
                tapText(row.user == Row::User::None ? "投资" : "更多");
                driver.advance(0.5);
                break;
            }
            // What leaving brings by itself (the login screen over a My page left logged out) has
            // come before the answer.
            waitFor([] { return net::HttpClient::unansweredRequests() <= 1; });
            driver.advance(1.0);
            EXPECT_NE(topScreen(), step.lock()) << "the user did not get away";
            leftFor = topScreen();
            stackLeftFor = selectedStack()->viewControllers();
            break;
        case Interference::NetworkLostInFlight:
            goOffline();
            break;
        case Interference::SessionChangedInFlight:
            sentUnderFirstSession = sent(row.path);
            changeSession(row);
            if (HasFatalFailure()) return;
            leftFor = topScreen();
            stackLeftFor = selectedStack()->viewControllers();
            break;
        }
    }
    release();

    const bool inPlace = interference != Interference::LeaveThenAnswer &&
                         interference != Interference::SessionChangedInFlight &&
                         !(interference == Interference::BackAndSwipeInFlight && !row.held);
    if (sessionEnds) {
        // The answer belongs to a session that has ended: it shows, stores and opens nothing, and
        // no login screen comes for it.
        EXPECT_TRUE(noMessageFor(3.0)) << "the answer of an ended session was shown";
    } else if (answerLost && row.unknown) {
        // Never a refusal: the road's words for an outcome not known, and the same form never sends
        // again, however the user taps.
        const std::string words = *row.unknown;
        EXPECT_TRUE(awaitMessage(words)) << "the outcome not known is not told";
        EXPECT_EQ(toastTexts(), std::vector<std::string>{words}) << "another message came with it";
        if (interference == Interference::NetworkLostInFlight) goOnline();
        tapAgain(row);
        driver.advance(1.2);
        tapAgain(row);
        // Past the latest end of a road (2 s), it has ended as an outcome not known ends it, never
        // as an acceptance would: no words of acceptance, and no step past the one the user took
        // it from.
        driver.advance(1.0);
        if (!row.outcome.empty()) {
            EXPECT_FALSE(shows(row.outcome)) << "the outcome not known ended as accepted";
        }
        if (auto nav = stepStack.lock())
            for (const auto& screen : nav->viewControllers())
                EXPECT_TRUE(std::find(stackAtTheStep.begin(), stackAtTheStep.end(), screen) !=
                            stackAtTheStep.end())
                    << "the outcome not known went on to " << nameOf(screen);
    } else if (interference == Interference::NetworkLostInFlight) {
        // The connection went: the user is told, the step stays and may be tried again, and a try
        // without a network sends nothing.
        EXPECT_TRUE(messageShown()) << "no message";
        driver.advance(2.0);
        EXPECT_EQ(topScreen(), step.lock());
        if (row.repeatable) {
            tapAgain(row);
            driver.advance(0.2);
            EXPECT_TRUE(messageShown()) << "no message for a try without a network";
        }
        goOnline();
    } else if (lostAfterEffect) {
        // A code, a mark, a load: the user is told, and may simply try again.
        EXPECT_TRUE(awaitMessageOrOutcome(row)) << "no message";
    } else if (interference == Interference::BackgroundAndLock && loggedIn && row.seenOnceUnlocked) {
        // Nothing shows under the lock screen; unlocked, the user sees the outcome.
        driver.advance(1.0);
        EXPECT_FALSE(outcomeSeen(row, true)) << "the outcome came under the lock screen";
        auto lock = LLLockViewController::presentedLock();
        ASSERT_TRUE(lock);
        drawPattern(lock->lockview, kPattern);
        EXPECT_TRUE(awaitOutcome(row, true)) << "the outcome did not come once unlocked";
    } else {
        EXPECT_TRUE(awaitOutcome(row, inPlace)) << "the outcome is not on screen";
        if (interference == Interference::TapAfterTheOutcome) {
            tapAgain(row);
            // A held step stays held until its road has ended: back and swipe-back do nothing yet.
            if (row.held && row.heldPastTheOutcome && topScreen() == step.lock()) {
                backAndSwipe(0.4);
                EXPECT_EQ(topScreen(), step.lock()) << "the step let the user go before its road ended";
                EXPECT_TRUE(heldAnswerShown()) << "back on the held step met nothing";
            }
            driver.advance(1.2); // the toast has gone, the road may not have ended yet
            tapAgain(row);
        }
    }
    if (interference == Interference::LeaveThenAnswer ||
        interference == Interference::SessionChangedInFlight) {
        // The late answer led nowhere: the stack the user went to is as they found it. (What that
        // screen does by itself on the news is its own: the My page of a user logged out meanwhile
        // asks for a login.)
        driver.advance(3.0);
        EXPECT_TRUE(selectedStack()->viewControllers() == stackLeftFor)
            << "a late answer moved the user from " << nameOf(leftFor) << " to " << nameOf(topScreen());
    }
    if (interference == Interference::BackgroundAndLock && loggedIn && !row.seenOnceUnlocked) {
        // The road ended under the lock screen; unlocked, the user is on the app again.
        driver.advance(3.0);
        auto lock = LLLockViewController::presentedLock();
        ASSERT_TRUE(lock);
        drawPattern(lock->lockview, kPattern);
        driver.advance(1.0);
        EXPECT_FALSE(LLLockViewController::presentedLock());
    }
    // Whatever the road leads to has happened; its own requests are answered.
    driver.advance(3.0);
    landAnswers();
    driver.advance(0.5);
    shot("intents-" + row.name + "-" + nameOf(interference));

    const size_t expected =
        interference == Interference::TapAfterTheOutcome ? row.afterOutcomeTap : row.sends;
    EXPECT_EQ(sentUnderFirstSession.value_or(sent(row.path)) - before, expected)
        << "requests of " << row.path;
    if (!row.companion.empty() && !answerLost && !sessionEnds) {
        EXPECT_EQ(sent(row.companion) - companionBefore, 1u) << "requests of " << row.companion;
    }
    if (interference == Interference::SessionChangedInFlight) {
        // Nothing of the first user is kept: the account is the second user's (a code step opened
        // now would text the second user's phone), and no login screen stands over them.
        EXPECT_EQ(AccountRecord::phone(), otherPhone(row)) << "the account stored is not the second user's";
        EXPECT_FALSE(topAs<LoginVC>()) << "a login screen came over the second user";
    }
    if (lostAfterEffect && loggedIn && row.unknown) {
        // Every figure shown once the road has ended is the service's.
        EXPECT_EQ(AccountRecord::stored(), accountAtTheService(userPhone(row)))
            << "the account stored is not the service's";
    }
    expectNothingThroughClosedScreens(step);
}

// The tab named `title` opened from the tab bar.
std::function<void(Sweep&)> openTab(const char* title) {
    return [title](Sweep& t) {
        t.tapText(title);
        t.settle();
    };
}

// The pull-down of the list of the tab root T on top, then the wait for its header to come down and
// ask.
template <class T, class List> std::function<void(Sweep&)> pullDown(std::shared_ptr<List> T::*list) {
    return [list](Sweep& t) {
        auto root = t.top<T>();
        if (!root) return;
        t.ui().pull(*(root.get()->*list), 200);
        t.advance(0.5);
    };
}

// Opens a screen of type T and waits for its first answer.
template <class T> std::function<void(Sweep&)> settled() {
    return [](Sweep& t) {
        t.pushScreen(std::make_shared<T>());
        t.settleQuietly();
    };
}

// The reasons of the cells left out, shared by the rows they apply to.
const char* const kNoLockLoggedOut =
    "logged out there is no way off a held step while its request is on its way: no gesture lock "
    "(none before a login), no tab bar over the login screen's stack";
const char* const kTabRootNoBack = "a tab root has no back button and no swipe back";
const char* const kAccountLoad =
    "a load of the account record on the way to a screen, not an action of the user to repeat or wait "
    "for: only whose session its answer belongs to concerns it";

// Every column but the session's, for the loads of the account record.
std::map<Interference, std::string> onlyTheSessionColumn() {
    std::map<Interference, std::string> out;
    for (Interference i : kInterferences)
        if (i != Interference::SessionChangedInFlight) out[i] = kAccountLoad;
    return out;
}

// The row of a sending road: how it is reached and taken (its driver, shared with the fault sweep),
// whether its step is held and its companion request (from the road), its words when the outcome
// is not known (the driver's), and what this sweep expects of it (`expected`).
Row roadRow(const roads::SendingRoad& road, Row expected) {
    const roadsweep::Driver& driver = roadsweep::driverOf(road);
    expected.name = driver.name;
    expected.path = driver.path;
    expected.user = driver.user;
    expected.open = [open = driver.open](Sweep& t) { open(t); };
    expected.act = [act = driver.act](Sweep& t) { act(t); };
    if (driver.again) expected.again = [again = driver.again](Sweep& t) { again(t); };
    expected.held = road.waiting.holdStep;
    expected.unknown = driver.unknown;
    expected.road = true;
    if (road.paths.size() > 1) expected.companion = road.paths[1];
    return expected;
}

// Logged out, the way off a step while its request is on its way is back and swipe-back alone.
std::map<Interference, std::string> loggedOutStep() {
    return {{Interference::LeaveThenAnswer, kNoLockLoggedOut},
            {Interference::SessionChangedInFlight, kNoLockLoggedOut}};
}

const std::vector<Row>& rows() {
    using User = Row::User;
    using Leaving = Row::Leaving;
    static const std::vector<Row> all = [] {
        std::vector<Row> r;

        // ---- logged out: the login stack -------------------------------------------------------
        r.push_back(roadRow(roads::kLogin, {.outcome = "登录成功", .leftOut = loggedOutStep()}));
        r.push_back(roadRow(roads::kRegistrationNumberCheck,
                            {.seen = [](Sweep& t, bool) { return t.top<TelePhoneVerifyVC>() != nullptr; },
                             .leftOut = loggedOutStep()}));
        r.push_back(
            roadRow(roads::kRegistrationCode,
                    {.outcome = "验证码已发送，请注意查收",
                     .leftOut = {{Interference::LeaveThenAnswer,
                                  "logged out the one way off the code step is back and swipe-back, "
                                  "the cells of BackAndSwipeInFlight"},
                                 {Interference::SessionChangedInFlight,
                                  "the code step stands on the login screen's own stack: the way to "
                                  "another login is back through it, the cells of BackAndSwipeInFlight"}}}));
        r.push_back(roadRow(roads::kRegistration, {.outcome = "注册成功", .leftOut = loggedOutStep()}));
        r.push_back(
            roadRow(roads::kResetCode,
                    {.outcome = "验证码已发送，请注意查收",
                     .leftOut = {{Interference::LeaveThenAnswer,
                                  "logged out the one way off the code step is back and swipe-back, "
                                  "the cells of BackAndSwipeInFlight"},
                                 {Interference::SessionChangedInFlight,
                                  "the reset's code step hides the tab bar: the way to a login is back "
                                  "through it, the cells of BackAndSwipeInFlight"}}}));
        r.push_back(roadRow(roads::kPasswordReset,
                            {.outcome = "密码重置成功，请重新登录", .leftOut = loggedOutStep()}));

        // ---- tab roots -------------------------------------------------------------------------
        r.push_back({.name = "HomePullDown",
                     .path = "/appIndex/getBanner.app",
                     .user = User::None,
                     .open = openTab("首页"),
                     .act = pullDown(&HomeVC::tbvMain),
                     .seen =
                         [](Sweep& t, bool inPlace) {
                             auto home = t.tabRoot<HomeVC>();
                             // The page's sections are back (on screen when the user stayed).
                             return home && !home->isLoading() && (!inPlace || !home->arrDataSource.empty());
                         },
                     .held = false,
                     // Each pull after the outcome loads again: a new ask of the user's.
                     .afterOutcomeTap = 3,
                     .leaving = Leaving::OtherTab,
                     .leftOut = {{Interference::BackAndSwipeInFlight, kTabRootNoBack}}});
        r.push_back({.name = "MorePullDown",
                     .path = "/appUserCorrelation/showPhone.app",
                     .user = User::None,
                     .open = openTab("更多"),
                     .act = pullDown(&MoreVC::tbvMore),
                     .seen =
                         [](Sweep& t, bool) {
                             auto more = t.tabRoot<MoreVC>();
                             return more && !more->refreshHeader->isRefreshing();
                         },
                     .held = false,
                     // Each pull after the outcome loads again: a new ask of the user's.
                     .afterOutcomeTap = 3,
                     .leaving = Leaving::OtherTab,
                     .leftOut = {{Interference::BackAndSwipeInFlight, kTabRootNoBack}}});
        r.push_back({.name = "MyPullDown",
                     .path = "/appUserAccount/accountIndex.app",
                     .open = [](Sweep& t) { t.settleQuietly(); },
                     .act = pullDown(&MyVC::tbvMy),
                     .seen =
                         [](Sweep& t, bool) {
                             auto my = t.tabRoot<MyVC>();
                             return my && !my->refreshHeader->isRefreshing() && !my->dicResult.get().empty();
                         },
                     .held = false,
                     .afterOutcomeTap = 3,
                     .leaving = Leaving::OtherTab,
                     .leftOut = {{Interference::BackAndSwipeInFlight, kTabRootNoBack}}});
        // The account record loaded as a login ends, as a product's detail shows and as the
        // personal information shows.
        r.push_back({.name = "AccountAfterLogin",
                     .path = "/appUserAccount/accountIndex.app",
                     .user = User::None,
                     .actsAs = User::Demo,
                     .open =
                         [](Sweep& t) {
                             t.openLogin();
                             auto login = t.top<LoginVC>();
                             ASSERT_TRUE(login);
                             AccountRecord::markGesturePrompted(TestService::kDemoPhone);
                             t.type(login->tfUserName.lock(), TestService::kDemoPhone);
                             t.type(login->tfPwd.lock(), TestService::kDemoPassword);
                         },
                     .act =
                         [](Sweep& t) {
                             auto login = t.top<LoginVC>();
                             t.tap(login ? login->btnLogin.lock() : nullptr);
                             // The login's own answer comes, then the login screen goes; the My page
                             // has asked for the account record as well.
                             t.awaitLogin();
                             t.advance(1.5);
                             t.awaitSent("/appUserAccount/accountIndex.app", 2);
                         },
                     .sends = 2,
                     .leftOut = onlyTheSessionColumn()});
        r.push_back({.name = "AccountOnProductDetail",
                     .path = "/appUserAccount/accountIndex.app",
                     .open = [](Sweep&) {},
                     .act =
                         [](Sweep& t) {
                             auto detail = std::make_shared<InvestDetailVC>();
                             detail->isProject = true;
                             detail->borrowEid = TestService::kBiddingProduct;
                             t.pushScreen(detail);
                         },
                     .leftOut = onlyTheSessionColumn()});
        r.push_back({.name = "AccountOnPersonalInformation",
                     .path = "/appUserAccount/accountIndex.app",
                     .open = [](Sweep&) {},
                     .act = [](Sweep& t) { t.pushScreen(std::make_shared<MyInformationVC>()); },
                     .leftOut = onlyTheSessionColumn()});
        r.push_back(roadRow(roads::kTradeRecordKinds,
                            {.seen =
                                 [](Sweep& t, bool inPlace) {
                                     // Opened only from where the user asked: not on a tab left
                                     // meanwhile.
                                     return inPlace ? t.top<MyTradeRecordListVC>() != nullptr
                                                    : !t.onAnyStack<MyTradeRecordListVC>();
                                 },
                             .seenOnceUnlocked = true,
                             .leaving = Leaving::OtherTab,
                             .leftOut = {{Interference::BackAndSwipeInFlight, kTabRootNoBack}}}));

        // ---- the account -----------------------------------------------------------------------
        r.push_back(roadRow(roads::kLogout, {.outcome = "退出成功"}));
        r.push_back(roadRow(roads::kUserName, {.outcome = "用户名设置成功"}));
        r.push_back(roadRow(roads::kPasswordStepCode, {.outcome = "验证码已发送，请注意查收"}));
        r.push_back(
            roadRow(roads::kCodeCheck,
                    {.seen = [](Sweep& t,
                                bool inPlace) { return inPlace == (t.top<MyModifyLoginPwdVC>() != nullptr); },
                     .seenOnceUnlocked = true}));
        r.push_back(roadRow(roads::kLoginPassword, {.outcome = "登录密码修改成功"}));
        r.push_back(roadRow(roads::kPayPassword, {.outcome = "支付密码设置成功"}));
        r.push_back(roadRow(roads::kEmailCode, {.outcome = "验证码已发送至邮箱，请注意查收"}));
        r.push_back(roadRow(roads::kEmailBinding, {.outcome = "邮箱绑定成功"}));
        r.push_back(roadRow(roads::kAddressAdded, {.outcome = "收货地址添加成功"}));
        r.push_back(roadRow(roads::kAddressChanged, {.outcome = "收货地址修改成功"}));
        r.push_back(roadRow(roads::kAddressRemoved, {.outcome = "收货地址已删除"}));
        r.push_back(roadRow(roads::kRealName, {.outcome = "实名认证成功"}));
        r.push_back(roadRow(roads::kIdentityPhotos, {.outcome = "上传证件照成功", .seen = [](Sweep& t, bool) {
                                                         // In the step's overlay while the user sees the
                                                         // step, else a toast: of both sides, or of the back
                                                         // that did not go (a user who forgot the gesture is
                                                         // logged out before the back is sent).
                                                         return t.shows("上传证件照成功") ||
                                                                t.toastStarting(
                                                                    MyRealNameUpCardImageVC::kBackNotSent);
                                                     }}));
        // A new photo after the outcome is a new avatar.
        r.push_back(roadRow(roads::kAvatar, {.outcome = "上传头像成功", .afterOutcomeTap = 2}));
        r.push_back(
            roadRow(roads::kMarkMessagesRead,
                    // The My page hears of it (its badge), the list shows it when the user
                    // stayed. Each tap after the outcome marks again: a new intent of the
                    // user's.
                    {.seen = [](Sweep& t, bool) { return t.posts("readMsg") >= 1; }, .afterOutcomeTap = 3}));
        // The invitation summary as its screen arrives: the screen cannot ask again by itself.
        r.push_back(roadRow(roads::kInvitationSummary,
                            {.repeatable = false,
                             .seen =
                                 [](Sweep& t, bool inPlace) {
                                     // The summary with its code is in (on the screen the user
                                     // stayed on).
                                     auto share = t.top<MyShareVC>();
                                     return !inPlace ||
                                            (share && !base::text(share->dicInvite, "signUserId").empty());
                                 },
                             .seenOnceUnlocked = true}));
        // Opening a message marks it read at the service.
        r.push_back({.name = "OpenMessage",
                     .path = "/appUserAccount/getMessageById.app",
                     .open = [](Sweep&) {},
                     .act =
                         [](Sweep& t) {
                             auto detail = std::make_shared<MessageDetailVC>();
                             detail->messageId = "M1005";
                             t.pushScreen(detail);
                         },
                     .repeatable = false,
                     // The My page hears of it (its badge).
                     .seen = [](Sweep& t, bool) { return t.posts("readMsg") >= 1; },
                     .held = false});

        // ---- money -----------------------------------------------------------------------------
        r.push_back(roadRow(roads::kCardBindingFY, {.outcome = "银行卡绑定成功"}));
        r.push_back(roadRow(roads::kCardBindingTL, {.outcome = "银行卡绑定成功"}));
        r.push_back(roadRow(roads::kRechargeCode, {.seen =
                                                       [](Sweep& t, bool inPlace) {
                                                           // The notice under the field names the phone; the
                                                           // countdown runs.
                                                           return !inPlace ||
                                                                  t.shows("短信验证码已发送至 ****8000");
                                                       },
                                                   .seenOnceUnlocked = true}));
        r.push_back(roadRow(roads::kRecharge, {.outcome = "充值成功"}));
        r.push_back(roadRow(roads::kWithdrawalCode, {.outcome = "验证码已发送，请注意查收"}));
        r.push_back(roadRow(roads::kWithdrawal, {.outcome = "提现申请已提交，预计1-2个工作日到账"}));
        r.push_back(roadRow(roads::kTender, {.outcome = "投资成功"}));
        r.push_back(roadRow(roads::kTransferPurchase, {.outcome = "购买成功"}));

        // ---- red envelopes ---------------------------------------------------------------------
        r.push_back(roadRow(
            roads::kGiveOutCheck,
            // The share sheet slides in over this screen only (once the lock screen
            // went). The first tap after it closes the sheet (a tap on its dimmed
            // background); the next one asks again.
            {.seen = [](Sweep& t, bool inPlace) { return inPlace == t.shows<ShareLuckyMoneyToWeChat>(); },
             .heldPastTheOutcome = false,
             .afterOutcomeTap = 2,
             .seenOnceUnlocked = true}));
        // Shown 1.0 s after the answer, as the road's end.
        r.push_back(roadRow(roads::kUseExperienceMoney,
                            {.outcome = MyLuckyMoneyVC::kExperienceUsed, .heldPastTheOutcome = false}));
        return r;
    }();
    return all;
}

// Every sending road has its row (its driver, and what this sweep expects of it).
TEST(InterferenceSweepCatalogue, EverySendingRoadIsARow) {
    for (const roads::SendingRoad* road : roads::all()) {
        const auto& driver = roadsweep::driverOf(*road);
        ASSERT_EQ(driver.road, road) << road->name << " has no driver";
        EXPECT_TRUE(std::any_of(rows().begin(), rows().end(),
                                [&](const Row& row) { return row.name == driver.name; }))
            << road->name << " has no row";
    }
}

// Each road tells an outcome not known in its own words (what was sent, and where to see how it
// went), and a road that sending again does no harm takes none: it fails as any request does.
TEST(InterferenceSweepCatalogue, EachRoadTellsAnOutcomeNotKnownInItsOwnWords) {
    for (const roads::SendingRoad* road : roads::all())
        EXPECT_EQ(road->waiting.unknown, roadsweep::driverOf(*road).unknown) << road->name;
}

std::string cellName(const ::testing::TestParamInfo<std::tuple<size_t, Interference>>& info) {
    return rows()[std::get<0>(info.param)].name + "_" + nameOf(std::get<1>(info.param));
}

// Every row with every interference, but those it leaves out (with their reasons above).
std::vector<std::tuple<size_t, Interference>> cells() {
    std::vector<std::tuple<size_t, Interference>> out;
    for (size_t row = 0; row < rows().size(); ++row)
        for (Interference i : kInterferences)
            if (!rows()[row].leftOut.contains(i) &&
                (rows()[row].road || i != Interference::ClosedBeforeAnswer))
                out.emplace_back(row, i);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EverySendingScreen, Sweep, ::testing::ValuesIn(cells()), cellName);

} // namespace
} // namespace intentsweep
