// Every answer belongs to the session and the intent that sent it. Against the stand-in: a request
// that left and got no whole answer back has an outcome nobody knows (told to an intent that takes
// it, never to the wrapper's failure block as a refusal), one that never left is a plain failure,
// and an answer that comes after its session ended is dropped whole.
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AccountRequest.h"
#include "NetworkTestSupport.h"
#include "RequestIntent.h"
#include "SharedConstants.h"
#include "UserManager.h"
#include "gfx/Image.h"
#include "net/CookieStore.h"
#include "service/Listening.h"
#include "service/TestService.h"

namespace {

using testsupport::TestService;

constexpr const char* kCodePath = "/appUserCorrelation /getSMSVerifyCodeOfMobile.app";

// What the request layer told the intent a request was sent for.
struct RecordingIntent : RequestIntent {
    explicit RecordingIntent(bool takes) : takes{takes} {}
    // The blocks of these requests are the wrapper's own (see Outcome).
    void answerAccepted(base::Value&) override {}
    void answerRefused(int64_t, const std::string&) override {}
    bool takesUnknownOutcome() const override { return takes; }
    void outcomeUnknown() override { ++unknown; }
    void answerDropped() override { ++dropped; }
    bool takes;
    int unknown{0};
    int dropped{0};
};

class AnswerOwnerTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        service_ = std::make_unique<TestService>();
        base::Settings::shared().setOverride("serviceHost", service_->baseUrl());
        needLogin_ = base::NotificationCenter::defaultCenter().addObserver(
            kNotificationNeedLogin, [this](const base::Notification&) { ++needLogins_; });
    }
    void TearDown() override {
        needLogin_ = {};
        QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
        service_.reset();
        NetworkTest::TearDown();
    }
    // Asks for a registration code (a request that changes something at the service: a text goes
    // out) for `intent`.
    void askCode(const std::shared_ptr<RecordingIntent>& intent, Outcome& out) {
        AccountRequest{intent}.getVerifyCodeWithDict({{"mobile", "13712345678"}, {"contentType", "sms注册"}},
                                                     out.success(), out.failure());
    }
    // Runs the loop until the intent or the blocks heard of the request.
    bool settled(const RecordingIntent& intent, const Outcome& out) {
        return base::RunLoop::main().runUntil(
            [&] { return out.calls > 0 || intent.unknown > 0 || intent.dropped > 0; }, 10.0);
    }

    std::unique_ptr<TestService> service_;
    base::NotificationCenter::Token needLogin_;
    int needLogins_{0};
};

TEST_F(AnswerOwnerTest, WhatLeftWithoutAWholeAnswerIsUnknownWhatNeverLeftOrWasRefusedIsAFailure) {
    // A server that speaks no TLS: a hop sent there after the request left fails its handshake.
    httplib::Server plain;
    plain.Get(".*",
              [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "text/plain"); });
    const int plainPort = plain.bind_to_any_port("127.0.0.1");
    ASSERT_GT(plainPort, 0);
    std::thread plainThread = testsupport::listenInBackground(plain);
    struct StopPlain {
        httplib::Server& server;
        std::thread& thread;
        ~StopPlain() {
            server.stop();
            thread.join();
        }
    } stopPlain{plain, plainThread};
    // An answer whose tree would take far more than its budget: a million empty dictionaries.
    std::string costly = R"({"code":"0","result":[)";
    for (int i = 0; i < 1000000; ++i)
        costly += i ? ",{}" : "{}";
    costly += "]}";
    struct Case {
        const char* name;
        std::function<void(TestService&)> arrange;
        bool unknown;
        int64_t code; // of a failure
    } cases[] = {
        {"the answer lost after the service acted",
         [](TestService& t) { t.setFault(kCodePath, service::Fault::answerLostAfterEffect()); }, true, 0},
        {"the connection dropped mid-answer",
         [](TestService& t) { t.setFault(kCodePath, service::Fault::droppedConnection()); }, true, 0},
        {"the deadline passed once the request was at the service",
         [](TestService& t) {
             auto f = service::Fault::delay(600);
             f.arrived = [] {
                 base::RunLoop::main().post([] { net::detail::TransferEngine::shared().timeOut(kCodePath); });
             };
             t.setFault(kCodePath, f);
         },
         true, 0},
        {"a gateway's 502", [](TestService& t) { t.setFault(kCodePath, service::Fault::withStatus(502)); },
         true, 0},
        {"a gateway's 503", [](TestService& t) { t.setFault(kCodePath, service::Fault::withStatus(503)); },
         true, 0},
        {"a gateway's 504", [](TestService& t) { t.setFault(kCodePath, service::Fault::withStatus(504)); },
         true, 0},
        {"a body that cannot be read",
         [](TestService& t) { t.setFault(kCodePath, service::Fault::malformedBody()); }, true, 0},
        {"an answer too large to read",
         [&](TestService& t) { t.setFault(kCodePath, service::Fault::withBody(costly)); }, true, 0},
        {"an answer of a type that is not JSON",
         [](TestService& t) {
             t.setFault(kCodePath, service::Fault::withBody(R"({"code":"0"})", "text/html"));
         },
         true, 0},
        {"no connection to where the service sent the request on",
         [](TestService& t) {
             t.setFault(kCodePath,
                        service::Fault::redirectTo(
                            "https://127.0.0.1:" + std::to_string(testsupport::closedPort()) + "/on"));
         },
         true, 0},
        {"no secure connection to where the service sent the request on",
         [&](TestService& t) {
             t.setFault(kCodePath,
                        service::Fault::redirectTo("https://127.0.0.1:" + std::to_string(plainPort) + "/on"));
         },
         true, 0},
        {"the service's own error",
         [](TestService& t) { t.setFault(kCodePath, service::Fault::withStatus(500)); }, false, 500},
        {"a refused session", [](TestService& t) { t.setFault(kCodePath, service::Fault::withStatus(401)); },
         false, 401},
        {"a refused connection",
         [](TestService&) {
             base::Settings::shared().setOverride(
                 "serviceHost", "https://127.0.0.1:" + std::to_string(testsupport::closedPort()));
         },
         false, 0},
        {"no network", [](TestService&) { QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 0; }, false,
         -200},
    };
    for (const auto& c : cases) {
        for (bool takes : {true, false}) {
            SCOPED_TRACE(std::string(c.name) +
                         (takes ? ", an intent that takes unknown outcomes" : ", any other"));
            c.arrange(*service_);
            auto intent = std::make_shared<RecordingIntent>(takes);
            Outcome out;
            askCode(intent, out);
            ASSERT_TRUE(settled(*intent, out));
            base::RunLoop::main().runUntil([] { return false; }, 0.05); // nothing more comes
            if (c.unknown && takes) {
                EXPECT_EQ(intent->unknown, 1);
                EXPECT_EQ(out.calls, 0) << "the outcome not known reached the failure block: " << out.message;
            } else {
                EXPECT_EQ(intent->unknown, 0);
                EXPECT_EQ(out.calls, 1);
                EXPECT_FALSE(out.succeeded);
                if (!c.unknown) EXPECT_EQ(out.code, c.code);
                EXPECT_FALSE(out.message.empty());
            }
            EXPECT_EQ(intent->dropped, 0);
            service_->clearFaults();
            QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
            base::Settings::shared().setOverride("serviceHost", service_->baseUrl());
        }
    }
}

// Whatever ends the session (a login here; a logout and a refused session end it the same way),
// the answers of its requests are dropped whole, and their intents let go at once.
TEST_F(AnswerOwnerTest, AnAnswerOfAnEndedSessionIsDroppedWholeAndItsIntentLetGoAtOnce) {
    struct Case {
        const char* name;
        std::optional<service::Fault> answer;
    } cases[] = {{"an accepted answer", std::nullopt},
                 {"a refusal", service::Fault::withBody(R"({"code":"1","message":"该手机号已注册"})")},
                 {"a refused session", service::Fault::withStatus(401)},
                 {"an answer lost", service::Fault::droppedConnection()}};
    UserManager::sharedUserManager().storeSession("S-first", "T-first");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::AnswerGate gate;
        service::Fault held = c.answer.value_or(service::Fault{});
        held.hold = gate.fault(1).hold;
        held.times = 1;
        service_->setFault(kCodePath, held);
        auto intent = std::make_shared<RecordingIntent>(true);
        Outcome out;
        askCode(intent, out);
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return gate.waiting() == 1; }, 10.0));
        const int needLoginsBefore = needLogins_;

        // Another user logs in while the answer is on its way: the intent is let go now.
        UserManager::sharedUserManager().storeSession("S-second", "T-second");
        EXPECT_EQ(intent->dropped, 1);
        gate.release();
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return out.calls > 0; }, 10.0));
        base::RunLoop::main().runUntil([] { return false; }, 0.05);
        EXPECT_FALSE(out.succeeded) << "the answer of an ended session was handed on";
        EXPECT_EQ(out.code, BaseRequest::kAnswerDropped);
        EXPECT_EQ(out.message, "");
        EXPECT_EQ(intent->unknown, 0);
        EXPECT_EQ(needLogins_, needLoginsBefore) << "an ended session's 401 asked for a login";
    }
}

// A 401 to a request sent with the session ends that session: the login is asked for once, and the
// answers of the session's other requests still on their way are dropped, a second 401 among them.
TEST_F(AnswerOwnerTest, A401OfTheCurrentSessionEndsItOnce) {
    UserManager::sharedUserManager().storeSession("S-first", "T-first");
    testsupport::AnswerGate gate;
    service::Fault refused = service::Fault::withStatus(401);
    refused.hold = gate.fault(2).hold;
    refused.times = 2;
    service_->setFault(kCodePath, refused);
    auto first = std::make_shared<RecordingIntent>(true);
    auto second = std::make_shared<RecordingIntent>(true);
    Outcome one, two;
    askCode(first, one);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return gate.waiting() == 1; }, 10.0));
    askCode(second, two);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return gate.waiting() == 2; }, 10.0));
    const uint64_t epoch = UserManager::sessionEpoch();
    gate.release();
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return one.calls > 0 && two.calls > 0; }, 10.0));
    base::RunLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(needLogins_, 1);
    EXPECT_EQ(UserManager::sessionEpoch(), epoch + 1);
    // One of the two was the session's refusal; the other came after it had ended.
    std::vector<int64_t> codes{one.code, two.code};
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int64_t>{BaseRequest::kAnswerDropped, 401}));
    // The intent of the dropped one heard so once, the other never.
    EXPECT_EQ(first->dropped, one.code == BaseRequest::kAnswerDropped ? 1 : 0);
    EXPECT_EQ(second->dropped, two.code == BaseRequest::kAnswerDropped ? 1 : 0);

    // Sent without a session, a 401 ends none.
    UserManager::sharedUserManager().storeSession("", "");
    const uint64_t loggedOut = UserManager::sessionEpoch();
    service_->setFault(kCodePath, service::Fault::withStatus(401));
    Outcome three;
    AccountRequest().getVerifyCodeWithDict({{"mobile", "13712345678"}}, three.success(), three.failure());
    ASSERT_TRUE(waitFor(three));
    EXPECT_EQ(three.code, 401);
    EXPECT_EQ(UserManager::sessionEpoch(), loggedOut);
}

// What the session does while an answer is on its way: another user logs in, the user logs out,
// a 401 ends it.
struct Meanwhile {
    const char* name;
    std::function<void()> meanwhile;
};
const Meanwhile kMeanwhile[] = {
    {"a login", [] { UserManager::sharedUserManager().storeSession("S-new", "T-new"); }},
    {"a logout", [] { UserManager::sharedUserManager().logout(); }},
    {"a 401 that ends the session", [] { BaseRequest::sessionEnded(); }},
};

// A request sent without a session is nobody's: a login, a logout or a 401 of another request while
// it is on its way drops nothing of it, and its intent is not let go.
TEST_F(AnswerOwnerTest, AnAnswerSentWithoutASessionLandsWhateverTheSessionDoesMeanwhile) {
    for (const auto& c : kMeanwhile) {
        SCOPED_TRACE(c.name);
        UserManager::sharedUserManager().storeSession("", "");
        testsupport::AnswerGate gate;
        service_->setFault(kCodePath, gate.fault(1));
        auto intent = std::make_shared<RecordingIntent>(true);
        Outcome out;
        askCode(intent, out);
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return gate.waiting() == 1; }, 10.0));
        c.meanwhile();
        EXPECT_EQ(intent->dropped, 0);
        gate.release();
        ASSERT_TRUE(settled(*intent, out));
        EXPECT_TRUE(out.succeeded) << "an answer that belonged to no session was dropped";
        EXPECT_EQ(intent->dropped, 0);
    }
}

// What the service answers everyone alike (the service telephone here, as the home page and the
// product lists) belongs to no session even when it was sent with one: a login, a logout or a 401
// while it is on its way drops nothing of it.
TEST_F(AnswerOwnerTest, AnAnswerForEveryoneSentWithASessionLandsWhateverTheSessionDoesMeanwhile) {
    for (const auto& c : kMeanwhile) {
        SCOPED_TRACE(c.name);
        UserManager::sharedUserManager().storeSession("S-first", "T-first");
        testsupport::AnswerGate gate;
        service_->setFault("/appUserCorrelation/showPhone.app", gate.fault(1));
        Outcome out;
        AccountRequest().getServerPhoneWithDict(base::Value::object(), out.success(), out.failure());
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return gate.waiting() == 1; }, 10.0));
        c.meanwhile();
        gate.release();
        ASSERT_TRUE(waitFor(out));
        EXPECT_TRUE(out.succeeded) << "an answer that belonged to no session was dropped";
    }
}

// A photo goes with the session as a form does: after a relaunch the service's cookie is gone, the
// stored token is not, and the upload carries it.
TEST_F(AnswerOwnerTest, AnUploadCarriesTheStoredSessionWithoutItsCookie) {
    std::pair<std::string, std::string> keys;
    service_->service().withApi([&](service::Api& api) { keys = api.openSession(TestService::kDemoPhone); });
    UserManager::sharedUserManager().storeSession(keys.first, keys.second);
    net::CookieStore::shared().clearAll();
    gfx::Image photo(8, 6);
    base::Paths::ensureDir(base::Paths::documentsDir());
    const auto path = base::Paths::documentsDir() / "1.jpg";
    std::ofstream(path, std::ios::binary) << photo.pngData();

    int calls = 0;
    bool accepted = false;
    std::string message;
    AccountRequest().getUpLoadMyHeadImageWithArrFilePath(
        {path.string()},
        [&](const base::Value&) {
            ++calls;
            accepted = true;
        },
        [&](const std::string& m) {
            ++calls;
            message = m;
        });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return calls > 0; }, 10.0));
    EXPECT_TRUE(accepted) << message;
    const auto sent = service_->requests("/appUserAccount/headPhoto.app");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("token"), keys.second);
    EXPECT_EQ(needLogins_, 0);
}

// The loads of one thing: an answer that comes after a newer ask was made is dropped whole (no
// block runs, not even a quiet failure), whether it came before or after the newer one's; the
// newest one lands.
TEST_F(AnswerOwnerTest, AnOlderAsksAnswerIsDroppedWhole) {
    for (bool olderLandsFirst : {false, true}) {
        SCOPED_TRACE(olderLandsFirst ? "the older answer first" : "the older answer last");
        base::NewestAsk loads;
        testsupport::AnswerGate gate;
        service_->setFault(kCodePath, gate.fault(1));
        Outcome older, newer;
        // Numbers of their own: the stand-in gives one number a code a minute.
        AccountRequest(loads.ask())
            .getVerifyCodeWithDict({{"mobile", olderLandsFirst ? "13712340001" : "13712340002"}},
                                   older.success(), older.failure());
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return gate.waiting() == 1; }, 10.0));
        if (olderLandsFirst) {
            loads.ask(); // asked again before the first answer came, the request not yet sent
            gate.release();
            base::RunLoop::main().runUntil([] { return false; }, 0.3);
            EXPECT_EQ(older.calls, 0) << "an older ask's answer landed";
            continue;
        }
        AccountRequest(loads.ask())
            .getVerifyCodeWithDict({{"mobile", "13712340003"}}, newer.success(), newer.failure());
        ASSERT_TRUE(waitFor(newer)) << "the newest ask's answer did not land";
        gate.release();
        base::RunLoop::main().runUntil([] { return false; }, 0.3);
        EXPECT_EQ(older.calls, 0) << "an older ask's answer landed after the newer one";
    }
}

} // namespace
