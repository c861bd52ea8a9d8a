// Every screen that sends a request, with that request answered in turn by a refused session (401),
// a server error, a time-out, a dropped and a refused connection, a body that is not JSON, fields of
// the wrong type, an envelope of the wrong types and, for lists, an empty list. Each time the
// screen says so (a toast, an alert or its empty state), its loading overlay and refresh indicators
// go, what the user typed stays, no code, payment or purchase reaches the server twice, and a 401
// brings up exactly one login screen.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "FundsTestSupport.h"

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
#include "MyAddressVC.h"
#include "MyAssetsDetailVC.h"
#include "MyBankListVC.h"
#include "MyBindBankCell.h"
#include "MyBindBankVC.h"
#include "MyInformationVC.h"
#include "MyInvestmentVC.h"
#include "MyLuckyMoneyVC.h"
#include "MyModifyUserNameVC.h"
#include "MyRealNameCertificationVC.h"
#include "MyRechareVC.h"
#include "MyShareInviteListVC.h"
#include "MyShareVC.h"
#include "MyTradeRecordListVC.h"
#include "MyVC.h"
#include "MyWithdrawVC.h"
#include "NewPwdVC.h"
#include "RegisterVC.h"
#include "RegisterView.h"
#include "ResetPwdVC.h"
#include "SelectLuckyMoneyVC.h"
#include "SetVC.h"
#include "WithDrawPhoneIndentifyVC.h"
#include "base/Settings.h"
#include "net/HttpClient.h"
#include "service/SwappedTypes.h"
#include "ui/Button.h"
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
    }
    return "";
}

const std::vector<Fault> kFaults = {
    Fault::Unauthorised, Fault::ServerError, Fault::TimedOut,          Fault::Dropped,
    Fault::Refused,      Fault::NotJson,     Fault::FieldsOfWrongType, Fault::EnvelopeOfWrongType,
    Fault::EmptyList};

// The client's deadline in the time-out column, and how long the service holds the answer back.
constexpr double kClientDeadline = 0.3;
constexpr double kServiceDelay = 1.0;

// `v` with every list below it emptied.
base::Value emptyLists(const base::Value& v) {
    if (v.is_array()) return base::Value::array();
    if (!v.is_object()) return v;
    base::Value out = base::Value::object();
    for (auto it = v.begin(); it != v.end(); ++it)
        out[it.key()] = emptyLists(it.value());
    return out;
}

// A port on 127.0.0.1 that nothing listens on.
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

class FaultSweep;

// One screen of the sweep.
struct Screen {
    enum class User { None, Demo, New };
    std::string name;
    // The request the fault answers (the first one the screen sends on opening or on its action).
    std::string path;
    User user = User::Demo;
    // The form of `path` as the screen sends it, for the stand-in's own answer the wrong types and
    // the empty lists are made from.
    base::Value form = base::Value::object();
    // Brings the screen up; sends `path` when `act` is empty.
    std::function<void(FaultSweep&)> open = nullptr;
    // The screen's main action, which sends `path` (empty: the request goes out on opening).
    std::function<void(FaultSweep&)> act = nullptr;
    // The screen shows a list (the empty-list column applies).
    bool list = false;
    // A code, payment or purchase request: it must reach the server once at most.
    bool once = false;
    // The service answers the screen's first request while the app starts.
    bool atLaunch = false;
};

class FaultSweep : public fundstest::FundsTest,
                   public ::testing::WithParamInterface<std::tuple<size_t, Fault>> {
public:
    // Types `text` into `field` and remembers it: the sweep checks it is still there.
    void typeKept(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
        ASSERT_TRUE(field);
        field->setText("");
        driver.type(field, text);
        typed_.emplace_back(field, text);
    }
    void typeKept(const std::weak_ptr<ui::TextField>& field, const std::string& text) {
        typeKept(field.lock(), text);
    }
    void pushScreen(const std::shared_ptr<ui::ViewController>& screen) { push(screen); }
    template <class T> std::shared_ptr<T> top() const { return topAs<T>(); }
    template <class T> std::shared_ptr<T> awaitTop() { return waitForTop<T>(); }
    // The My tab while logged out, with the login screen it brings up.
    void openLogin() {
        openMyTabLoggedOut();
        ASSERT_TRUE(awaitTop<LoginVC>());
    }
    void tap(const std::shared_ptr<ui::View>& view) { ASSERT_TRUE(driver.tap(view)); }
    void tapText(const std::string& text) { ASSERT_TRUE(driver.tapText(text)); }
    // Waits until every request sent so far has been answered.
    void settle() {
        waitFor([] { return net::HttpClient::unansweredRequests() == 0; });
        driver.advance(0.5);
    }
    void advance(double seconds) { driver.advance(seconds); }
    base::Value detailOf(const std::string& borrowEid) { return productDetail(borrowEid); }
    void pullDown(const std::shared_ptr<ui::TableView>& table) { driver.pull(*table, 200); }

protected:
    void TearDown() override {
        typed_.clear();
        FundsTest::TearDown();
    }

    // The stand-in's own answer of `path` for `screen`'s user and form.
    base::Value realAnswer(const Screen& screen) {
        base::Value body;
        service->service().withApi([&](service::Api& api) {
            service::Call call;
            call.path = screen.path;
            for (auto it = screen.form.begin(); it != screen.form.end(); ++it)
                call.form[it.key()] = base::text(it.value());
            if (screen.user == Screen::User::Demo) call.user = api.store.user(TestService::kDemoPhone);
            if (screen.user == Screen::User::New) call.user = api.store.user(TestService::kNewUserPhone);
            body = api.endpoints.at(screen.path).handle(call).body;
        });
        return body;
    }

    service::Fault faultFor(const Screen& screen, Fault fault) {
        service::Fault f;
        switch (fault) {
        case Fault::Unauthorised:
            f = service::Fault::withStatus(401);
            break;
        case Fault::ServerError:
            f = service::Fault::withStatus(500);
            break;
        case Fault::TimedOut:
            f = service::Fault::delay(kServiceDelay);
            break;
        case Fault::Dropped:
            f = service::Fault::droppedConnection();
            break;
        case Fault::NotJson:
            f = service::Fault::malformedBody();
            break;
        case Fault::EnvelopeOfWrongType:
            f = service::Fault::wronglyTypedBody();
            break;
        case Fault::FieldsOfWrongType: {
            base::Value answer = realAnswer(screen);
            if (answer.contains("result")) answer["result"] = testsupport::swapTypes(answer["result"]);
            f = service::Fault::withBody(answer.dump());
            break;
        }
        case Fault::EmptyList: {
            base::Value answer = realAnswer(screen);
            if (answer.contains("result")) answer["result"] = emptyLists(answer["result"]);
            f = service::Fault::withBody(answer.dump());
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
};

const std::vector<Screen>& screens();

TEST_P(FaultSweep, TheScreenSaysSoAndKeepsItsState) {
    const auto& [row, fault] = GetParam();
    const Screen& screen = screens()[row];

    const std::string host = base::Settings::shared().string("serviceHost");
    const std::string refusedHost = "https://127.0.0.1:" + std::to_string(closedPort());
    auto arm = [&] {
        if (fault == Fault::Refused) {
            base::Settings::shared().setOverride("serviceHost", refusedHost);
            return;
        }
        if (fault == Fault::TimedOut) base::Settings::shared().setOverride("requestTimeout", kClientDeadline);
        service->setFault(screen.path, faultFor(screen, fault));
    };

    if (screen.atLaunch) arm();
    start(screen);
    if (HasFatalFailure()) return;
    // Whatever logging in left on screen is gone before the screen comes.
    driver.advance(2.0);
    // What reached the service before the fault was armed.
    size_t before = screen.atLaunch ? 0 : sent(screen.path);
    const int loginsBefore = loginScreens();
    const bool armBeforeOpen = !screen.atLaunch && !screen.act;
    if (armBeforeOpen) arm();
    screen.open(*this);
    if (HasFatalFailure()) return;
    if (screen.act) {
        before = sent(screen.path);
        arm();
        screen.act(*this);
        if (HasFatalFailure()) return;
    }
    // The answer (or the failure) lands; a screen may send on a later turn of the app clock.
    auto landed = [&] {
        if (net::HttpClient::unansweredRequests() != 0) return false;
        // Nothing reaches the service through a refused connection: what the screen shows tells.
        if (fault == Fault::Refused) return messageShown();
        return screen.atLaunch || sent(screen.path) > before;
    };
    for (int step = 0; step < 100 && !landed(); ++step) {
        driver.advance(0.05);
        waitFor(landed, 0.2); // real time, generous for sanitizer builds under load
    }
    EXPECT_TRUE(landed()) << "the request was not sent or not answered";
    base::Settings::shared().setOverride("serviceHost", host);
    base::Settings::shared().setOverride("requestTimeout", 10);

    // A 401 brings the login screen; a failure is told at once (an empty list may show just its
    // empty state, and fields of the wrong type read as empty ones).
    if (fault == Fault::Unauthorised) {
        EXPECT_EQ(loginScreens(), 1) << "login screens before: " << loginsBefore;
    } else if (fault != Fault::EmptyList && fault != Fault::FieldsOfWrongType) {
        EXPECT_TRUE(messageShown()) << "no toast or alert";
    }
    driver.advance(0.6); // the overlay fades out
    shot("faults-" + screen.name + "-" + nameOf(fault));
    for (const auto& t : toasts())
        EXPECT_FALSE(t.empty()) << "an empty toast";
    EXPECT_FALSE(anyLoading()) << "the loading overlay stays";
    EXPECT_FALSE(anyRefreshing()) << "a refresh indicator stays";
    for (const auto& [field, text] : typed_) {
        auto f = field.lock();
        ASSERT_TRUE(f) << "the field that held \"" << text << "\" is gone";
        EXPECT_EQ(f->text(), text);
    }
    // Nothing sends the request again by itself.
    driver.advance(3.0);
    waitFor([] { return net::HttpClient::unansweredRequests() == 0; });
    if (screen.once) {
        EXPECT_LE(sent(screen.path) - before, 1u);
    }
    if (fault == Fault::Unauthorised) {
        EXPECT_EQ(loginScreens(), 1);
    }
}

constexpr const char* kProduct = "BV2612011"; // bidding, from 100 yuan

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
                     .form = {{"pageNum", "1"}},
                     .open = [](FaultSweep& t) { t.tapText("投资"); },
                     .list = true});
        s.push_back({.name = "MoreTab",
                     .path = "/appUserCorrelation/showPhone.app",
                     .user = User::None,
                     .open = [](FaultSweep& t) { t.tapText("更多"); }});
        s.push_back({.name = "ProductDetail",
                     .path = "/appBorrowTender/getBorrowDetail.app",
                     .user = User::None,
                     .form = {{"borrowEid", kProduct}},
                     .open = [](FaultSweep& t) {
                         t.tapText("投资");
                         auto detail = std::make_shared<InvestDetailVC>();
                         detail->borrowEid = kProduct;
                         detail->isProject = true;
                         detail->navTitle = "票链通-PL2612011期";
                         t.pushScreen(detail);
                     }});
        s.push_back({.name = "ProductRecords",
                     .path = "/appBorrowTender/getTenderBorrowRecord.app",
                     .user = User::None,
                     .form = {{"borrowEid", kProduct}},
                     .open =
                         [](FaultSweep& t) {
                             t.tapText("投资");
                             auto more = std::make_shared<InvestMoreInfoVC>();
                             more->borrowEid = kProduct;
                             more->isProj = true;
                             more->dictParm = t.detailOf(kProduct);
                             t.pushScreen(more);
                             t.settle();
                         },
                     .act = [](FaultSweep& t) { t.tapText("投资记录"); },
                     .list = true});
        s.push_back({.name = "Login",
                     .path = "/appUserCorrelation/login.app",
                     .user = User::None,
                     .open = [](FaultSweep& t) { t.openLogin(); },
                     .act =
                         [](FaultSweep& t) {
                             auto login = t.top<LoginVC>();
                             ASSERT_TRUE(login);
                             t.typeKept(login->tfUserName, TestService::kDemoPhone);
                             t.typeKept(login->tfPwd, TestService::kDemoPassword);
                             t.tap(login->btnLogin.lock());
                         }});
        s.push_back({.name = "ResetPasswordCode",
                     .path = "/appUserCorrelation/getSMSVerifyCodeForReset.app",
                     .user = User::None,
                     .open =
                         [](FaultSweep& t) {
                             auto reset = std::make_shared<NewPwdVC>();
                             reset->mobile = TestService::kDemoPhone;
                             // The code is asked for as the screen arrives.
                             t.pushScreen(reset);
                         },
                     .once = true});
        s.push_back({.name = "TransferList",
                     .path = "/appBorrowTender/appTransferList.app",
                     .user = User::None,
                     .form = {{"pageNum", "1"}},
                     .open =
                         [](FaultSweep& t) {
                             t.tapText("投资");
                             t.settle();
                         },
                     .act = [](FaultSweep& t) { t.tapText("转让"); },
                     .list = true});
        s.push_back({.name = "Logout",
                     .path = "/appUserCorrelation/exit.app",
                     .open =
                         [](FaultSweep& t) {
                             t.pushScreen(std::make_shared<SetVC>());
                             t.settle();
                         },
                     .act =
                         [](FaultSweep& t) {
                             auto settings = t.top<SetVC>();
                             ASSERT_TRUE(settings);
                             t.tap(settings->btnLoginOut.lock());
                         }});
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
                     .form = {{"tenderId", "T20001"}},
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
        s.push_back({.name = "InviteAward",
                     .path = "/appUserCenter/toInviteUserFriendMain.app",
                     .open = [](FaultSweep& t) { t.pushScreen(std::make_shared<MyShareVC>()); }});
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
                     .form = {{"id", "M1001"}},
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
        s.push_back({.name = "RechargeCode",
                     .path = "/appUserAccount/fyApiRechargesendSms.app",
                     .form = {{"rechargeMoney", "1000"}, {"rechargeFee", "2.00"}},
                     .open =
                         [](FaultSweep& t) {
                             t.pushScreen(std::make_shared<MyRechareVC>());
                             t.settle();
                         },
                     .act =
                         [](FaultSweep& t) {
                             auto recharge = t.top<MyRechareVC>();
                             ASSERT_TRUE(recharge);
                             t.typeKept(recharge->tfInput, "1000");
                             t.tap(recharge->btnCode.lock());
                         },
                     .once = true});
        s.push_back({.name = "RechargePay",
                     .path = "/appUserAccount/fyApiRecharge.app",
                     .open =
                         [](FaultSweep& t) {
                             t.pushScreen(std::make_shared<MyRechareVC>());
                             t.settle();
                             auto recharge = t.top<MyRechareVC>();
                             ASSERT_TRUE(recharge);
                             t.typeKept(recharge->tfInput, "1000");
                             t.tap(recharge->btnCode.lock());
                             t.settle();
                         },
                     .act =
                         [](FaultSweep& t) {
                             auto recharge = t.top<MyRechareVC>();
                             ASSERT_TRUE(recharge);
                             t.typeKept(recharge->tfCode, TestService::kCode);
                             t.tap(recharge->btnRechare.lock());
                         },
                     .once = true});
        s.push_back({.name = "WithdrawInformation",
                     .path = "/appUserAccount/withdraw.app",
                     .open = [](FaultSweep& t) { t.pushScreen(std::make_shared<MyWithdrawVC>()); }});
        s.push_back({.name = "WithdrawCommit",
                     .path = "/appUserAccount/applyWithDraw.app",
                     .open =
                         [](FaultSweep& t) {
                             t.pushScreen(std::make_shared<MyWithdrawVC>());
                             t.settle();
                             auto withdraw = t.top<MyWithdrawVC>();
                             ASSERT_TRUE(withdraw);
                             t.typeKept(withdraw->tfInputMoney, "100");
                             t.typeKept(withdraw->tfInputTradePwd, TestService::kDemoTradePassword);
                             t.tap(withdraw->btnWithDraw.lock());
                             t.advance(1.0);
                             auto step = t.top<WithDrawPhoneIndentifyVC>();
                             ASSERT_TRUE(step);
                             t.tap(step->btnCode.lock());
                             t.settle();
                             t.advance(2.0); // the code-sent toast goes
                         },
                     .act =
                         [](FaultSweep& t) {
                             auto step = t.top<WithDrawPhoneIndentifyVC>();
                             ASSERT_TRUE(step);
                             t.typeKept(step->tfInput, TestService::kCode);
                             t.tap(step->btnCommit.lock());
                         },
                     .once = true});
        s.push_back({.name = "Purchase",
                     .path = "/appBorrowTender/ saveTender.app",
                     .open =
                         [](FaultSweep& t) {
                             auto confirmation = std::make_shared<InvestConfirmVC>();
                             confirmation->dictParm = t.detailOf(kProduct);
                             t.pushScreen(confirmation);
                             t.typeKept(confirmation->vInvest->tfMoney, "100");
                             t.tap(confirmation->vInvest->lblSubmit);
                             t.advance(1.0);
                         },
                     .act =
                         [](FaultSweep& t) {
                             auto step = t.top<InputTradePwdVC>();
                             ASSERT_TRUE(step);
                             t.typeKept(step->inputPwd, TestService::kDemoTradePassword);
                             t.tap(step->btnCommit.lock());
                         },
                     .once = true});
        s.push_back({.name = "RedEnvelopesForAProduct",
                     .path = "/appBorrowTender/getRedList.app",
                     .form = {{"borrowEid", kProduct}, {"minMoney", "100"}},
                     .open =
                         [](FaultSweep& t) {
                             auto select = std::make_shared<SelectLuckyMoneyVC>();
                             select->borrowEid = kProduct;
                             select->minMoney = "100";
                             t.pushScreen(select);
                         },
                     .list = true});
        s.push_back({.name = "Registration",
                     .path = "/appUserCorrelation/dealPhone.app",
                     .user = User::None,
                     .open =
                         [](FaultSweep& t) {
                             t.openLogin();
                             t.tapText("快速注册");
                             ASSERT_TRUE(t.awaitTop<RegisterVC>());
                         },
                     .act =
                         [](FaultSweep& t) {
                             auto reg = t.top<RegisterVC>();
                             ASSERT_TRUE(reg);
                             t.typeKept(reg->vRegister->tfTele, "13700137000");
                             t.typeKept(reg->vRegister->tfLoginPwd, "qwe12345");
                             t.typeKept(reg->vRegister->tfVerifyPwd, "qwe12345");
                             t.typeKept(reg->vRegister->tfInviteCode, TestService::kDemoPhone);
                             t.tapText("注册账号");
                         }});
        s.push_back(
            {.name = "BindCard",
             .path = "/appUserAccount/addBankCardFy.app",
             .open = [](FaultSweep& t) { t.pushScreen(std::make_shared<MyBindBankVC>()); },
             .act =
                 [](FaultSweep& t) {
                     auto form = t.top<MyBindBankVC>();
                     ASSERT_TRUE(form);
                     auto cell = [&](int section, int row) {
                         return std::dynamic_pointer_cast<MyBindBankCell>(
                             form->tbvInformation->cellForRowAtIndexPath(ui::IndexPath{section, row}));
                     };
                     ASSERT_TRUE(cell(0, 0) && cell(1, 2));
                     t.typeKept(cell(0, 0)->tfInput, "6217000112345678901");
                     t.typeKept(cell(1, 2)->tfInput, TestService::kNewUserPhone);
                     t.tap(form->btnSave);
                 },
             .once = true});
        s.push_back(
            {.name = "RealNameCertification",
             .path = "/appUserCenter/realNameCheck.app",
             .user = User::New,
             .open = [](FaultSweep& t) { t.pushScreen(std::make_shared<MyRealNameCertificationVC>()); },
             .act =
                 [](FaultSweep& t) {
                     auto form = t.top<MyRealNameCertificationVC>();
                     ASSERT_TRUE(form);
                     t.typeKept(form->tfRealName, "李明");
                     t.typeKept(form->tfCardID, "11010519491231002X");
                     t.tap(form->btnCommit.lock());
                 },
             .once = true});
        s.push_back({.name = "UserName",
                     .path = "/appUserAccount/changeUserAccount.app",
                     .user = User::New,
                     .open =
                         [](FaultSweep& t) {
                             auto form = std::make_shared<MyModifyUserNameVC>();
                             form->isEdit = true;
                             t.pushScreen(form);
                         },
                     .act =
                         [](FaultSweep& t) {
                             auto form = t.top<MyModifyUserNameVC>();
                             ASSERT_TRUE(form);
                             t.typeKept(form->tfInput, "liming2026");
                             t.tapText("保存");
                         }});
        return s;
    }();
    return all;
}

std::string cellName(const ::testing::TestParamInfo<std::tuple<size_t, Fault>>& info) {
    return screens()[std::get<0>(info.param)].name + "_" + nameOf(std::get<1>(info.param));
}

// Every screen with every fault; the empty list only where the screen shows a list.
std::vector<std::tuple<size_t, Fault>> cells() {
    std::vector<std::tuple<size_t, Fault>> out;
    for (size_t row = 0; row < screens().size(); ++row)
        for (Fault fault : kFaults)
            if (fault != Fault::EmptyList || screens()[row].list) out.emplace_back(row, fault);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, FaultSweep, ::testing::ValuesIn(cells()), cellName);

} // namespace
} // namespace faultsweep
