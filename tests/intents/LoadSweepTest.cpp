// The interference sweep's columns for what screens load and what they read of the account:
//
//   OlderAnswerLast         a screen's load is held at the stand-in (its answer marked as the older
//                           one); the user asks for it again as a person does (another tab of the
//                           list, the screen shown again); the newer answer lands and shows; then the
//                           older one is let go. It never lands: nothing of it shows, the newer stays.
//   PublicLoadAcrossLogin   a load sent without a session is held; a user logs in over the screen
//                           meanwhile (the login screen comes, as a gated tap or a 401 brings it);
//                           then the answer is let go. It belonged to nobody: it lands and shows.
//   NextPageDuringReload    on every paged list: the pull-down's page 1 is held and the user pulls
//                           up meanwhile. No other page is asked, nothing is said, the pull-down
//                           runs on; page 1 lands alone.
//   ReloadDuringNextPage    on every paged list: a pull-up's page 2 is held (its answer marked)
//                           and the user pulls down meanwhile. Page 1 lands; page 2 never does.
//                           Both columns then pull up once more, that page answered while the
//                           content still springs back: page 2 is asked, and its first row shows.
//   PublicLoadAcrossRefusal the app starts with a session the service no longer knows; a public load
//                           is held; the My tab's load is refused (401), the user logs in on the
//                           login screen that comes and goes back; the held answer lands and shows.
//   SessionEndsThenBrowse   the demo user's session ends — by the gesture lock's lock-out (nobody is
//                           logged in after it), or by a 401 after which another user logs in whose
//                           own account loads keep failing — and then every road that reads the
//                           account record is walked. Nothing of the first session is shown (its
//                           phone, name, account name, balance, avatar) or sent (its phone).
//   SessionChangesUnderScreen  every screen that shows or sends the account's data, opened and
//                           filled in by the demo user; the service refuses the session (401) as the
//                           screen loads or acts; another user logs in on the login screen that comes,
//                           goes back and acts. Every stack is back at its root, and nothing of the
//                           first user is shown or sent (phone, name, balance, invitation code and
//                           link, the amounts, code and trade password typed).
//   UploadAfterRelaunch     the app starts again with the session an earlier launch stored (the
//                           service's cookie gone with that process); a photo is uploaded (the avatar,
//                           the identity-card pair): it goes with the session and is taken.
//
// The loads, and where they are rows:
//   rows      the home page, the service telephone of the More tab and the product and transfer
//             lists (public); both details and a product's investment records (a list row opens a
//             detail only for a user logged in), the address book, my investments, my red envelopes
//             and the message list.
//   not rows  a load the user cannot ask for again while it is on its way has no older answer to
//             come last: its strip refreshes until the answer and a pull while it does asks
//             nothing, its loading overlay covers the screen (the personal information, whose load
//             asked again after an avatar upload is PersonalInformationTest's), or it is asked once
//             when its screen is built (the My page, the assets, the withdrawal's card and limits,
//             the recharge's limits, a message, the card list, the filter's conditions, the
//             invitation records). Those sent with a session have no column here; the answers of
//             their session are the request layer's (AnswerOwnerTest).
//   paged     every list loaded a page at a time (pagedLists()): the product and transfer lists, a
//             product's investment records, my investments, the repayment plan, the trade records,
//             the messages, the invitation records, my red envelopes and the envelope chooser.
//
// The screens of SessionChangesUnderScreen: the My page, my investments and a repayment detail, the
// assets, the trade records, my red envelopes, the invitation and its records, the messages, the
// personal information (then its address book), the card list (then the card form), the security
// settings' pay-password code, the recharge, the withdrawal and its code, and the purchase form with
// its envelope chooser. A screen reached only through one of these (the e-mail and password steps,
// the certification, the gesture settings, the settings) stands on the same stack, which goes home
// whole.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "FundsTestSupport.h"

#include "AccountRecord.h"
#include "HomeVC.h"
#include "InvestCell.h"
#include "InvestConfirmVC.h"
#include "InvestConfirmView.h"
#include "InvestDetailVC.h"
#include "InvestMoreInfoVC.h"
#include "InvestVC.h"
#include "InvestmentDetailVC.h"
#include "LLLockPassword.h"
#include "LLLockViewController.h"
#include "LoginVC.h"
#include "MessageListVC.h"
#include "MoreVC.h"
#include "MyAddressVC.h"
#include "MyHeadCell.h"
#include "MyInformationVC.h"
#include "MyInvestmentCell.h"
#include "MyInvestmentVC.h"
#include "MyLuckyMoneyVC.h"
#include "MyRealNameUpCardImageVC.h"
#include "MyRechareVC.h"
#include "MyShareInviteListVC.h"
#include "MyShareVC.h"
#include "MyTradeRecordListVC.h"
#include "MyVC.h"
#include "MyWithdrawVC.h"
#include "SelectLuckyMoneyVC.h"
#include "UserManager.h"
#include "WithDrawPhoneIndentifyVC.h"
#include "base/UserDefaults.h"
#include "net/HttpClient.h"
#include "services/FakeShareService.h"
#include "services/ImagePicker.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace loadsweep {
namespace {

using testsupport::TestService;

// What an answer marked as the older one shows in every text it carries.
constexpr const char* kOlder = "〔旧〕";
constexpr const char* kAccountIndex = "/appUserAccount/accountIndex.app";
constexpr const char* kPattern = "12369";

// Every text of an answer marked (the envelope's own code and message kept): whatever of it a
// screen shows carries the mark.
base::Value marked(const base::Value& v, bool envelope = true) {
    if (v.is_string()) return kOlder + v.get<std::string>();
    if (v.is_array()) {
        base::Value out = base::Value::array();
        for (const auto& item : v)
            out.push_back(marked(item, false));
        return out;
    }
    if (!v.is_object()) return v;
    base::Value out = base::Value::object();
    for (auto it = v.begin(); it != v.end(); ++it)
        out[it.key()] = envelope && (it.key() == "code" || it.key() == "message") ? it.value()
                                                                                  : marked(it.value(), false);
    return out;
}

enum class Column { OlderAnswerLast, PublicLoadAcrossLogin, PublicLoadAcrossRefusal };

const char* nameOf(Column c) {
    switch (c) {
    case Column::OlderAnswerLast:
        return "OlderAnswerLast";
    case Column::PublicLoadAcrossLogin:
        return "PublicLoadAcrossLogin";
    case Column::PublicLoadAcrossRefusal:
        return "PublicLoadAcrossRefusal";
    }
    return "";
}

class LoadSweep;

// What both tables do on screen, as a person would.
class Browsing : public fundstest::FundsTest {
public:
    using FundsTest::shot;
    using FundsTest::topScreen;
    testsupport::UiDriver& ui() { return driver; }
    template <class T> std::shared_ptr<T> top() const { return topAs<T>(); }
    void pushScreen(const std::shared_ptr<ui::ViewController>& screen) { push(screen); }
    void advance(double seconds) { driver.advance(seconds); }
    void tapText(const std::string& text) {
        if (driver.tapText(text)) return;
        shot("loads-no-" + text);
        ADD_FAILURE() << "nothing to tap reads " << text << " (on " << topScreen()->debugName() << ")";
    }
    // Lets every answer not held land, and the screens settle.
    void settle() {
        waitFor([this] { return net::HttpClient::unansweredRequests() <= gate_.waiting(); });
        driver.advance(0.5);
        waitFor([this] { return net::HttpClient::unansweredRequests() <= gate_.waiting(); });
        driver.advance(0.5);
    }
    // Opens the invest tab and waits for its list.
    void openInvestTab() {
        tabs()->setSelectedIndex(1);
        settle();
    }
    // Taps the first row of the list on top (a product or a transfer item).
    void tapFirstRow() {
        // The topmost row on screen (the list keeps rows out of sight too).
        std::shared_ptr<InvestCell> first;
        double top = 0;
        for (const auto& cell : driver.findAll<InvestCell>()) {
            auto title = cell->lblTitle.lock();
            if (!title || !driver.hasText(title->text)) continue;
            const double y = driver.centerOf(*cell).y;
            if (!first || y < top) {
                first = cell;
                top = y;
            }
        }
        ASSERT_TRUE(first) << "no row to tap";
        ASSERT_TRUE(driver.tap(first));
        driver.advance(0.5);
    }
    // The back button of the stack shown, tapped.
    void back() {
        auto nav = selectedStack();
        ASSERT_TRUE(nav);
        for (const auto& item : nav->navigationBar().leftViews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(item)) {
                driver.tap(button);
                driver.advance(0.6);
                return;
            }
        ADD_FAILURE() << "no back button";
    }

    bool anyMarkShown() const {
        for (const auto& text : driver.visibleTexts())
            if (text.find(kOlder) != std::string::npos) return true;
        return false;
    }

protected:
    void TearDown() override {
        gate_.release();
        FundsTest::TearDown();
    }
    // The next request of `path` waits at the stand-in until release(), its answer marked or not.
    void holdNext(const std::string& path, bool mark) {
        auto fault = gate_.fault(1);
        if (mark) fault.rewrite = [](const base::Value& answer) { return marked(answer); };
        service->setFault(path, fault);
    }
    // The held request has reached the stand-in (the clock moves on meanwhile: a strip asks once it
    // has slid in).
    bool held() {
        return advanceUntil(1.0, [&] { return gate_.waiting() == 1; }) ||
               waitFor([&] { return gate_.waiting() == 1; });
    }
    void release() {
        gate_.release();
        landAnswers();
        settle();
    }

    testsupport::AnswerGate gate_;
};

// One load of a screen.
struct LoadRow {
    std::string name;
    std::string path;
    // Sent with the demo user's session (else nobody is logged in).
    bool loggedIn = false;
    // The load leaves as the app launches (the home page): held from the start.
    bool atLaunch = false;
    // Brings the screen up; its load of `path` leaves (not waited for).
    std::function<void(LoadSweep&)> open;
    // The user asks for the same load again while one is on its way; none where that cannot be.
    std::function<void(LoadSweep&)> again = nullptr;
    // The screen shows what a load of `path` brought.
    std::function<bool(LoadSweep&)> shown;
};

class LoadSweep : public Browsing, public ::testing::WithParamInterface<std::tuple<size_t, Column>> {
protected:
    // The login screen comes over the screen shown and the demo user logs in on it.
    // The user opens the My tab, whose load the service refuses (the stored session has expired
    // there); the demo user logs in on the login screen that comes, and goes back to the tab shown
    // before.
    void refusedThenLogIn() {
        const size_t tab = tabs()->selectedIndex();
        tapText("我的");
        auto login = waitForTop<LoginVC>(2.0);
        ASSERT_TRUE(login) << "no login screen after the refusal";
        AccountRecord::markGesturePrompted(TestService::kDemoPhone);
        driver.type(login->tfUserName.lock(), TestService::kDemoPhone);
        driver.type(login->tfPwd.lock(), TestService::kDemoPassword);
        ASSERT_TRUE(driver.tap(login->btnLogin.lock()));
        ASSERT_TRUE(waitFor([] { return defaultsText("JSESSIONID") != kExpiredSession; }));
        ASSERT_TRUE(advanceUntil(3.0, [&] { return !topAs<LoginVC>(); })) << "the login screen stayed";
        tabs()->setSelectedIndex(tab);
        driver.advance(0.5);
    }
    // A session the app kept from an earlier launch that the service no longer knows.
    static constexpr const char* kExpiredSession = "S-expired";
    void storeExpiredSession() {
        base::UserDefaults::standard().setObject("JSESSIONID", kExpiredSession);
        base::UserDefaults::standard().setObject("UserToken", "T-expired");
    }

    void logInOverTheScreen() {
        AccountRecord::markGesturePrompted(TestService::kDemoPhone);
        UserManager::sharedUserManager().showLoginPage(topScreen());
        auto login = waitForTop<LoginVC>(1.0);
        ASSERT_TRUE(login) << "no login screen";
        driver.type(login->tfUserName.lock(), TestService::kDemoPhone);
        driver.type(login->tfPwd.lock(), TestService::kDemoPassword);
        ASSERT_TRUE(driver.tap(login->btnLogin.lock()));
        ASSERT_TRUE(waitFor([] { return UserManager::sharedUserManager().isLogin(); }));
        ASSERT_TRUE(advanceUntil(3.0, [&] { return !topAs<LoginVC>(); })) << "the login screen stayed";
        driver.advance(0.5);
    }
};

// ---- the catalogue ----------------------------------------------------------------------------

template <class T> std::function<void(LoadSweep&)> pushed() {
    return [](LoadSweep& t) { t.pushScreen(std::make_shared<T>()); };
}

// The screen shows again: `away` opens a screen over it, and the user comes back.
std::function<void(LoadSweep&)> showAgain(std::function<void(LoadSweep&)> away) {
    return [away](LoadSweep& t) {
        auto screen = t.topScreen();
        away(t);
        if (t.topScreen() == screen) {
            ADD_FAILURE() << "nothing opened over the screen";
            return;
        }
        t.back();
        t.advance(0.5);
    };
}

std::function<void(LoadSweep&)> tapping(std::string text) {
    return [text](LoadSweep& t) {
        t.tapText(text);
        t.advance(0.3);
    };
}

bool listShowsRows(LoadSweep& t) {
    auto invest = t.top<InvestVC>();
    return invest && !invest->arrDataSource.empty() && !t.ui().findAll<InvestCell>().empty();
}

const std::vector<LoadRow>& loadRows() {
    static const std::vector<LoadRow> all = [] {
        std::vector<LoadRow> r;
        // ---- public ---------------------------------------------------------------------------
        r.push_back({.name = "HomePage",
                     .path = "/appIndex/getBanner.app",
                     .atLaunch = true,
                     .open = [](LoadSweep&) {},
                     .shown =
                         [](LoadSweep& t) {
                             auto home = t.top<HomeVC>();
                             return home && !home->arrDataSource.empty();
                         }});
        r.push_back({.name = "ServiceTelephone",
                     .path = "/appUserCorrelation/showPhone.app",
                     .open = [](LoadSweep& t) { t.tapText("更多"); },
                     .shown =
                         [](LoadSweep& t) {
                             auto more = t.top<MoreVC>();
                             return more && !more->refreshHeader->isRefreshing() &&
                                    !base::UserDefaults::standard().stringForKey("tel").empty();
                         }});
        r.push_back({.name = "ProductList",
                     .path = "/appBorrowTender/getTenderBorrows.app",
                     .open = [](LoadSweep& t) { t.tapText("投资"); },
                     // Another kind of product: the list asks anew.
                     .again = tapping("票据"),
                     .shown = listShowsRows});
        r.push_back({.name = "TransferList",
                     .path = "/appBorrowTender/appTransferList.app",
                     .open =
                         [](LoadSweep& t) {
                             t.openInvestTab();
                             t.tapText("转让");
                         },
                     // The tab shown again: the list asks anew.
                     .again =
                         [](LoadSweep& t) {
                             t.tapText("首页");
                             t.tapText("投资");
                             t.advance(0.3);
                         },
                     .shown = listShowsRows});
        auto detailShown = [](LoadSweep& t) {
            auto detail = t.top<InvestDetailVC>();
            return detail && !detail->arrDataSource.empty() && base::isDictionary(detail->dictParm) &&
                   !detail->dictParm.empty();
        };
        r.push_back({.name = "ProductDetail",
                     .path = "/appBorrowTender/getBorrowDetail.app",
                     .loggedIn = true,
                     .open =
                         [](LoadSweep& t) {
                             t.openInvestTab();
                             t.tapFirstRow();
                         },
                     // Its more-information page and back: the detail loads as it shows again.
                     .again = showAgain(tapping("更多详情")),
                     .shown = detailShown});
        r.push_back({.name = "TransferDetail",
                     .path = "/appBorrowTender/getBorrowTransferDetail.app",
                     .loggedIn = true,
                     .open =
                         [](LoadSweep& t) {
                             t.openInvestTab();
                             t.tapText("转让");
                             t.settle();
                             t.tapFirstRow();
                         },
                     .again = showAgain(tapping("更多详情")),
                     .shown = detailShown});
        r.push_back({.name = "ProductInvestmentRecords",
                     .path = "/appBorrowTender/getTenderBorrowRecord.app",
                     .loggedIn = true,
                     .open =
                         [](LoadSweep& t) {
                             t.openInvestTab();
                             t.tapFirstRow();
                             t.settle();
                             t.tapText("更多详情");
                             t.settle();
                             t.tapText("投资记录");
                         },
                     // The introduction and back to the records: they are asked for anew.
                     .again =
                         [](LoadSweep& t) {
                             t.tapText("项目介绍");
                             // Its page's loading overlay takes the touches until the page is in.
                             t.settle();
                             t.tapText("投资记录");
                             t.advance(0.3);
                         },
                     .shown =
                         [](LoadSweep& t) {
                             auto more = t.top<InvestMoreInfoVC>();
                             return more && !more->arrDataSource.empty();
                         }});
        // ---- the demo user's ------------------------------------------------------------------
        r.push_back({.name = "AddressBook",
                     .path = "/appUserCenter/getUserPostaddresses.app",
                     .loggedIn = true,
                     .open = pushed<MyAddressVC>(),
                     // A new address begun and left: the book loads as it shows again.
                     .again = showAgain([](LoadSweep& t) {
                         auto items = t.topScreen()->navigationItem().rightBarButtonItems();
                         ASSERT_FALSE(items.empty());
                         ASSERT_TRUE(t.ui().tap(items.back()->customView()));
                         t.advance(0.6);
                     }),
                     .shown = [](LoadSweep& t) {
                         auto book = t.top<MyAddressVC>();
                         return book && !book->refreshHeader->isRefreshing() && !book->arrListData.empty();
                     }});
        r.push_back({.name = "MyInvestments",
                     .path = "/appUserAccount/inBidPage.app",
                     .loggedIn = true,
                     .open = pushed<MyInvestmentVC>(),
                     .again = tapping("回款中"),
                     .shown = [](LoadSweep& t) {
                         auto mine = t.top<MyInvestmentVC>();
                         return mine && !mine->arrDataSource.empty();
                     }});
        r.push_back({.name = "MyRedEnvelopes",
                     .path = "/extension/redList.app",
                     .loggedIn = true,
                     .open = pushed<MyLuckyMoneyVC>(),
                     .again = tapping("分享红包"),
                     .shown = [](LoadSweep& t) {
                         auto mine = t.top<MyLuckyMoneyVC>();
                         return mine && !mine->arrDataSource.empty();
                     }});
        r.push_back({.name = "MessageList",
                     .path = "/appUserAccount/myMessages.app",
                     .loggedIn = true,
                     .open = pushed<MessageListVC>(),
                     .again = tapping("未读"),
                     .shown = [](LoadSweep& t) {
                         auto list = t.top<MessageListVC>();
                         return list && !list->arrData.empty();
                     }});
        return r;
    }();
    return all;
}

TEST_P(LoadSweep, TheNewestAskLandsAndNobodysAnswerIsShown) {
    const LoadRow& row = loadRows()[std::get<0>(GetParam())];
    const Column column = std::get<1>(GetParam());
    const bool older = column == Column::OlderAnswerLast;
    if (column == Column::PublicLoadAcrossRefusal) storeExpiredSession();

    // The clock moves while the held answer is out (it would otherwise wait for it first).
    std::optional<testsupport::UiDriver::AnswersOut> out;
    if (row.atLaunch) {
        holdNext(row.path, older);
        out.emplace(driver);
    }
    if (row.loggedIn)
        startAsDemoUserOnMyTab();
    else
        launch();
    if (HasFatalFailure()) return;
    if (!row.atLaunch) {
        driver.advance(1.0);
        settle();
        holdNext(row.path, older);
        out.emplace(driver);
    }
    row.open(*this);
    if (HasFatalFailure()) return;
    if (!held()) shot("loads-" + row.name + "-nothing-sent");
    ASSERT_EQ(gate_.waiting(), 1u) << "the screen sent no " << row.path << " (on " << topScreen()->debugName()
                                   << ")";
    driver.advance(0.5);

    if (older) {
        // The user asks again; the newer answer lands and shows.
        row.again(*this);
        if (HasFatalFailure()) return;
        settle();
        ASSERT_EQ(gate_.waiting(), 1u);
        if (!row.shown(*this)) shot("loads-" + row.name + "-newer-not-shown");
        ASSERT_TRUE(row.shown(*this)) << "the newer answer does not show";
        shot("loads-" + row.name + "-newer");
        release();
        driver.advance(1.0);
        EXPECT_FALSE(anyMarkShown()) << "the older answer landed after the newer one";
        EXPECT_TRUE(row.shown(*this)) << "the newer answer went";
    } else {
        if (column == Column::PublicLoadAcrossLogin)
            logInOverTheScreen();
        else
            refusedThenLogIn();
        if (HasFatalFailure()) return;
        release();
        driver.advance(1.0);
        EXPECT_TRUE(row.shown(*this)) << "the answer sent before the login does not show";
        shot("loads-" + row.name + "-" + nameOf(column));
    }
}

std::string loadCellName(const ::testing::TestParamInfo<std::tuple<size_t, Column>>& info) {
    return loadRows()[std::get<0>(info.param)].name + "_" + nameOf(std::get<1>(info.param));
}

std::vector<std::tuple<size_t, Column>> loadCells() {
    std::vector<std::tuple<size_t, Column>> out;
    for (size_t i = 0; i < loadRows().size(); ++i) {
        if (loadRows()[i].again) out.emplace_back(i, Column::OlderAnswerLast);
        if (!loadRows()[i].loggedIn) {
            out.emplace_back(i, Column::PublicLoadAcrossLogin);
            out.emplace_back(i, Column::PublicLoadAcrossRefusal);
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryLoad, LoadSweep, ::testing::ValuesIn(loadCells()), loadCellName);

// ---- uploads after a relaunch ---------------------------------------------------------------------

// A photo the user uploads once the app was launched again with the session of an earlier launch.
struct UploadRow {
    std::string name;
    // The requests of the upload.
    std::vector<std::string> paths;
    // Opens the screen and uploads.
    std::function<void(Browsing&)> upload;
    // What the screen shows once the service accepted it.
    std::string accepted;
};

class UploadSweep : public Browsing, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        services::ImagePicker::setShared(nullptr);
        Browsing::TearDown();
    }
    // The overlay or a toast reads `text`.
    bool told(const std::string& text) const {
        for (const auto& hud : driver.findAll<ui::ProgressHUD>())
            if (hud->isShowing() && (hud->labelText() == text || hud->detailsLabelText() == text))
                return true;
        return false;
    }
};

const std::vector<UploadRow>& uploadRows() {
    static const std::vector<UploadRow> all = [] {
        std::vector<UploadRow> r;
        r.push_back({"Avatar",
                     {"/appUserAccount/headPhoto.app"},
                     [](Browsing& t) {
                         auto picker = std::make_shared<services::FakeImagePicker>();
                         picker->nextImage = std::make_shared<gfx::Image>(60, 40);
                         services::ImagePicker::setShared(picker);
                         t.pushScreen(std::make_shared<MyInformationVC>());
                         t.settle();
                         t.advance(1.0); // the load's overlay goes
                         t.tapText("头像");
                         t.advance(1.0); // the card has popped in
                         t.tapText("从手机相册中选择");
                     },
                     "上传头像成功"});
        r.push_back({"IdentityPhotos",
                     {"/appUserAccount/cardImgfront.app", "/appUserAccount/cardImgreverse.app"},
                     [](Browsing& t) {
                         auto step = std::make_shared<MyRealNameUpCardImageVC>();
                         t.pushScreen(step);
                         t.advance(0.5);
                         step->imagePickerController(1, std::make_shared<gfx::Image>(60, 40));
                         step->imagePickerController(2, std::make_shared<gfx::Image>(60, 40));
                         t.ui().tap(step->btnCommit);
                     },
                     "上传证件照成功"});
        return r;
    }();
    return all;
}

// The app is launched again with the session an earlier launch stored (the service's cookie went
// with that process): the photo goes with the session as a form does, and the service takes it.
TEST_P(UploadSweep, APhotoGoesWithTheSessionAfterARelaunch) {
    const UploadRow& row = uploadRows()[size_t(GetParam())];
    std::pair<std::string, std::string> keys;
    service->service().withApi([&](service::Api& api) { keys = api.openSession(TestService::kDemoPhone); });
    base::UserDefaults::standard().setObject("JSESSIONID", keys.first);
    base::UserDefaults::standard().setObject("UserToken", keys.second);
    AccountRecord::markGesturePrompted(TestService::kDemoPhone);
    launch();
    tabs()->setSelectedIndex(2);
    settle();
    row.upload(*this);
    if (HasFatalFailure()) return;
    for (const auto& path : row.paths)
        ASSERT_TRUE(waitFor([&] { return !service->requests(path).empty(); })) << path << " was not sent";
    EXPECT_TRUE(advanceUntil(0.1, [&] { return told(row.accepted); })) << "the service did not take it";
    for (const auto& path : row.paths)
        for (const auto& sent : service->requests(path))
            EXPECT_EQ(sent.header("token"), keys.second) << path << " went without the session";
    EXPECT_FALSE(topAs<LoginVC>()) << "the upload asked for a login";
    shot("loads-" + row.name + "-after-relaunch");
}

INSTANTIATE_TEST_SUITE_P(EveryUpload, UploadSweep, ::testing::Range(0, int(uploadRows().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return uploadRows()[size_t(info.param)].name + "_UploadAfterRelaunch";
                         });

// ---- the paged lists: the order of their pages ---------------------------------------------------

enum class Paging { NextPageDuringReload, ReloadDuringNextPage };

class PagingSweep;

using ShownList = std::pair<std::shared_ptr<ui::TableView>, size_t>;

// A list loaded a page at a time, with records for at least two pages at the stand-in.
struct PagedList {
    std::string name;
    std::string path;
    // Sent with the demo user's session (else nobody is logged in).
    bool loggedIn = false;
    // A page takes the place of the rows shown (else it is added under them).
    bool replaces = false;
    // What the list says when there is no page after the last.
    std::string noMore;
    // Gives the stand-in a second page of records where the demo data holds one.
    std::function<void(service::Api&)> arrange = nullptr;
    // Brings the list up; its page 1 has landed once this returns.
    std::function<void(PagingSweep&)> open;
    // The list on screen and how many of its records it shows.
    std::function<ShownList(PagingSweep&)> shown;
};

class PagingSweep : public Browsing, public ::testing::WithParamInterface<std::tuple<size_t, Paging>> {
protected:
    std::shared_ptr<ui::TableView> table() { return list_->shown(*this).first; }
    size_t records() { return list_->shown(*this).second; }
    std::vector<std::string> pagesAskedSince(size_t first) const {
        std::vector<std::string> pages;
        const auto asked = service->requests(list_->path);
        for (size_t i = first; i < asked.size(); ++i)
            pages.push_back(asked[i].field("pageNum"));
        return pages;
    }
    // A finger pulling the list down from its top, or up at its end.
    void pullDown() {
        auto list = table();
        ASSERT_TRUE(list);
        list->setContentOffset(list->minContentOffset());
        driver.pull(*list, 200);
    }
    void pullUp() {
        auto list = table();
        ASSERT_TRUE(list);
        list->setContentOffset(list->maxContentOffset());
        driver.settle();
        driver.pull(*list, -200);
    }
    // The next pull-up, its page answered while the content still springs back onto the strip: the
    // list asks for page 2, and the page's first row is on screen once the content rests.
    void nextPageComesAtOnce() {
        const size_t before = records();
        const size_t sent = service->requests(list_->path).size();
        testsupport::AnswerGate quick;
        service->setFault(list_->path, quick.fault(1));
        {
            auto out = driver.whileAnswersAreOut();
            pullUp();
            driver.advance(0);
            ASSERT_TRUE(waitFor([&] { return quick.waiting() == 1; })) << "the pull-up asked nothing";
            driver.advance(0.05);
            auto list = table();
            ASSERT_TRUE(list && list->isDecelerating()) << "the content rests before the page comes";
            quick.release();
            ASSERT_TRUE(landAnswers());
        }
        driver.advance(1.5);
        EXPECT_EQ(pagesAskedSince(sent), std::vector<std::string>{"2"});
        auto list = table();
        ASSERT_TRUE(list);
        if (!list_->replaces) ASSERT_GT(records(), before) << "the next page added nothing";
        const gfx::Rect row = list->rectForRowAtIndexPath({0, list_->replaces ? 0 : int(before)});
        const double top = list->contentOffset().y, bottom = top + list->bounds().height();
        // As much of it as the strip showed, at least.
        const double seen = std::min(row.maxY(), bottom) - std::max(row.minY(), top);
        const double wanted = std::min(row.height(), ui::RefreshFooter::height) - 0.5;
        if (seen < wanted) shot("paging-" + list_->name + "-new-row");
        EXPECT_GE(seen, wanted) << "the first row of the next page is out of sight (" << seen
                                << " points of it shown)";
    }

    const PagedList* list_ = nullptr;
};

// The table and the number of records of the screen on top, a T.
template <class T, class Records>
std::function<ShownList(PagingSweep&)> listOf(std::shared_ptr<ui::TableView> T::*table, Records T::*records) {
    return [table, records](PagingSweep& t) -> ShownList {
        auto screen = t.top<T>();
        if (!screen) return {};
        return {(*screen).*table, ((*screen).*records).size()};
    };
}

// `count` more records of `kind` in the demo user's red envelopes, usable for any amount.
void giveEnvelopes(service::Api& api, const std::string& kind, int count) {
    auto& envelopes = (*api.store.user(TestService::kDemoPhone))["redEnvelopes"];
    for (int i = 1; i <= count; ++i)
        envelopes.push_back({{"redEnvelopID", kind + std::to_string(100 + i)},
                             {"kind", kind},
                             {"red_money", std::to_string(i)},
                             {"title", "红包" + std::to_string(i)},
                             {"instruction", "单笔投资满100元可用"},
                             {"limit_time", "2027-01-01"},
                             {"minTender", "100"},
                             {"status", "0"}});
}

// Pushes a new T and lets its page 1 land.
template <class T> std::function<void(PagingSweep&)> pushedList() {
    return [](PagingSweep& t) {
        t.pushScreen(std::make_shared<T>());
        t.settle();
    };
}

const std::vector<PagedList>& pagedLists() {
    static const std::vector<PagedList> all = [] {
        std::vector<PagedList> r;
        // ---- public: ten to a page ----------------------------------------------------------
        r.push_back({.name = "ProductList",
                     .path = "/appBorrowTender/getTenderBorrows.app",
                     .noMore = "没有更多投资",
                     .open = [](PagingSweep& t) { t.openInvestTab(); },
                     .shown = listOf(&InvestVC::tbvMain, &InvestVC::arrDataSource)});
        r.push_back({.name = "TransferList",
                     .path = "/appBorrowTender/appTransferList.app",
                     .noMore = "没有更多投资",
                     // Five more items on offer, copies of the first under other numbers.
                     .arrange =
                         [](service::Api& api) {
                             auto& items = api.store.transfers();
                             const base::Value first = items.front();
                             for (int i = 1; i <= 5; ++i) {
                                 items.push_back(first);
                                 items.back()["borrowTransId"] = "TR269900" + std::to_string(i);
                             }
                         },
                     .open =
                         [](PagingSweep& t) {
                             t.openInvestTab();
                             t.tapText("转让");
                             t.settle();
                         },
                     .shown = listOf(&InvestVC::tbvMain, &InvestVC::arrDataSource)});
        // ---- the demo user's ----------------------------------------------------------------
        // The investments in the first product: eleven, one page at a time.
        r.push_back({.name = "ProductInvestmentRecords",
                     .path = "/appBorrowTender/getTenderBorrowRecord.app",
                     .loggedIn = true,
                     .replaces = true,
                     .noMore = "没有更多投资",
                     .open =
                         [](PagingSweep& t) {
                             t.openInvestTab();
                             t.tapFirstRow();
                             t.settle();
                             t.tapText("更多详情");
                             t.settle();
                             t.tapText("投资记录");
                             t.settle();
                         },
                     .shown = listOf(&InvestMoreInfoVC::tbvMain, &InvestMoreInfoVC::arrDataSource)});
        // Twelve investments transferred on.
        r.push_back({.name = "MyInvestments",
                     .path = "/appUserAccount/transfered.app",
                     .loggedIn = true,
                     .noMore = "没有更多投资",
                     .open =
                         [](PagingSweep& t) {
                             t.pushScreen(std::make_shared<MyInvestmentVC>());
                             t.settle();
                             t.tapText("已转让");
                             t.settle();
                         },
                     .shown = listOf(&MyInvestmentVC::tbvMain, &MyInvestmentVC::arrDataSource)});
        // Twenty-four instalments, one page at a time.
        r.push_back({.name = "RepaymentPlan",
                     .path = "/appUserAccount/inRepayingDetail.app",
                     .loggedIn = true,
                     .replaces = true,
                     .noMore = "没有更多投资",
                     .open =
                         [](PagingSweep& t) {
                             auto plan = std::make_shared<InvestmentDetailVC>();
                             plan->setTenderId("T20010");
                             t.pushScreen(plan);
                             t.settle();
                         },
                     .shown = listOf(&InvestmentDetailVC::tbvMain, &InvestmentDetailVC::arrDataSource)});
        // Nineteen entries of the account log, fifteen to a page.
        r.push_back({.name = "TradeRecords",
                     .path = "/appUserAccount/accountLog.app",
                     .loggedIn = true,
                     .noMore = "没有更多了",
                     .open = pushedList<MyTradeRecordListVC>(),
                     .shown = listOf(&MyTradeRecordListVC::tbvRecord, &MyTradeRecordListVC::arrDataList)});
        // Ten messages, eight to a page.
        r.push_back({.name = "MessageList",
                     .path = "/appUserAccount/myMessages.app",
                     .loggedIn = true,
                     .noMore = "没有更多了",
                     .open = pushedList<MessageListVC>(),
                     .shown = listOf(&MessageListVC::tbvMessage, &MessageListVC::arrData)});
        // Three invited friends, one to a page.
        r.push_back({.name = "InvitationRecords",
                     .path = "/appUserAccount/inviteFriend.app",
                     .loggedIn = true,
                     .noMore = "没有更多了",
                     .open = pushedList<MyShareInviteListVC>(),
                     .shown = listOf(&MyShareInviteListVC::tbvMain, &MyShareInviteListVC::arrDataSource)});
        r.push_back({.name = "MyRedEnvelopes",
                     .path = "/extension/redList.app",
                     .loggedIn = true,
                     .noMore = "没有更多红包信息",
                     .arrange = [](service::Api& api) { giveEnvelopes(api, "full", 12); },
                     .open = pushedList<MyLuckyMoneyVC>(),
                     .shown = listOf(&MyLuckyMoneyVC::tbvMain, &MyLuckyMoneyVC::arrDataSource)});
        // The chooser's share envelopes, as the purchase of a product opens it.
        r.push_back({.name = "EnvelopeChooser",
                     .path = "/appBorrowTender/getRedList.app",
                     .loggedIn = true,
                     .noMore = "没有更多红包信息",
                     .arrange = [](service::Api& api) { giveEnvelopes(api, "share", 12); },
                     .open =
                         [](PagingSweep& t) {
                             auto chooser = std::make_shared<SelectLuckyMoneyVC>();
                             chooser->borrowEid = TestService::kBiddingProduct;
                             chooser->minMoney = "5000";
                             t.pushScreen(chooser);
                             t.settle();
                             t.tapText("分享红包");
                             t.settle();
                         },
                     .shown = listOf(&SelectLuckyMoneyVC::tbvMain, &SelectLuckyMoneyVC::arrDataSource)});
        return r;
    }();
    return all;
}

TEST_P(PagingSweep, PagesLandInOrderAndShow) {
    list_ = &pagedLists()[std::get<0>(GetParam())];
    if (list_->arrange) service->service().withApi(list_->arrange);
    if (list_->loggedIn)
        startAsDemoUserOnMyTab();
    else
        launch();
    if (HasFatalFailure()) return;
    list_->open(*this);
    if (HasFatalFailure()) return;
    auto list = table();
    ASSERT_TRUE(list) << "the list is not on screen (" << topScreen()->debugName() << ")";
    const size_t firstPage = records();
    ASSERT_GT(firstPage, 0u) << "page 1 shows nothing";
    auto header = ui::RefreshHeader::of(*list);
    ASSERT_TRUE(header);
    const size_t sent = service->requests(list_->path).size();

    std::optional<testsupport::UiDriver::AnswersOut> out;
    if (std::get<1>(GetParam()) == Paging::NextPageDuringReload) {
        // The pull-down's page 1 is held; a pull-up meanwhile asks nothing and says nothing, and the
        // pull-down goes on.
        holdNext(list_->path, false);
        out.emplace(driver);
        pullDown();
        ASSERT_TRUE(held()) << "the pull-down asked nothing";
        pullUp();
        driver.advance(0.5);
        EXPECT_EQ(pagesAskedSince(sent), std::vector<std::string>{"1"});
        EXPECT_TRUE(header->isRefreshing()) << "the pull-down ended before its page came";
        EXPECT_FALSE(driver.hasText(list_->noMore));
    } else {
        // A pull-up's page 2 is held; a pull-down meanwhile brings page 1, and page 2 never lands.
        holdNext(list_->path, true);
        out.emplace(driver);
        pullUp();
        ASSERT_TRUE(held()) << "the pull-up asked nothing";
        pullDown();
        settle();
        EXPECT_EQ(pagesAskedSince(sent), (std::vector<std::string>{"2", "1"}));
    }
    release();
    out.reset();
    EXPECT_FALSE(anyMarkShown()) << "the superseded page landed";
    EXPECT_EQ(records(), firstPage) << "the list shows more or less than page 1";
    EXPECT_FALSE(header->isRefreshing());
    nextPageComesAtOnce();
}

std::string pagingCellName(const ::testing::TestParamInfo<std::tuple<size_t, Paging>>& info) {
    return pagedLists()[std::get<0>(info.param)].name +
           (std::get<1>(info.param) == Paging::NextPageDuringReload ? "_NextPageDuringReload"
                                                                    : "_ReloadDuringNextPage");
}

std::vector<std::tuple<size_t, Paging>> pagingCells() {
    std::vector<std::tuple<size_t, Paging>> out;
    for (size_t i = 0; i < pagedLists().size(); ++i)
        for (Paging p : {Paging::NextPageDuringReload, Paging::ReloadDuringNextPage})
            out.emplace_back(i, p);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryPagedList, PagingSweep, ::testing::ValuesIn(pagingCells()), pagingCellName);

// ---- the roads that read the account record, after its session ended ----------------------------

enum class Ending { LockOut, RefusedThenAnotherUser };

class SessionSweep;

struct AccountRoad {
    std::string name;
    // Walks the road from the tab bar as far as it goes for whoever holds the app now, looking at
    // every step it stops at.
    std::function<void(SessionSweep&)> walk;
};

// What the first session's user must not leave to anybody after it.
class FirstSessionWatch : public Browsing {
public:
    // What shows now: no text of the first session, not its avatar.
    void look(const std::string& where) {
        for (const auto& text : driver.visibleTexts())
            for (const auto& secret : firstSessionTexts())
                EXPECT_EQ(text.find(secret), std::string::npos)
                    << where << ": \"" << text << "\" shows " << secret;
        for (const auto& image : driver.findAll<ui::ImageView>())
            EXPECT_EQ(image->imageURL().find("avatar_demo"), std::string::npos)
                << where << ": the first user's avatar";
    }

protected:
    // What the first session showed that must not be shown again: the demo user's phone (whole and
    // masked), name, account name, balance and invitation code.
    static const std::vector<std::string>& firstSessionTexts() {
        static const std::vector<std::string> texts = {"13800138000", "138****8000", "****8000",
                                                       "张伟",        "张**",        "zhangwei88",
                                                       "52360.85",    "52,360.85",   "BV8000"};
        return texts;
    }

    size_t sentBefore_{0};
};

class SessionSweep : public FirstSessionWatch,
                     public ::testing::WithParamInterface<std::tuple<size_t, Ending>> {
protected:
    void endSession(Ending ending) {
        startAsDemoUserOnMyTab();
        if (HasFatalFailure()) return;
        ASSERT_EQ(AccountRecord::phone(), TestService::kDemoPhone);
        if (ending == Ending::LockOut) {
            base::UserDefaults::standard().setObject("gesture", "1");
            LLLockPassword::saveLockPassword(std::string(kPattern));
            leaveAndComeBack();
            auto lock = LLLockViewController::presentedLock();
            ASSERT_TRUE(lock) << "no lock screen";
            for (int i = 0; i < 5; ++i) {
                drawPattern(lock->lockview, "1478");
                driver.advance(1.0);
            }
            ASSERT_TRUE(ui::AlertView::current()) << "no lock-out";
            tapText("确定");
            driver.advance(1.5);
            ASSERT_FALSE(UserManager::sharedUserManager().isLogin());
        } else {
            // The service refuses the session on the My page's next load; another user logs in on
            // the login screen that follows, and that user's account loads keep failing.
            auto refused = service::Fault::withStatus(401);
            refused.times = 1;
            service->setFault(kAccountIndex, refused);
            auto my = top<MyVC>();
            ASSERT_TRUE(my);
            driver.pull(*my->tbvMy, 200);
            auto login = waitForTop<LoginVC>(2.0);
            ASSERT_TRUE(login) << "no login screen after the 401";
            service->setFault(kAccountIndex, service::Fault::withStatus(500));
            AccountRecord::markGesturePrompted(TestService::kNewUserPhone);
            driver.type(login->tfUserName.lock(), TestService::kNewUserPhone);
            driver.type(login->tfPwd.lock(), TestService::kDemoPassword);
            ASSERT_TRUE(driver.tap(login->btnLogin.lock()));
            ASSERT_TRUE(waitFor([] { return UserManager::sharedUserManager().isLogin(); }));
            ASSERT_TRUE(advanceUntil(3.0, [&] { return !topAs<LoginVC>(); }));
            settle();
            driver.advance(2.0); // the failures' toasts go
        }
        sentBefore_ = service->requests().size();
    }
    // What was sent since the session ended: nothing carries the first user's phone.
    void expectNothingOfTheFirstSessionSent() {
        const auto requests = service->requests();
        for (size_t i = sentBefore_; i < requests.size(); ++i)
            for (const auto& [name, value] : requests[i].form)
                EXPECT_EQ(value.find(TestService::kDemoPhone), std::string::npos)
                    << requests[i].path << " sent the first user's phone as " << name;
    }
};

const std::vector<AccountRoad>& roads() {
    static const std::vector<AccountRoad> all = [] {
        std::vector<AccountRoad> r;
        r.push_back({"BuyProduct", [](SessionSweep& t) {
                         t.openInvestTab();
                         t.tapFirstRow();
                         t.settle();
                         t.look("the product");
                         t.tapText("购买");
                         t.advance(0.5);
                         t.look("the buy check");
                         // Nobody is logged in after a lock-out: the gates read no record, as on a
                         // new installation. Another user's record, whose loads fail, opens none.
                         if (!UserManager::sharedUserManager().isLogin()) {
                             EXPECT_TRUE(t.ui().hasText(InvestDetailVC::kNoRealNameMessage))
                                 << "the buy passed the certification gate";
                         }
                         EXPECT_FALSE(t.top<InvestConfirmVC>()) << "the purchase opened on no record";
                         if (t.ui().hasText("去实名认证")) {
                             t.tapText("去实名认证");
                             t.settle();
                             t.look("the certification");
                         }
                     }});
        r.push_back({"BuyTransferForgotPassword", [](SessionSweep& t) {
                         t.openInvestTab();
                         t.tapText("转让");
                         t.settle();
                         t.tapFirstRow();
                         t.settle();
                         t.tapText("购买");
                         t.settle();
                         t.look("the buy check");
                         if (t.ui().hasText("忘记密码")) {
                             t.tapText("忘记密码");
                             t.settle();
                             t.look("the forgotten password's code step");
                         }
                     }});
        auto fromMyPage = [](std::vector<std::string> taps) {
            return [taps](SessionSweep& t) {
                t.tapText("我的");
                t.settle();
                t.look("the My page");
                for (const auto& text : taps) {
                    // Logged out, the login screen is where every such road goes; a gate of the
                    // account (certify first, bind a card first) ends it as well.
                    if (!t.ui().hasText(text)) return;
                    t.tapText(text);
                    t.settle();
                    t.look(text);
                }
            };
        };
        r.push_back({"SecurityPayPassword", fromMyPage({"安全设置", "支付密码", "获取验证码"})});
        r.push_back({"SecurityLoginPassword", fromMyPage({"安全设置", "登录密码", "获取验证码"})});
        r.push_back({"Recharge", fromMyPage({"充值"})});
        r.push_back({"Withdraw", fromMyPage({"提现"})});
        r.push_back({"BankCard", fromMyPage({"银行卡", "新增银行卡"})});
        r.push_back({"PersonalInformation", [](SessionSweep& t) {
                         t.tapText("我的");
                         t.settle();
                         t.look("the My page");
                         if (!UserManager::sharedUserManager().isLogin()) return;
                         t.pushScreen(std::make_shared<MyInformationVC>());
                         t.settle();
                         t.look("the personal information");
                     }});
        return r;
    }();
    return all;
}

TEST_P(SessionSweep, NothingOfAnEndedSessionIsShownOrSent) {
    const AccountRoad& road = roads()[std::get<0>(GetParam())];
    endSession(std::get<1>(GetParam()));
    if (HasFatalFailure()) return;
    look("where the session ended");
    road.walk(*this);
    if (HasFatalFailure()) return;
    shot("session-ended-" + road.name +
         (std::get<1>(GetParam()) == Ending::LockOut ? "-lockout" : "-another-user"));
    expectNothingOfTheFirstSessionSent();
}

std::string roadCellName(const ::testing::TestParamInfo<std::tuple<size_t, Ending>>& info) {
    return roads()[std::get<0>(info.param)].name +
           (std::get<1>(info.param) == Ending::LockOut ? "AfterLockOut" : "AfterAnotherUser") +
           "_SessionEndsThenBrowse";
}

std::vector<std::tuple<size_t, Ending>> roadCells() {
    std::vector<std::tuple<size_t, Ending>> out;
    for (size_t i = 0; i < roads().size(); ++i)
        for (Ending e : {Ending::LockOut, Ending::RefusedThenAnotherUser})
            out.emplace_back(i, e);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryAccountRoad, SessionSweep, ::testing::ValuesIn(roadCells()), roadCellName);

// ---- the screens already drawn when the session changes ---------------------------------------------

class UnderScreenSweep;

// A screen that shows or sends the account's data, reached as a person does from the tab bar.
struct DrawnScreen {
    // The name of the sweeps' row for the same screen or road, where there is one.
    std::string name;
    // The request the service refuses (401): the screen's load as it opens, or its action's.
    std::string path;
    // The first user opens the screen, fills it in and acts: `path` is sent.
    std::function<void(UnderScreenSweep&)> openAndAct;
    // The second user, logged in over it, walks the same way as far as their account goes, and acts.
    std::function<void(UnderScreenSweep&)> walkAgain;
};

class UnderScreenSweep : public FirstSessionWatch, public ::testing::WithParamInterface<int> {
public:
    // Types `text` into `field` as the first user, remembering it: nothing typed by that user is
    // ever sent for the second.
    void typeAsFirstUser(const std::weak_ptr<ui::TextField>& field, const std::string& text) {
        auto f = field.lock();
        ASSERT_TRUE(f);
        driver.type(f, text);
        typed_.push_back(text);
    }
    // Taps `text` when it shows; false (and nothing tapped) otherwise.
    bool tapIfShown(const std::string& text) {
        if (!driver.hasText(text)) return false;
        tapText(text);
        settle();
        return true;
    }
    std::shared_ptr<MyVC> myPage() const {
        auto stack = selectedStack();
        return stack ? std::dynamic_pointer_cast<MyVC>(stack->viewControllers().front()) : nullptr;
    }
    // The texts shared so far (each the share's text and link).
    std::vector<std::string> sharedTexts() const {
        std::vector<std::string> out;
        for (const auto& shared : share->shares)
            out.push_back(shared.content.text + " " + shared.content.url);
        return out;
    }
    void tapHeader(MyHeadCell::Action action) {
        auto head = driver.find<MyHeadCell>();
        ASSERT_TRUE(head);
        driver.tap(action == MyHeadCell::Action::Assets ? head->btnAsset : head->btnInformation);
        settle();
    }

protected:
    // The second user logs in on the login screen the refusal brought; the gesture prompt of a first
    // visit is not due.
    void secondUserLogsIn() {
        auto login = waitForTop<LoginVC>(3.0);
        ASSERT_TRUE(login) << "no login screen after the 401";
        AccountRecord::markGesturePrompted(TestService::kNewUserPhone);
        sentBefore_ = service->requests().size();
        driver.type(login->tfUserName.lock(), TestService::kNewUserPhone);
        driver.type(login->tfPwd.lock(), TestService::kDemoPassword);
        ASSERT_TRUE(driver.tap(login->btnLogin.lock()));
        ASSERT_TRUE(waitFor([] { return UserManager::sharedUserManager().isLogin(); }));
        ASSERT_TRUE(advanceUntil(3.0, [&] { return !topAs<LoginVC>(); })) << "the login screen stayed";
        settle();
        driver.advance(2.0); // the login's toast goes
    }
    // Every stack is back at its root: the screens the first user left have gone with their session.
    void expectEveryStackAtItsRoot() {
        for (const auto& tab : tabs()->viewControllers()) {
            auto stack = std::dynamic_pointer_cast<ui::NavigationController>(tab);
            ASSERT_TRUE(stack);
            EXPECT_EQ(stack->viewControllers().size(), 1u)
                << stack->topViewController()->debugName() << " stayed for the next user";
        }
    }
    // Nothing sent since the second user's login carries what the first typed or was: the phone, the
    // amounts typed, the code and the trade password (as the client enciphers it), the invitation
    // code.
    void expectNothingOfTheFirstUserSent() {
        std::vector<std::string> firsts = typed_;
        firsts.insert(firsts.end(),
                      {TestService::kDemoPhone, TestService::kCode,
                       TestService::des(TestService::kDemoTradePassword), kFirstInvitationCode});
        const auto requests = service->requests();
        for (size_t i = sentBefore_; i < requests.size(); ++i)
            for (const auto& [name, value] : requests[i].form)
                for (const auto& first : firsts)
                    EXPECT_NE(value, first) << requests[i].path << " sent the first user's " << name;
        for (const auto& shared : sharedTexts())
            EXPECT_EQ(shared.find(kFirstInvitationCode), std::string::npos) << shared;
    }

    static constexpr const char* kFirstInvitationCode = "BV8000";
    std::vector<std::string> typed_;
};

// The demo data's bidding product, which takes red envelopes.
constexpr const char* kEnvelopeProduct = "票链通-PL2612011期";

using UnderScreenCases = FirstSessionWatch;

const std::vector<DrawnScreen>& drawnScreens() {
    static const std::vector<DrawnScreen> all = [] {
        std::vector<DrawnScreen> r;
        auto fromMyPage = [](std::vector<std::string> taps) {
            return [taps](UnderScreenSweep& t) {
                for (const auto& text : taps)
                    if (!t.tapIfShown(text)) return;
            };
        };
        r.push_back({"MyPullDown", kAccountIndex,
                     [](UnderScreenSweep& t) {
                         auto my = t.myPage();
                         ASSERT_TRUE(my);
                         t.ui().pull(*my->tbvMy, 200);
                     },
                     [](UnderScreenSweep& t) { t.settle(); }});
        r.push_back({"MyInvestments", "/appUserAccount/inRepayingDetail.app",
                     fromMyPage({"我的投资", "回款中", MyInvestmentCell::kDetailText}),
                     fromMyPage({"我的投资", "回款中", MyInvestmentCell::kDetailText})});
        r.push_back({"AssetsDetail", "/appUserAccount/moneyLog.app",
                     [](UnderScreenSweep& t) { t.tapHeader(MyHeadCell::Action::Assets); },
                     [](UnderScreenSweep& t) { t.tapHeader(MyHeadCell::Action::Assets); }});
        r.push_back({"TradeRecordKinds", "/appUserAccount/accountLog.app", fromMyPage({"交易记录"}),
                     fromMyPage({"交易记录"})});
        r.push_back(
            {"MyRedEnvelopes", "/extension/redList.app", fromMyPage({"我的红包"}), fromMyPage({"我的红包"})});
        r.push_back({"InvitationSummary", "/appUserAccount/inviteFriend.app",
                     fromMyPage({"分享有好礼", "邀请记录"}),
                     // Back on the invitation, the second user shares to WeChat friends: their own
                     // code and link.
                     [](UnderScreenSweep& t) {
                         t.tapIfShown("分享有好礼");
                         auto invitation = t.top<MyShareVC>();
                         ASSERT_TRUE(invitation);
                         t.ui().tap(invitation->btnFriends);
                         EXPECT_EQ(t.sharedTexts().size(), 1u) << "nothing was shared";
                     }});
        r.push_back({"MessageList", "/appUserAccount/myMessages.app",
                     [](UnderScreenSweep& t) {
                         auto my = t.myPage();
                         ASSERT_TRUE(my);
                         t.ui().tap(my->btnRight);
                     },
                     [](UnderScreenSweep& t) {
                         auto my = t.myPage();
                         ASSERT_TRUE(my);
                         t.ui().tap(my->btnRight);
                         t.settle();
                     }});
        r.push_back({"AccountOnPersonalInformation", kAccountIndex,
                     [](UnderScreenSweep& t) { t.tapHeader(MyHeadCell::Action::Information); },
                     [](UnderScreenSweep& t) {
                         t.tapHeader(MyHeadCell::Action::Information);
                         t.tapIfShown("地址");
                     }});
        r.push_back({"BankCard", "/appUserAccount/bankCard.app", fromMyPage({"银行卡"}),
                     fromMyPage({"银行卡", "新增银行卡"})});
        r.push_back({"PasswordCode", "/appUserCorrelation /getSMSVerifyCodeOfMobile.app",
                     fromMyPage({"安全设置", "支付密码"}), fromMyPage({"安全设置", "支付密码"})});
        r.push_back({"RechargeCode", "/appUserAccount/fyApiRechargesendSms.app",
                     [](UnderScreenSweep& t) {
                         t.tapText("充值");
                         t.settle();
                         auto recharge = t.top<MyRechareVC>();
                         ASSERT_TRUE(recharge);
                         t.typeAsFirstUser(recharge->tfInput, "1234");
                         t.ui().tap(recharge->btnCode.lock());
                     },
                     fromMyPage({"充值"})});
        r.push_back({"WithdrawCode", "/appUserCorrelation/getSMSVerifyCodeForReset.app",
                     [](UnderScreenSweep& t) {
                         t.tapText("提现");
                         t.settle();
                         auto withdraw = t.top<MyWithdrawVC>();
                         ASSERT_TRUE(withdraw);
                         t.typeAsFirstUser(withdraw->tfInputMoney, "567");
                         t.typeAsFirstUser(withdraw->tfInputTradePwd, TestService::kDemoTradePassword);
                         t.ui().tap(withdraw->btnWithDraw.lock());
                         t.settle();
                         auto step = t.top<WithDrawPhoneIndentifyVC>();
                         ASSERT_TRUE(step);
                         t.ui().tap(step->btnCode.lock());
                     },
                     fromMyPage({"提现"})});
        r.push_back({"Purchase", "/appBorrowTender/getRedList.app",
                     [](UnderScreenSweep& t) {
                         // A product that takes envelopes (a novice product takes none).
                         t.openInvestTab();
                         t.tapText(kEnvelopeProduct);
                         t.settle();
                         t.tapText("购买");
                         t.settle();
                         auto confirm = t.top<InvestConfirmVC>();
                         ASSERT_TRUE(confirm);
                         t.typeAsFirstUser(confirm->vInvest->tfMoney, "4321");
                         t.tapText("选择可用红包");
                     },
                     [](UnderScreenSweep& t) {
                         t.openInvestTab();
                         t.tapText(kEnvelopeProduct);
                         t.settle();
                         t.tapIfShown("购买");
                     }});
        return r;
    }();
    return all;
}

// The first user opens a screen, fills it in and acts; the service refuses the session (401); the
// second user logs in on the login screen that comes, goes back and acts. Nothing of the first user
// is shown to the second or sent for them: every stack is back at its root (each root loads for the
// second user), and whatever the second user then opens and sends is their own.
TEST_P(UnderScreenSweep, NothingOfTheFirstUserIsShownOrSent) {
    const DrawnScreen& screen = drawnScreens()[size_t(GetParam())];
    startAsDemoUserOnMyTab();
    if (HasFatalFailure()) return;
    settle();
    driver.advance(1.5); // the login's toast goes
    auto refused = service::Fault::withStatus(401);
    refused.times = 1;
    service->setFault(screen.path, refused);
    screen.openAndAct(*this);
    if (HasFatalFailure()) return;
    secondUserLogsIn();
    if (HasFatalFailure()) return;
    look("where the second user lands");
    expectEveryStackAtItsRoot();
    shot("session-change-" + screen.name + "-landed");
    if (selectedStack()->viewControllers().size() > 1) back();
    screen.walkAgain(*this);
    if (HasFatalFailure()) return;
    settle();
    look("where the second user went");
    shot("session-change-" + screen.name);
    expectNothingOfTheFirstUserSent();
}

// The same user refused (401) and not logging in again: they close the login screen and are back
// where they were, the trade password they typed emptied (the service no longer vouches for whoever
// holds the app), what they typed besides it kept.
TEST_F(UnderScreenCases, TheUserWhoClosesTheLoginIsWhereTheyWereWithoutTheSecrets) {
    startAsDemoUserOnMyTab();
    if (HasFatalFailure()) return;
    settle();
    tapText("提现");
    settle();
    auto withdraw = top<MyWithdrawVC>();
    ASSERT_TRUE(withdraw);
    driver.type(withdraw->tfInputMoney.lock(), "567");
    driver.type(withdraw->tfInputTradePwd.lock(), TestService::kDemoTradePassword);
    ASSERT_TRUE(driver.tap(withdraw->btnWithDraw.lock()));
    settle();
    auto step = top<WithDrawPhoneIndentifyVC>();
    ASSERT_TRUE(step);
    auto refused = service::Fault::withStatus(401);
    refused.times = 1;
    service->setFault("/appUserCorrelation/getSMSVerifyCodeForReset.app", refused);
    ASSERT_TRUE(driver.tap(step->btnCode.lock()));
    auto login = waitForTop<LoginVC>(3.0);
    ASSERT_TRUE(login) << "no login screen after the 401";
    login->dismissVC();
    ASSERT_TRUE(advanceUntil(1.0, [&] { return topScreen() == step; })) << "the user is not back on the step";
    step->popVC();
    driver.advance(1.0);
    ASSERT_EQ(topScreen(), withdraw);
    EXPECT_EQ(withdraw->tfInputMoney.lock()->text(), "567");
    EXPECT_EQ(withdraw->tfInputTradePwd.lock()->text(), "") << "the trade password stayed";
    shot("session-refused-login-closed");
}

INSTANTIATE_TEST_SUITE_P(EveryScreenOfTheAccount, UnderScreenSweep,
                         ::testing::Range(0, int(drawnScreens().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return drawnScreens()[size_t(info.param)].name + "_SessionChangesUnderScreen";
                         });

} // namespace
} // namespace loadsweep
