// Every screen that sends a request, with that request answered in turn by a refused session (401),
// a server error, a time-out, a dropped and a refused connection, a body that is not JSON, fields of
// the wrong type, an envelope of the wrong types, for lists an empty list and, for every sending
// road, a kept-alive connection closed before any byte of the answer once the service acted. Each
// time the screen says so (a toast, an alert or its empty state), its loading overlay and refresh
// indicators go, what the user typed stays, no code, payment or purchase reaches the server twice
// (no road at all, once its connection closed), and a 401 brings up exactly one login screen.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "RoadSweepHost.h"

#include "CommonWebVC.h"
#include "FilterInvestmentVC.h"
#include "InputTradePwdVC.h"
#include "InvestConfirmVC.h"
#include "InvestConfirmView.h"
#include "InvestDetailVC.h"
#include "InvestMoreInfoVC.h"
#include "InvestmentDetailVC.h"
#include "LoginVC.h"
#include "LuckMoneyVC.h"
#include "MessageDetailVC.h"
#include "MessageListVC.h"
#include "MyAddAddressVC.h"
#include "MyAddressVC.h"
#include "MyAssetsDetailVC.h"
#include "MyBankListVC.h"
#include "MyBindBankCell.h"
#include "MyBindBankVC.h"
#include "MyFillAddressCell.h"
#include "MyInformationVC.h"
#include "MyInvestmentVC.h"
#include "MyLuckyMoneyVC.h"
#include "MyModifyLoginPwdVC.h"
#include "MyModifyNewEmailVC.h"
#include "MyModifyPhoneVC.h"
#include "MyModifyUserNameVC.h"
#include "MyModifyVerificationEmailVC.h"
#include "MyRealNameCertificationVC.h"
#include "MyRealNameUpCardImageVC.h"
#include "MyRechareVC.h"
#include "MyShareInviteListVC.h"
#include "MyShareVC.h"
#include "MyTradeRecordListVC.h"
#include "MyVC.h"
#include "MyWithdrawVC.h"
#include "NewPwdVC.h"
#include "ProfileCalculView.h"
#include "RegisterVC.h"
#include "RegisterView.h"
#include "ResetPwdVC.h"
#include "Roads.h"
#include "SelectLuckyMoneyVC.h"
#include "SetVC.h"
#include "TelePhoneVerifyVC.h"
#include "WithDrawPhoneIndentifyVC.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "net/HttpClient.h"
#include "net/TransferEngine.h"
#include "roads/RoadDrivers.h"
#include "service/SwappedTypes.h"
#include "services/ImagePicker.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationItem.h"
#include "ui/RefreshHeader.h"
#include "ui/TableView.h"

namespace faultsweep {
namespace {

using testsupport::TestService;

enum class Fault {
    Unauthorised,
    ServerError,
    TimedOut,
    Dropped,
    Refused,
    NotJson,
    FieldsOfWrongType,
    EnvelopeOfWrongType,
    EmptyList,
    // The service carries a road out, then its connection closes before any byte of the answer:
    // a connection kept alive, which the transport must not take for one that went stale.
    ClosedBeforeAnswer,
};

const char* nameOf(Fault f) {
    switch (f) {
    case Fault::Unauthorised:
        return "Status401";
    case Fault::ServerError:
        return "Status500";
    case Fault::TimedOut:
        return "TimedOut";
    case Fault::Dropped:
        return "DroppedConnection";
    case Fault::Refused:
        return "RefusedConnection";
    case Fault::NotJson:
        return "MalformedBody";
    case Fault::FieldsOfWrongType:
        return "FieldsOfWrongType";
    case Fault::EnvelopeOfWrongType:
        return "EnvelopeOfWrongType";
    case Fault::EmptyList:
        return "EmptyList";
    case Fault::ClosedBeforeAnswer:
        return "ClosedBeforeAnswer";
    }
    return "";
}

const std::vector<Fault> kFaults = {
    Fault::Unauthorised, Fault::ServerError,       Fault::TimedOut,          Fault::Dropped,
    Fault::Refused,      Fault::NotJson,           Fault::FieldsOfWrongType, Fault::EnvelopeOfWrongType,
    Fault::EmptyList,    Fault::ClosedBeforeAnswer};

// How long the service holds the answer back in the time-out column: longer than any test, for the
// client's deadline passes first (the test ends the request as its deadline would once the request
// has reached the service), and stopping the service ends the wait.
constexpr double kServiceHold = 600;

// `v` with every list below it emptied.
base::Value emptyLists(const base::Value& v) {
    if (v.is_array()) return base::Value::array();
    if (!v.is_object()) return v;
    base::Value out = base::Value::object();
    for (auto it = v.begin(); it != v.end(); ++it)
        out[it.key()] = emptyLists(it.value());
    return out;
}

class FaultSweep;

// One screen of the sweep.
struct Screen {
    using User = roadsweep::User;
    std::string name;
    // The request the fault answers (the first one the screen sends on opening or on its action).
    std::string path;
    User user = User::Demo;
    // Brings the screen up; sends `path` when `act` is empty.
    std::function<void(FaultSweep&)> open = nullptr;
    // The screen's main action, which sends `path` (empty: the request goes out on opening).
    std::function<void(FaultSweep&)> act = nullptr;
    // The screen shows a list (the empty-list column applies).
    bool list = false;
    // A web page rather than an answer of the service: a failed load ends the overlay and shows no
    // message, a 401 is a page like any other, and the columns of JSON answers do not apply.
    bool page = false;
    // A code, payment or purchase request: it must reach the server once at most.
    bool once = false;
    // The service answers the screen's first request while the app starts.
    bool atLaunch = false;
    // A sending road's screen (the column of a connection closed before the answer applies).
    bool road = false;
    // The request changes something at the service that a second send would change again: when
    // its answer never came whole (a time-out, a dropped connection, a body that cannot be read),
    // the outcome is not known, and the screen says so in this road's words, never as a refusal.
    std::optional<std::string> unknown = std::nullopt;
};

// The faults after which the request may have been carried out: it left, and no whole answer came.
bool outcomeUnknown(Fault fault) {
    return fault == Fault::TimedOut || fault == Fault::Dropped || fault == Fault::NotJson ||
           fault == Fault::ClosedBeforeAnswer;
}

class FaultSweep : public roadsweep::AppHost,
                   public ::testing::WithParamInterface<std::tuple<size_t, Fault>> {
public:
    FaultSweep() {
        // The screen's loads leave connections open for the road to be sent on.
        if (std::get<1>(GetParam()) == Fault::ClosedBeforeAnswer)
            serviceOptions = [](service::Options& o) { o.keepAlive = true; };
    }
    // Types `text` into `field` and remembers it: the sweep checks it is still there.
    void type(const std::shared_ptr<ui::TextField>& field, const std::string& text) override {
        ASSERT_TRUE(field);
        field->setText("");
        driver.type(field, text);
        typed_.emplace_back(field, text);
    }
    // Pushed without the slide, the clock not moved: a failure its first load shows briefly (the
    // personal information's overlay) is still on screen when the cell looks.
    void pushScreen(const std::shared_ptr<ui::ViewController>& screen) override {
        auto top = std::dynamic_pointer_cast<BaseViewController>(selectedStack()->topViewController());
        ASSERT_TRUE(top);
        top->qxPushViewController(screen, false);
        driver.settle();
    }
    void tap(const std::shared_ptr<ui::View>& view) override { ASSERT_TRUE(driver.tap(view)); }
    void tapText(const std::string& text) override { ASSERT_TRUE(driver.tapText(text)); }
    // Waits until a web page's load has ended (its overlay takes the touches until then).
    void awaitPage() {
        waitFor([this] { return !anyLoading(); });
        driver.advance(0.6);
    }
    void pullDown(const std::shared_ptr<ui::TableView>& table) { driver.pull(*table, 200); }
    void tapRow(ui::TableView& table, ui::IndexPath row) { ASSERT_TRUE(driver.tapRow(table, row)); }
    template <class T> std::shared_ptr<T> find() const { return driver.find<T>(); }
    // The bar button on the right of the top screen's navigation bar.
    void tapRightBarButton() override {
        auto items = topScreen()->navigationItem().rightBarButtonItems();
        ASSERT_FALSE(items.empty());
        tap(items.back()->customView());
    }

protected:
    void TearDown() override {
        typed_.clear();
        AppHost::TearDown();
    }

    service::Fault faultFor(Fault fault, const std::string& path) {
        service::Fault f;
        switch (fault) {
        case Fault::Unauthorised:
            f = service::Fault::withStatus(401);
            break;
        case Fault::ServerError:
            f = service::Fault::withStatus(500);
            break;
        case Fault::TimedOut:
            // The deadline passes once the request is at the service, however slow the machine: a
            // short real deadline could pass before the connection is even made.
            f = service::Fault::delay(kServiceHold);
            f.arrived = [path, timedOut = timedOut_] {
                base::RunLoop::main().post(
                    [path, timedOut] { *timedOut += net::detail::TransferEngine::shared().timeOut(path); });
            };
            break;
        case Fault::Dropped:
            f = service::Fault::droppedConnection();
            break;
        case Fault::ClosedBeforeAnswer:
            f = service::Fault::closedBeforeAnswer();
            break;
        case Fault::NotJson:
            f = service::Fault::malformedBody();
            break;
        case Fault::EnvelopeOfWrongType:
            f = service::Fault::wronglyTypedBody();
            break;
        case Fault::FieldsOfWrongType:
        case Fault::EmptyList: {
            // The service's own answer to what the screen sent, with its result (and, for the
            // wrong types, its message) changed.
            auto accepted = accepted_;
            const bool swap = fault == Fault::FieldsOfWrongType;
            f = service::Fault::rewritten([accepted, swap](const base::Value& answer) {
                base::Value out = answer;
                *accepted = base::text(answer, "code") == "0";
                if (swap && out.contains("message")) out["message"] = testsupport::swapTypes(out["message"]);
                if (out.contains("result"))
                    out["result"] = swap ? testsupport::swapTypes(out["result"]) : emptyLists(out["result"]);
                return out;
            });
            break;
        }
        case Fault::Refused:
            break;
        }
        f.times = 1;
        return f;
    }

    // Login screens anywhere in the window's controllers.
    int loginScreens() const {
        auto window = ui::Application::shared().keyWindow();
        if (!window) return 0;
        int count = 0;
        std::set<const ui::ViewController*> seen;
        std::function<void(const std::shared_ptr<ui::ViewController>&)> walk =
            [&](const std::shared_ptr<ui::ViewController>& vc) {
                if (!vc || !seen.insert(vc.get()).second) return;
                if (std::dynamic_pointer_cast<LoginVC>(vc)) ++count;
                for (const auto& child : vc->childViewControllers())
                    walk(child);
                walk(vc->presentedViewController());
            };
        walk(window->rootViewController());
        return count;
    }

    bool anyRefreshing() const {
        for (const auto& header : driver.findAll<ui::RefreshHeader>())
            if (header->isRefreshing()) return true;
        return false;
    }

    // A toast, an alert, or an overlay that shows a text for a moment.
    bool messageShown() const {
        for (const auto& hud : driver.findAll<ui::ProgressHUD>()) {
            if (!hud->isShowing()) continue;
            const bool toast = hud->mode() == ui::ProgressHUDMode::Text;
            if (!(toast ? hud->detailsLabelText() : hud->labelText()).empty()) return true;
        }
        return alert() != nullptr;
    }

    void start(const Screen& screen) {
        switch (screen.user) {
        case Screen::User::None:
            launch();
            break;
        case Screen::User::Demo:
            startAsDemoUserOnMyTab();
            break;
        case Screen::User::New:
            startOnMyTab(TestService::kNewUserPhone);
            break;
        }
    }

    std::vector<std::pair<std::weak_ptr<ui::TextField>, std::string>> typed_;
    // Whether the service accepted the request whose answer a rewrite changed.
    std::shared_ptr<std::atomic<bool>> accepted_ = std::make_shared<std::atomic<bool>>(false);
    // Requests that reached the service and then met their deadline (the time-out column).
    std::shared_ptr<std::atomic<size_t>> timedOut_ = std::make_shared<std::atomic<size_t>>(0);
};

const std::vector<Screen>& screens();

TEST_P(FaultSweep, TheScreenSaysSoAndKeepsItsState) {
    const size_t row = std::get<0>(GetParam());
    const Fault fault = std::get<1>(GetParam());
    const Screen& screen = screens()[row];

    const std::string host = base::Settings::shared().string("serviceHost");
    const std::string refusedHost = "https://127.0.0.1:" + std::to_string(testsupport::closedPort());
    auto arm = [&] {
        if (fault == Fault::Refused) {
            base::Settings::shared().setOverride("serviceHost", refusedHost);
            return;
        }
        service->setFault(screen.path, faultFor(fault, screen.path));
    };

    if (screen.atLaunch) arm();
    start(screen);
    if (HasFatalFailure()) return;
    // Whatever logging in left on screen is gone before the screen comes. A screen shown at launch
    // is already answered by then (answers land before the clock moves): its message is checked
    // before the clock moves past it.
    if (!screen.atLaunch) driver.advance(2.0);
    // What reached the service before the fault was armed.
    size_t before = screen.atLaunch ? 0 : sent(screen.path);
    const int loginsBefore = loginScreens();
    const bool armBeforeOpen = !screen.atLaunch && !screen.act;
    if (armBeforeOpen) arm();
    screen.open(*this);
    if (HasFatalFailure()) return;
    if (screen.act) {
        before = sent(screen.path);
        if (fault == Fault::ClosedBeforeAnswer) warmConnection();
        arm();
        screen.act(*this);
        if (HasFatalFailure()) return;
    }
    // The answer (or the failure) lands; a screen may send on a later turn of the app clock.
    auto landed = [&] {
        if (net::HttpClient::unansweredRequests() != 0) return false;
        // A page's load has ended when its overlay is gone.
        if (screen.page) return !anyLoading() && (fault == Fault::Refused || sent(screen.path) > before);
        // Nothing reaches the service through a refused connection: what the screen shows tells.
        if (fault == Fault::Refused) return messageShown();
        return sent(screen.path) > before;
    };
    for (int step = 0; step < 100 && !landed(); ++step) {
        driver.advance(0.05);
        waitFor(landed, 0.2); // real time, generous for sanitizer builds under load
    }
    EXPECT_TRUE(landed()) << "the request was not sent or not answered";
    if (fault == Fault::FieldsOfWrongType || fault == Fault::EmptyList) {
        // Otherwise the cell would show a refusal, not an answer of odd fields.
        EXPECT_TRUE(*accepted_) << "the service refused the screen's request";
    }
    if (fault == Fault::TimedOut) {
        EXPECT_EQ(*timedOut_, 1u) << "the held request was not in flight when its deadline came";
    }
    base::Settings::shared().setOverride("serviceHost", host);

    // A 401 brings the login screen; a failure is told at once (an empty list may show just its
    // empty state, and fields of the wrong type read as empty ones).
    if (screen.page) {
        EXPECT_EQ(loginScreens(), loginsBefore) << "a page brought up the login screen";
    } else if (fault == Fault::Unauthorised) {
        EXPECT_EQ(loginScreens(), 1) << "login screens before: " << loginsBefore;
    } else if (fault != Fault::EmptyList && fault != Fault::FieldsOfWrongType) {
        EXPECT_TRUE(messageShown()) << "no toast or alert";
    }
    // An outcome not known is told as such, never as the transfer's failure.
    const bool unknown = screen.unknown && outcomeUnknown(fault);
    if (unknown) {
        const auto shown = toasts();
        EXPECT_TRUE(std::find(shown.begin(), shown.end(), *screen.unknown) != shown.end())
            << "the outcome not known is not told";
    }
    driver.advance(0.6); // the overlay fades out
    // A screen the answer opened has had its own first request answered.
    waitFor([] { return net::HttpClient::unansweredRequests() == 0; });
    driver.advance(0.1);
    shot("faults-" + screen.name + "-" + nameOf(fault));
    for (const auto& t : toasts())
        EXPECT_FALSE(t.empty()) << "an empty toast";
    // A failure ends the overlay at once; an answer taken may show its own for a moment.
    const bool answered = fault == Fault::FieldsOfWrongType || fault == Fault::EmptyList;
    if (!answered) {
        EXPECT_FALSE(anyLoading()) << "the loading overlay stays";
    }
    EXPECT_FALSE(anyRefreshing()) << "a refresh indicator stays";
    // After an outcome not known the form cannot send again, and a refused session leaves nothing
    // typed for it to whoever logs in next: the secrets typed (passwords, codes) are emptied.
    const bool secretsGo = unknown || (fault == Fault::Unauthorised && screen.user != Screen::User::None);
    for (const auto& [field, text] : typed_) {
        auto f = field.lock();
        ASSERT_TRUE(f) << "the field that held \"" << text << "\" is gone";
        const bool secret =
            f->secureTextEntry || f->textContentType == ui::TextField::ContentType::OneTimeCode;
        EXPECT_EQ(f->text(), secretsGo && secret ? "" : text);
    }
    // Nothing sends the request again by itself.
    driver.advance(3.0);
    waitFor([] { return net::HttpClient::unansweredRequests() == 0; });
    EXPECT_FALSE(anyLoading()) << "the loading overlay stays 3 s later";
    if (screen.once) {
        EXPECT_LE(sent(screen.path) - before, 1u);
    }
    if (fault == Fault::ClosedBeforeAnswer) {
        EXPECT_EQ(sent(screen.path) - before, 1u) << "the road reached the service again";
    }
    if (fault == Fault::Unauthorised && !screen.page) {
        EXPECT_EQ(loginScreens(), 1);
    }
}

// Opens a screen of type T and waits for its first answer.
template <class T> std::function<void(FaultSweep&)> settled() {
    return [](FaultSweep& t) {
        t.pushScreen(std::make_shared<T>());
        t.settle();
    };
}

constexpr const char* kTransfer = "TR26120101";

// The roads that a second send changes nothing at the service for (a login, a logout, a number's
// check, a name, a mark, a question): the sweep does not count their sends.
bool sendingTwiceIsHarmless(const roads::SendingRoad& road) {
    for (const roads::SendingRoad* harmless :
         {static_cast<const roads::SendingRoad*>(&roads::kLogin),
          static_cast<const roads::SendingRoad*>(&roads::kLogout),
          static_cast<const roads::SendingRoad*>(&roads::kRegistrationNumberCheck),
          static_cast<const roads::SendingRoad*>(&roads::kUserName),
          static_cast<const roads::SendingRoad*>(&roads::kMarkMessagesRead),
          static_cast<const roads::SendingRoad*>(&roads::kTradeRecordKinds),
          static_cast<const roads::SendingRoad*>(&roads::kInvitationSummary)})
        if (harmless == &road) return true;
    return false;
}

// The screen of a sending road: how it is reached and taken (its driver, shared with the
// interference sweep) and its words when the outcome is not known.
Screen roadScreen(const roads::SendingRoad& road) {
    const roadsweep::Driver& driver = roadsweep::driverOf(road);
    return {.name = driver.name,
            .path = driver.path,
            .user = driver.user,
            .open = [open = driver.open](FaultSweep& t) { open(t); },
            .act = [act = driver.act](FaultSweep& t) { act(t); },
            .once = !sendingTwiceIsHarmless(road),
            .road = true,
            .unknown = driver.unknown};
}

const std::vector<Screen>& screens() {
    using User = Screen::User;
    static const std::vector<Screen> all = [] {
        std::vector<Screen> s;
        // The home tab loads as the app starts.
        s.push_back({.name = "HomeTab",
                     .path = "/appIndex/getBanner.app",
                     .user = User::None,
                     .open = [](FaultSweep&) {},
                     .list = true,
                     .atLaunch = true});
        s.push_back({.name = "InvestTab",
                     .path = "/appBorrowTender/getTenderBorrows.app",
                     .user = User::None,
                     .open = [](FaultSweep& t) { t.tapText("投资"); },
                     .list = true});
        s.push_back({.name = "MoreTab",
                     .path = "/appUserCorrelation/showPhone.app",
                     .user = User::None,
                     .open = [](FaultSweep& t) { t.tapText("更多"); }});
        s.push_back({.name = "ProductDetail",
                     .path = "/appBorrowTender/getBorrowDetail.app",
                     .user = User::None,
                     .open = [](FaultSweep& t) {
                         t.tapText("投资");
                         auto detail = std::make_shared<InvestDetailVC>();
                         detail->borrowEid = TestService::kBiddingProduct;
                         detail->isProject = true;
                         detail->navTitle = "票链通-PL2612011期";
                         t.pushScreen(detail);
                     }});
        s.push_back({.name = "ProductRecords",
                     .path = "/appBorrowTender/getTenderBorrowRecord.app",
                     .user = User::None,
                     .open =
                         [](FaultSweep& t) {
                             t.tapText("投资");
                             auto more = std::make_shared<InvestMoreInfoVC>();
                             more->borrowEid = TestService::kBiddingProduct;
                             more->isProj = true;
                             more->dictParm = t.detailOf(TestService::kBiddingProduct);
                             t.pushScreen(more);
                             t.settle();
                             t.awaitPage();
                         },
                     .act = [](FaultSweep& t) { t.tapText("投资记录"); },
                     .list = true});
        s.push_back({.name = "TransferList",
                     .path = "/appBorrowTender/appTransferList.app",
                     .user = User::None,
                     .open =
                         [](FaultSweep& t) {
                             t.tapText("投资");
                             t.settle();
                         },
                     .act = [](FaultSweep& t) { t.tapText("转让"); },
                     .list = true});
        s.push_back({.name = "MyPage", .path = "/appUserAccount/accountIndex.app", .open = [](FaultSweep& t) {
                         auto my = t.top<MyVC>();
                         ASSERT_TRUE(my);
                         t.pullDown(my->tbvMy);
                     }});
        s.push_back({.name = "AssetsDetail",
                     .path = "/appUserAccount/moneyLog.app",
                     .open = [](FaultSweep& t) { t.pushScreen(std::make_shared<MyAssetsDetailVC>()); }});
        s.push_back({.name = "MyInvestments",
                     .path = "/appUserAccount/inBidPage.app",
                     .open = [](FaultSweep& t) { t.pushScreen(std::make_shared<MyInvestmentVC>()); },
                     .list = true});
        s.push_back({.name = "InvestmentDetail",
                     .path = "/appUserAccount/inRepayingDetail.app",
                     .open =
                         [](FaultSweep& t) {
                             auto detail = std::make_shared<InvestmentDetailVC>();
                             detail->tenderId = "T20001";
                             t.pushScreen(detail);
                         },
                     .list = true});
        s.push_back({.name = "TradeRecords",
                     .path = "/appUserAccount/accountLog.app",
                     .open = [](FaultSweep& t) { t.pushScreen(std::make_shared<MyTradeRecordListVC>()); },
                     .list = true});
        s.push_back({.name = "RedEnvelopes",
                     .path = "/extension/redList.app",
                     .open = [](FaultSweep& t) { t.pushScreen(std::make_shared<MyLuckyMoneyVC>()); },
                     .list = true});
        s.push_back({.name = "InviteList",
                     .path = "/appUserAccount/inviteFriend.app",
                     .open = [](FaultSweep& t) { t.pushScreen(std::make_shared<MyShareInviteListVC>()); },
                     .list = true});
        s.push_back({.name = "Messages",
                     .path = "/appUserAccount/myMessages.app",
                     .open = [](FaultSweep& t) { t.pushScreen(std::make_shared<MessageListVC>()); },
                     .list = true});
        s.push_back({.name = "MessageDetail",
                     .path = "/appUserAccount/getMessageById.app",
                     .open = [](FaultSweep& t) {
                         auto detail = std::make_shared<MessageDetailVC>();
                         detail->messageId = "M1001";
                         t.pushScreen(detail);
                     }});
        s.push_back({.name = "PersonalInformation",
                     .path = "/appUserAccount/accountIndex.app",
                     .open = [](FaultSweep& t) { t.pushScreen(std::make_shared<MyInformationVC>()); }});
        s.push_back({.name = "Addresses",
                     .path = "/appUserCenter/getUserPostaddresses.app",
                     .open = [](FaultSweep& t) { t.pushScreen(std::make_shared<MyAddressVC>()); },
                     .list = true});
        s.push_back({.name = "BankCards",
                     .path = "/appUserAccount/bankCard.app",
                     .open =
                         [](FaultSweep& t) {
                             auto cards = std::make_shared<MyBankListVC>();
                             cards->isBind = true;
                             t.pushScreen(cards);
                         },
                     .list = true});
        s.push_back({.name = "RechargeInformation",
                     .path = "/appUserAccount/toRecharge.app",
                     .open = [](FaultSweep& t) { t.pushScreen(std::make_shared<MyRechareVC>()); }});
        s.push_back({.name = "WithdrawInformation",
                     .path = "/appUserAccount/withdraw.app",
                     .open = [](FaultSweep& t) { t.pushScreen(std::make_shared<MyWithdrawVC>()); }});
        s.push_back({.name = "RedEnvelopesForAProduct",
                     .path = "/appBorrowTender/getRedList.app",
                     .open =
                         [](FaultSweep& t) {
                             auto select = std::make_shared<SelectLuckyMoneyVC>();
                             select->borrowEid = TestService::kBiddingProduct;
                             select->minMoney = "100";
                             t.pushScreen(select);
                         },
                     .list = true});
        s.push_back({.name = "CouponsForAProduct",
                     .path = "/extension/getCouponUserPage.app",
                     .open =
                         [](FaultSweep& t) {
                             auto select = std::make_shared<SelectLuckyMoneyVC>();
                             select->borrowEid = TestService::kBiddingProduct;
                             select->minMoney = "100";
                             t.pushScreen(select);
                             t.settle();
                         },
                     .act = [](FaultSweep& t) { t.tapText("加息券"); },
                     .list = true});
        s.push_back(
            {.name = "PhoneNumber", .path = "/appUserCorrelation/showPhone.app", .open = [](FaultSweep& t) {
                 // The service number is asked for only when none is stored.
                 base::UserDefaults::standard().removeObject("tel");
                 auto screen = std::make_shared<MyModifyPhoneVC>();
                 (*screen->dicData)["content"] = TestService::kDemoPhone;
                 t.pushScreen(screen);
             }});
        // The single-envelope chooser: the usable envelopes, then the unusable ones.
        auto chooser = [](FaultSweep& t) {
            auto screen = std::make_shared<LuckMoneyVC>();
            screen->borrowEid = TestService::kBiddingProduct;
            screen->minMoney = "100";
            t.pushScreen(screen);
        };
        s.push_back({.name = "EnvelopeChooser",
                     .path = "/appBorrowTender/getRedList.app",
                     .open = chooser,
                     .list = true});
        s.push_back({.name = "EnvelopeChooserUnusable",
                     .path = "/appBorrowTender/getNoRedList.app",
                     .open =
                         [chooser](FaultSweep& t) {
                             chooser(t);
                             t.settle();
                         },
                     .act = [](FaultSweep& t) { t.tapText("查看不可用红包 >"); },
                     .list = true});
        s.push_back({.name = "InvestmentFilter",
                     .path = "/appUserAccount/borrowConditions.app",
                     .open = [](FaultSweep& t) { t.pushScreen(std::make_shared<FilterInvestmentVC>()); },
                     .list = true});
        // The other tabs of the user's investments, and the demand product's.
        struct Tab {
            const char* name;
            const char* title;
            const char* path;
        };
        for (Tab tab : {Tab{"MyInvestmentsRepaying", "回款中", "/appUserAccount/inRepayingPage.app"},
                        Tab{"MyInvestmentsTransferred", "已转让", "/appUserAccount/transfered.app"}})
            s.push_back({.name = tab.name,
                         .path = tab.path,
                         .open = settled<MyInvestmentVC>(),
                         .act = [tab](FaultSweep& t) { t.tapText(tab.title); },
                         .list = true});
        s.push_back({.name = "MyDemandInvestments",
                     .path = "/appUserAccount/queryInvestRedeem.app",
                     .open = settled<MyInvestmentVC>(),
                     .act =
                         [](FaultSweep& t) {
                             // As the filter's demand condition leaves it.
                             auto screen = t.top<MyInvestmentVC>();
                             ASSERT_TRUE(screen);
                             screen->bidKind = MyInvestmentVC::kDemandKind;
                             t.pullDown(screen->tbvMain);
                         },
                     .list = true});
        // The red-envelope tabs.
        for (Tab tab : {Tab{"RedEnvelopesTabShare", "分享红包", "/extension/redShareList.app"},
                        Tab{"RedEnvelopesTabExperience", "体验金", "/extension/getExperienceMoneyPage.app"},
                        Tab{"RedEnvelopesTabCoupon", "加息券", "/extension/getCouponUserPage.app"}})
            s.push_back({.name = tab.name,
                         .path = tab.path,
                         .open = settled<MyLuckyMoneyVC>(),
                         .act = [tab](FaultSweep& t) { t.tapText(tab.title); },
                         .list = true});
        // A transfer: its detail and its records.
        s.push_back({.name = "TransferDetail",
                     .path = "/appBorrowTender/getBorrowTransferDetail.app",
                     .user = User::None,
                     .open = [](FaultSweep& t) {
                         t.tapText("投资");
                         auto detail = std::make_shared<InvestDetailVC>();
                         detail->borrowEid = kTransfer;
                         detail->isProject = false;
                         t.pushScreen(detail);
                     }});
        s.push_back({.name = "TransferRecords",
                     .path = "/appBorrowTender/getTransferAutionByTransferId.app",
                     .user = User::None,
                     .open =
                         [](FaultSweep& t) {
                             t.tapText("投资");
                             auto more = std::make_shared<InvestMoreInfoVC>();
                             more->borrowEid = kTransfer;
                             more->isProj = false;
                             t.pushScreen(more);
                             t.settle();
                             t.awaitPage();
                         },
                     .act = [](FaultSweep& t) { t.tapText("投资记录"); },
                     .list = true});
        // Web pages: a banner's page and a product's introduction.
        s.push_back({.name = "BannerPage",
                     .path = "/appcontent/activity/newcomer.app",
                     .user = User::None,
                     .open =
                         [](FaultSweep& t) {
                             auto web = std::make_shared<CommonWebVC>();
                             web->setStrTitle("首页");
                             web->setStrAbsoluteUrl(BaseRequest::serviceHost() +
                                                    "/appcontent/activity/newcomer.app");
                             t.pushScreen(web);
                         },
                     .page = true});
        s.push_back({.name = "ProductIntroduction",
                     .path = std::string("/appBorrowTender/toShowBorrowInfoMore/") +
                             TestService::kBiddingProduct + ".app",
                     .user = User::None,
                     .open =
                         [](FaultSweep& t) {
                             t.tapText("投资");
                             auto more = std::make_shared<InvestMoreInfoVC>();
                             more->borrowEid = TestService::kBiddingProduct;
                             more->isProj = true;
                             more->dictParm = t.detailOf(TestService::kBiddingProduct);
                             t.pushScreen(more);
                         },
                     .page = true});
        // Every sending road, as its driver takes it.
        for (const roads::SendingRoad* road : roads::all())
            s.push_back(roadScreen(*road));
        return s;
    }();
    return all;
}

std::string cellName(const ::testing::TestParamInfo<std::tuple<size_t, Fault>>& info) {
    return screens()[std::get<0>(info.param)].name + "_" + nameOf(std::get<1>(info.param));
}

// Every screen with every fault; the empty list only where the screen shows a list, and a web
// page without the faults of JSON answers.
std::vector<std::tuple<size_t, Fault>> cells() {
    std::vector<std::tuple<size_t, Fault>> out;
    for (size_t row = 0; row < screens().size(); ++row) {
        const Screen& screen = screens()[row];
        for (Fault fault : kFaults) {
            if (fault == Fault::EmptyList && (!screen.list || screen.page)) continue;
            if (screen.page && (fault == Fault::FieldsOfWrongType || fault == Fault::EnvelopeOfWrongType))
                continue;
            if (fault == Fault::ClosedBeforeAnswer && !screen.road) continue;
            out.emplace_back(row, fault);
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, FaultSweep, ::testing::ValuesIn(cells()), cellName);

} // namespace
} // namespace faultsweep
